#include "host/os/ReportFiles.h"

#include <fstream>
#include <string_view>

#include "host/os/FileReplacement.h"
#include "host/os/TextFile.h"
#include "host/os/Utf8Path.h"
#include "host/os/StateFolder.h"

namespace norvel::host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTemplateName = "cabrillo.ini";
constexpr int kTries = 100;

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out.flush()) throw FileError("cannot write " + utf8Text(path));
}

// The template the run's plug-in reads, when there is one to copy.
std::optional<std::string> templateBytes(const fs::path& work, const std::string& templateFile) {
  if (!templateFile.empty()) return readWholeFile(templateFile);
  const fs::path own = work / kTemplateName;
  std::error_code error;
  const fs::file_status status = fs::status(own, error);
  if (!fs::exists(status) && !fs::is_symlink(fs::symlink_status(own, error))) {
    // Appending makes the file without cutting one that appeared meanwhile.
    std::ofstream(own, std::ios::binary | std::ios::app);
    return std::nullopt;
  }
  // Anything but a file (a folder, a device) the plug-in would not read either.
  if (!fs::is_regular_file(status)) return std::nullopt;
  return readWholeFile(utf8Text(own));
}

// The same place, the last name not followed: a link there is to be replaced.
bool samePlace(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return a.filename() == b.filename() && fs::equivalent(a.parent_path(), b.parent_path(), error);
}

// The bytes of from at to, whole or not at all: copied beside it, then renamed over it.
void copyInOneStep(const fs::path& from, const fs::path& to) {
  sweepLeftovers(to.parent_path(), utf8Text(to.filename()) + kPartInfix);
  try {
    replaceFileWhole(to, readWholeFile(utf8Text(from)));
  } catch (const FileError& e) {
    throw FileError(std::string("cannot copy the report: ") + e.what());
  }
}

}  // namespace

ReportFolder::ReportFolder(const fs::path& work, const std::string& templateFile) : work_(work) {
  std::error_code error;
  fs::create_directories(work, error);
  if (error) throw StateFolderError("cannot make the folder " + utf8Text(work) + ": " + error.message());
  const std::optional<std::string> header = templateBytes(work, templateFile);
  sweepLeftovers(work, kRunFolderPrefix);
  for (int number = 0; number < kTries && !hold_; ++number) {
    const fs::path folder = work / ownPartName(kRunFolderPrefix, number);
    if (!fs::create_directory(folder, error)) continue;
    hold_.emplace(folder);
    if (hold_->held()) {
      path_ = folder;
    } else {
      hold_.reset();
    }
  }
  if (!hold_) throw StateFolderError("cannot make a folder for the run in " + utf8Text(work));
  if (header) writeBytes(path_ / kTemplateName, *header);
}

ReportFolder::~ReportFolder() {
  // Windows removes no folder that is held, even by its own process.
  hold_.reset();
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::optional<fs::path> ReportFolder::report() const {
  std::optional<fs::path> report;
  std::error_code error;
  for (fs::directory_iterator it(path_, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (it->path().extension() == ".cbr" && it->is_regular_file(ignored)) report = it->path();
  }
  return report;
}

std::optional<std::string> ReportFolder::deliver(const std::string& outputFile, const fs::path& here, std::string& notes) {
  const std::optional<fs::path> report = this->report();
  std::error_code error;
  if (!report) {
    notes += "norvel-host: the plug-in wrote no report in " + utf8Text(work_) + "\n";
    return std::nullopt;
  }
  const fs::path kept = work_ / report->filename();
  const fs::path target = outputFile.empty() ? here / report->filename() : here / utf8Path(outputFile);
  std::optional<std::string> refused;
  if (!samePlace(target, kept)) {
    try {
      if (fs::is_directory(fs::symlink_status(target, error))) {
        throw FileError("cannot write the report to " + utf8Text(target) + ": it is a folder");
      }
      copyInOneStep(*report, target);
      notes += "norvel-host: report " + utf8Text(target) + "\n";
    } catch (const FileError& e) {
      refused = e.what();
    }
  }
  try {
    replaceByRename(*report, kept);
  } catch (const fs::filesystem_error& e) {
    if (!refused) refused = "cannot keep the report as " + utf8Text(kept) + ": " + e.code().message();
  }
  return refused;
}

}  // namespace norvel::host
