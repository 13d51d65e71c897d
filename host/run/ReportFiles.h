// The files around a report run in the plug-in's folder: the header template given for one
// run, and the report the run writes, which the user wants where the command was given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "host/CommandLine.h"

namespace norvel::host {

// Puts the bytes of a template file in the folder as cabrillo.ini for one run, and the
// folder's own template (or none) back afterwards.
class TemplateForOneRun {
 public:
  TemplateForOneRun(const std::filesystem::path& folder, const std::string& templateFile);
  ~TemplateForOneRun();
  TemplateForOneRun(const TemplateForOneRun&) = delete;
  TemplateForOneRun& operator=(const TemplateForOneRun&) = delete;

 private:
  std::filesystem::path placed_;
  std::optional<std::string> earlier_;
};

// The .cbr files of a folder with their size and time; the report is the one that changed.
class ReportWatch {
 public:
  explicit ReportWatch(const std::filesystem::path& folder);
  // The report written since the watch began; nothing when none was.
  std::optional<std::filesystem::path> written() const;

 private:
  using Stamp = std::pair<std::uintmax_t, std::filesystem::file_time_type>;
  static std::map<std::filesystem::path, Stamp> reports(const std::filesystem::path& folder);
  std::filesystem::path folder_;
  std::map<std::filesystem::path, Stamp> before_;
};

// Copies the report the run wrote in work to where the user wants it: --output, else the
// current folder (here) under its own name. notes say where it went, or that none was written.
void deliverReport(const Options& options, const std::filesystem::path& work, const std::filesystem::path& here,
                   const ReportWatch& watch, std::string& notes);

}  // namespace norvel::host
