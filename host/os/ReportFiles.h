// The files around a report run: a folder of the run's own inside the plug-in's folder,
// where the plug-in reads the header template and writes the report, so that runs at once
// never meet there and the operator's own cabrillo.ini is never written; and the report
// delivered to where the user wants it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "host/os/HeldPath.h"

namespace norvel::host {

// Names of the run folders, each followed by the process id and a number.
inline constexpr const char* kRunFolderPrefix = ".norvel-host-run-";

class ReportFolder {
 public:
  // Made in work, first sweeping the run folders that runs ended by a signal left there.
  // It holds as cabrillo.ini the bytes of templateFile (relative to the current folder),
  // else those of work's own cabrillo.ini; a work folder without one gets it empty, where
  // the plug-in would have made it, for the operator to fill in.
  ReportFolder(const std::filesystem::path& work, const std::string& templateFile);
  // Removes the folder and what is left in it.
  ~ReportFolder();
  ReportFolder(const ReportFolder&) = delete;
  ReportFolder& operator=(const ReportFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The report the plug-in wrote here, before it is delivered; nothing when none was.
  std::optional<std::filesystem::path> report() const;

  // Copies the report the plug-in wrote here to outputFile, else to the current folder (here)
  // under its own name, then moves it into work as the latest report. Each replaces what
  // stood at its name (a link included) in one step. notes say where it went, or that none
  // was written; the error, when the report could not go where asked.
  std::optional<std::string> deliver(const std::string& outputFile, const std::filesystem::path& here, std::string& notes);

 private:
  std::filesystem::path work_, path_;
  std::optional<HeldPath> hold_;
};

}  // namespace norvel::host
