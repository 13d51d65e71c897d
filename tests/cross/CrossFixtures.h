// What the cross-check tests share: logs read from files, a QSO's place in the result by
// call and line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/cross/CrossLogReader.h"
#include "host/cross/CrossResult.h"
#include "tests/support/FileBytes.h"

namespace norvel::cross {

// The logs of files, numbered in their order; a line the reader could not read fails the test.
inline std::vector<LogInput> readLogs(const std::vector<std::filesystem::path>& files) {
  std::vector<LogInput> logs;
  for (const auto& file : files) {
    const std::string bytes = testing::fileBytes(file);
    EXPECT_FALSE(bytes.empty()) << file;
    ReadLog read = readCabrilloLog(bytes, static_cast<std::uint32_t>(logs.size()));
    for (const auto& unread : read.unread) ADD_FAILURE() << file << ":" << unread.line << ": " << unread.why;
    logs.push_back(std::move(read.log));
  }
  return logs;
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
