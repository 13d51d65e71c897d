/*
 * Loads the country file and the check-partial database as the options ask. In both loaders an
 * option that switches the file off comes first and gives nullopt without a note, then a path
 * named in the options is loaded without a search, and otherwise the first regular file among the
 * default places is taken. When there is none, a line in notes says where it was looked for, and
 * the caller gets nullopt rather than an exception.
 */
#include "host/log/country/DataFiles.h"

#include <filesystem>
#include <vector>

#include "host/os/DataFolders.h"
#include "host/os/Utf8Path.h"

namespace norvel::host {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> dataFile(const char* name) {
  for (const fs::path& place : dataFilePlaces(name)) {
    // With an error_code, a place that cannot be examined counts as holding no file instead of
    // throwing.
    std::error_code error;
    if (fs::is_regular_file(place, error)) return place;
  }
  return std::nullopt;
}

std::string defaultPlaces(const char* name) {
  std::string places;
  for (const fs::path& place : dataFilePlaces(name)) places += (places.empty() ? "" : ", ") + utf8Text(place);
  return places;
}

}  // namespace

std::optional<CountryFile> loadCountryFile(const DataFileOptions& o, std::string& notes) {
  if (o.logCountries) return std::nullopt;
  std::optional<fs::path> cty = o.countryFile.empty() ? dataFile("cty.dat") : utf8Path(o.countryFile);
  if (!cty) {
    notes += "norvel-host: no country file (looked for " + defaultPlaces("cty.dat") +
             "): countries come from the log's DXCC and CONT fields\n";
    return std::nullopt;
  }
  CountryFile file = CountryFile::load(utf8Text(*cty));
  // Unfolded, the WAE entities keep their own prefixes, so cty.csv is not even looked for.
  if (o.wae) return file;
  // cty.csv comes beside cty.dat and gives each entity its DXCC number.
  const fs::path csv = cty->parent_path() / "cty.csv";
  std::error_code error;
  if (fs::is_regular_file(csv, error)) {
    file.foldIntoDxccFile(utf8Text(csv));
  } else {
    notes += "norvel-host: no " + utf8Text(csv) + ": the WAE-only entities (Sicily, Shetland ...) count apart\n";
  }
  return file;
}

std::optional<CheckPartial> loadCheckPartial(const DataFileOptions& o, std::string& notes) {
  if (o.noScp) return std::nullopt;
  if (!o.scpFile.empty()) return CheckPartial::load(o.scpFile);
  if (const auto found = dataFile("MASTER.SCP")) return CheckPartial::load(utf8Text(*found));
  notes += "norvel-host: no MASTER.SCP (looked for " + defaultPlaces("MASTER.SCP") + "): calls are not looked up\n";
  return std::nullopt;
}

}  // namespace norvel::host
