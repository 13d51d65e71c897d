#include "host/run/ReportFiles.h"

#include <fstream>

#include "host/files/TextFile.h"
#include "host/files/Utf8Path.h"

namespace norvel::host {

namespace fs = std::filesystem;

namespace {

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out.flush()) throw FileError("cannot write " + utf8Text(path));
}

}  // namespace

TemplateForOneRun::TemplateForOneRun(const fs::path& folder, const std::string& templateFile)
    : placed_(folder / "cabrillo.ini") {
  const std::string bytes = readWholeFile(templateFile);
  std::error_code error;
  fs::create_directories(folder, error);
  if (fs::is_regular_file(placed_, error)) earlier_ = readWholeFile(utf8Text(placed_));
  writeBytes(placed_, bytes);
}

TemplateForOneRun::~TemplateForOneRun() {
  std::error_code ignored;
  try {
    if (earlier_) {
      writeBytes(placed_, *earlier_);
    } else {
      fs::remove(placed_, ignored);
    }
  } catch (const FileError&) {
  }
}

ReportWatch::ReportWatch(const fs::path& folder) : folder_(folder), before_(reports(folder)) {}

std::map<fs::path, ReportWatch::Stamp> ReportWatch::reports(const fs::path& folder) {
  std::map<fs::path, Stamp> found;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (it->path().extension() == ".cbr" && it->is_regular_file(ignored)) {
      found[it->path()] = {it->file_size(ignored), it->last_write_time(ignored)};
    }
  }
  return found;
}

std::optional<fs::path> ReportWatch::written() const {
  for (const auto& [path, stamp] : reports(folder_)) {
    const auto earlier = before_.find(path);
    if (earlier == before_.end() || earlier->second != stamp) return path;
  }
  return std::nullopt;
}

void deliverReport(const Options& o, const fs::path& work, const fs::path& here, const ReportWatch& watch,
                   std::string& notes) {
  const auto report = watch.written();
  if (!report) {
    notes += "norvel-host: the plug-in wrote no report in " + utf8Text(work) + "\n";
    return;
  }
  const fs::path target = o.outputFile.empty() ? here / report->filename() : here / utf8Path(o.outputFile);
  std::error_code error;
  if (fs::equivalent(*report, target, error)) return;
  fs::copy_file(*report, target, fs::copy_options::overwrite_existing, error);
  if (error) throw FileError("cannot copy the report to " + utf8Text(target) + ": " + error.message());
  notes += "norvel-host: report " + utf8Text(target) + "\n";
}

}  // namespace norvel::host
