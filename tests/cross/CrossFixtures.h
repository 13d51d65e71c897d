// What the cross-check tests share: logs read from files as norvel-host --cross-check reads
// them, a QSO's place in the result by call and line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/contest/EntrantLogs.h"
#include "host/cross/CrossResult.h"

namespace norvel::cross {

// The logs of files, numbered in their order; a line the reader could not read fails the test.
inline std::vector<LogInput> readLogs(const std::vector<std::filesystem::path>& files) {
  std::vector<LogInput> logs;
  for (const auto& file : files) {
    host::EntrantRead read = host::readEntrant(file.string(), false);
    EXPECT_FALSE(read.leftOut) << file << ": " << *read.leftOut;
    for (const auto& unread : read.entrant.unread) ADD_FAILURE() << file << ":" << unread.line << ": " << unread.why;
    read.log.file = static_cast<std::uint32_t>(logs.size());
    logs.push_back(std::move(read.log));
  }
  return logs;
}

// The names of the bands the reader numbers.
inline const std::vector<std::string_view>& bandNames() {
  static const std::vector<std::string_view> names = host::entrantBandNames();
  return names;
}

inline std::uint32_t logOfCall(const std::vector<LogInput>& logs, const std::string& call) {
  for (std::uint32_t i = 0; i < logs.size(); ++i)
    if (logs[i].call == call) return i;
  return kNoQso;
}

inline std::uint32_t qsoOfLine(const LogInput& log, std::uint32_t line) {
  for (std::uint32_t i = 0; i < log.qsos.size(); ++i)
    if (log.qsos[i].line == line) return i;
  return kNoQso;
}

}  // namespace norvel::cross
