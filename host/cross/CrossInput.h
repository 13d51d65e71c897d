// What the cross-check reads: every log of a contest, each QSO with its three texts kept in
// one buffer per log, so that five million QSOs cost a few dozen bytes each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace norvel::cross {

struct QsoInput {
  std::int32_t minute = 0;  // whole minutes since an epoch every log shares
  std::uint32_t line = 0;   // line of the log's file, for what is written out
  std::uint32_t text = 0;   // where the worked call, the sent and the received words start in LogInput::text
  std::uint8_t band = 0;    // any numbering every log shares (norvel-host's: ADIF's bands, lowest first)
  std::uint8_t workedSize = 0, sentSize = 0, receivedSize = 0;
};

struct LogInput {
  std::string call;  // the own call, in capitals
  std::string category;
  bool checklog = false;  // confirms others' QSOs, is not ranked
  std::uint32_t file = 0;
  std::vector<QsoInput> qsos;
  std::string text;

  // Exchange texts are words separated by blanks. False (and nothing added) when a text is
  // longer than 255 bytes.
  bool add(std::int32_t minute, std::uint32_t line, std::uint8_t band, std::string_view worked,
           std::string_view sent, std::string_view received);

  std::string_view worked(const QsoInput& q) const { return {text.data() + q.text, q.workedSize}; }
  std::string_view sent(const QsoInput& q) const { return {text.data() + q.text + q.workedSize, q.sentSize}; }
  std::string_view received(const QsoInput& q) const {
    return {text.data() + q.text + q.workedSize + q.sentSize, q.receivedSize};
  }
};

// Which words of an exchange are compared: bit i set leaves word i out (the report).
struct ExchangeRule {
  std::uint32_t reportWords = 1;
};

// What a QSO's verdict costs, as large contests publish it by default.
struct CreditPolicy {
  bool removeUniques = false;
  // Per busted call or not-in-log QSO the checked score loses this many times the log's mean
  // QSO points; the matcher only counts those QSOs.
  unsigned penalty = 0;
};

struct CrossOptions {
  int window = 5;            // minutes: a pair within it is in time
  int candidateWindow = 60;  // minutes: a pair within it is a candidate (clock samples, the time tier)
  unsigned minClockSamples = 5;
  ExchangeRule exchange;
  CreditPolicy credit;
  unsigned threads = 0;  // 0: every core
};

}  // namespace norvel::cross
