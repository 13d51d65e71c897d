// One QSO line of this contest's log as ADIF fields: frequency and mode, date and time,
// then the sent and the received call, report and exchange, in the order a robot reads them.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "host/log/adif/AdifReader.h"
#include "host/log/cabrillo/SymmetricQsoLine.h"

namespace norvel::host {

// A word of a line for a message: quoted, and cut short where a broken line runs on.
std::string quotedWord(std::string_view word);

class CabrilloQsoLine {
 public:
  // The words after "QSO:" a whole log's layout has, without the transmitter number.
  static constexpr std::size_t kWords = 10;

  // Reads the text after "QSO:". Returns why the line cannot be read, empty when it can;
  // fields() then holds its ADIF fields (texts into words, or into this object's buffers).
  std::string read(std::string_view words);
  // The same of any contest's line, split by its symmetry (SymmetricQsoLine): the first word
  // each side sent is its report (RST_SENT, RST_RCVD), the others its exchange: this
  // contest's serial (STX, SRX) where a side sent two words, else the words as they stand in
  // the line (STX_STRING, SRX_STRING); a transmitter number is passed over.
  std::string readAnyContest(std::string_view words);

  std::span<const AdifFieldView> fields() const { return {fields_.data(), count_}; }
  // Words missing at the end of a line that could be read all the same (a received report or
  // exchange left empty): the line is short of what the exchange needs.
  std::size_t missing() const { return missing_; }
  // The frequency in kHz where the line gives one, 0 for a band designator.
  unsigned kiloHertz() const { return khz_; }
  std::string_view frequencyText() const { return words_[0]; }
  // The mode code as written, and whether a robot knows it.
  std::string_view modeCode() const { return words_[1]; }
  bool knownMode() const { return knownMode_; }
  // Date and time as written ("2024-02-17", "1200"): both have a fixed width, so their texts
  // order the lines by time.
  std::string_view date() const { return words_[2]; }
  std::string_view time() const { return words_[3]; }

 private:
  void clear();
  // The ADIF fields of words_, the exchange as a serial or as text.
  std::string mapped(bool exchangeAsText);
  std::string frequency(std::string_view word);
  void mode(std::string_view code);
  void add(std::string_view name, std::string_view value) { fields_[count_++] = {name, value}; }

  std::array<std::string_view, kWords> words_{};
  std::array<AdifFieldView, 12> fields_{};
  std::size_t count_ = 0, missing_ = 0;
  unsigned khz_ = 0;
  bool knownMode_ = false;
  char megahertz_[16] = {};
  char adifDate_[8] = {};
  SymmetricQsoLine symmetric_;
};

}  // namespace norvel::host
