#include "host/contest/ContestOutputs.h"

#include <optional>
#include <set>

#include "host/cross/Parallel.h"
#include "host/os/FileReplacement.h"
#include "host/os/TextFile.h"
#include "host/os/Utf8Path.h"
#include "host/show/ContestTables.h"
#include "host/show/EntrantReport.h"
#include "text/Text.h"

namespace norvel::host {
namespace {

namespace fs = std::filesystem;

// How many logs' rows of qsos.json are made at once before they are written in order.
constexpr std::size_t kLogsPerBatch = 512;

bool fileNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

std::optional<std::string> written(const fs::path& path, const std::function<void(FileReplacement&)>& write) {
  try {
    FileReplacement file(path);
    write(file);
    file.commit();
    return std::nullopt;
  } catch (const FileError& e) {
    return e.what();
  }
}

std::optional<std::string> writtenWhole(const fs::path& path, const std::string& bytes) {
  return written(path, [&](FileReplacement& file) { file.write(bytes); });
}

std::optional<std::string> qsoRows(const CheckedContest& c, const fs::path& path, unsigned threads) {
  return written(path, [&](FileReplacement& file) {
    file.write(kQsoRowsOpen);
    const std::size_t logs = c.logs.size();
    std::vector<std::string> rows;
    for (std::size_t first = 0; first < logs; first += kLogsPerBatch) {
      const std::size_t n = std::min(kLogsPerBatch, logs - first);
      rows.assign(n, {});
      cross::forEachItem(n, threads, [&](unsigned, std::size_t k) {
        const auto log = static_cast<std::uint32_t>(first + k);
        appendQsoRows(c, log, log + 1 == logs, rows[k]);
      }, 1);
      for (const std::string& part : rows) file.write(part);
    }
    file.write(kQsoRowsClose);
  });
}

}  // namespace

std::vector<std::string> reportNames(const CheckedContest& c) {
  std::set<std::string> taken{"RESULTS", "QSOS"};
  std::vector<std::string> names;
  for (const Entrant& e : c.entrants) {
    std::string stem;
    for (const char ch : e.call) stem += fileNameChar(ch) ? ch : '_';
    std::string name = stem;
    for (int n = 2; !taken.insert(asciiUpper(name)).second; ++n) name = stem + "-" + std::to_string(n);
    names.push_back(name + ".txt");
  }
  return names;
}

std::optional<std::string> outputFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder, error))
    return "cannot make the output folder " + utf8Text(folder) + (error ? ": " + error.message() : ": it is a file");
  sweepParts(folder);
  return std::nullopt;
}

std::vector<std::string> writeQsoRows(const CheckedContest& c, const fs::path& folder, unsigned threads) {
  if (auto failed = qsoRows(c, folder / "qsos.json", threads)) return {std::move(*failed)};
  return {};
}

std::vector<std::string> writeReports(const CheckedContest& c, const fs::path& folder, unsigned threads) {
  const std::vector<std::string> names = reportNames(c);
  std::vector<std::optional<std::string>> failed(names.size());
  cross::forEachItem(names.size(), threads, [&](unsigned, std::size_t i) {
    failed[i] = writtenWhole(folder / utf8Path(names[i]), entrantReport(c, static_cast<std::uint32_t>(i)));
  }, 8);
  const ResultsTables tables = resultsTables(c);
  failed.push_back(writtenWhole(folder / "results.txt", tables.text));
  failed.push_back(writtenWhole(folder / "results.csv", tables.csv));
  failed.push_back(writtenWhole(folder / "results.json", tables.json));
  std::vector<std::string> lines;
  for (auto& f : failed)
    if (f) lines.push_back(std::move(*f));
  return lines;
}

}  // namespace norvel::host
