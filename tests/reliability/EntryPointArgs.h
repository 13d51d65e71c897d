// The host's three long argument lists with every position open to change, so that any
// one argument can be made null, huge or odd while the others stay ordinary.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>

#include "loader/PluginLibrary.h"

namespace norvel::testing {

// Positions are 1-based, as the host documents them; slot 0 is unused.
template <int Count>
struct ArgList {
  std::array<const char*, Count + 1> text{};
  std::array<COleDateTime*, Count + 1> date{};
  std::array<int, Count + 1> number{};
  std::array<double, Count + 1> real{};

  // Every text position gets "", every date position the given record.
  ArgList(std::initializer_list<std::size_t> textPositions, std::initializer_list<std::size_t> datePositions,
          COleDateTime* someDate) {
    for (std::size_t p : textPositions) text[p] = "";
    for (std::size_t p : datePositions) date[p] = someDate;
  }
};

struct ResetArgList : ArgList<23> {
  static constexpr std::initializer_list<std::size_t> kTexts = {1, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 21, 22, 23};
  static constexpr std::initializer_list<std::size_t> kDates = {4, 5};
  enum Position : std::size_t { kReportMode = 2, kOwnCall = 3, kStart = 4, kEnd = 5, kOwnCountry = 15, kOwnContinent = 22 };
  explicit ResetArgList(COleDateTime* someDate) : ArgList(kTexts, kDates, someDate) {}

  int call(const StatsEntryPoints& api) const {
    return api.ResetStats0(text[1], number[2], text[3], date[4], date[5], text[6], text[7], text[8], text[9],
                           text[10], text[11], text[12], text[13], text[14], text[15], number[16], number[17],
                           number[18], real[19], real[20], text[21], text[22], text[23]);
  }
};

// AddData0 and RemoveData0.
struct QsoArgList : ArgList<33> {
  static constexpr std::initializer_list<std::size_t> kTexts = {1,  2,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                                        19, 20, 21, 22, 23, 29, 30, 31, 32, 33};
  static constexpr std::initializer_list<std::size_t> kDates = {3, 4, 5, 6};
  enum Position : std::size_t {
    kCall = 2, kTime = 3, kFrequency = 8, kMode = 9, kSentReport = 10, kRcvdReport = 11, kSentExchange = 12,
    kRcvdExchange = 13, kCountry = 23, kContinent = 30, kBand = 32
  };
  explicit QsoArgList(COleDateTime* someDate) : ArgList(kTexts, kDates, someDate) {}

  unsigned hertz(std::size_t p) const { return static_cast<unsigned>(number[p]); }
  int call(stats_api::QsoDataFn fn) const {
    return fn(text[1], text[2], date[3], date[4], date[5], date[6], hertz(7), hertz(8), text[9], text[10],
              text[11], text[12], text[13], text[14], text[15], text[16], text[17], text[18], text[19], text[20],
              text[21], text[22], text[23], number[24], number[25], number[26], real[27], real[28], text[29],
              text[30], text[31], text[32], text[33]);
  }
};

struct CheckArgList : ArgList<28> {
  static constexpr std::initializer_list<std::size_t> kTexts = {1,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                        14, 20, 21, 22, 23, 24, 25, 26};
  // Positions 27 and 28 are the host's writable buffers.
  static constexpr std::initializer_list<std::size_t> kBuffers = {27, 28};
  enum Position : std::size_t { kCall = 1, kCountry = 14, kBand = 25, kComparisonBand = 26 };
  CheckArgList() : ArgList(kTexts, {}, nullptr) {
    buffer[27] = buffer27.data();
    buffer[28] = buffer28.data();
  }
  CheckArgList(const CheckArgList&) = delete;
  CheckArgList& operator=(const CheckArgList&) = delete;

  unsigned unsignedAt(std::size_t p) const { return static_cast<unsigned>(number[p]); }
  int call(const StatsEntryPoints& api) const {
    return api.CheckCall0(text[1], unsignedAt(2), unsignedAt(3), text[4], text[5], text[6], text[7], text[8],
                          text[9], text[10], text[11], text[12], text[13], text[14], number[15], number[16],
                          number[17], real[18], real[19], text[20], text[21], text[22], text[23], text[24],
                          text[25], text[26], buffer[27], buffer[28]);
  }

  std::array<char*, 29> buffer{};
  std::array<char, 64> buffer27{}, buffer28{};
};

}  // namespace norvel::testing
