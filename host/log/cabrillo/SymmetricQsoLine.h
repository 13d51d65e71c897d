// Any contest's Cabrillo QSO line, split by its symmetry: frequency, mode, date, time, own
// call, k words sent, worked call, k words received, and a transmitter number when the count
// of words after the time is odd (2k + 2 + 1).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvel::host {

class SymmetricQsoLine {
 public:
  // The most words a line is split into: a longer one is no contest's QSO line.
  static constexpr std::size_t kMostWords = 64;

  // line is the whole line ("QSO: ..."). Returns why it cannot be split, empty when it was;
  // the fields are views into line. One object reused for many lines keeps its buffer.
  std::string split(std::string_view line);
  // The same of the words after "QSO:".
  std::string splitWords(std::string_view words);

  std::string_view frequency() const { return words_[0]; }
  std::string_view mode() const { return words_[1]; }
  std::string_view date() const { return words_[2]; }
  std::string_view time() const { return words_[3]; }
  std::string_view ownCall() const { return words_[4]; }
  std::size_t exchangeWords() const { return k_; }
  std::span<const std::string_view> sent() const { return {words_.data() + 5, k_}; }
  std::string_view workedCall() const { return words_[5 + k_]; }
  std::span<const std::string_view> received() const { return {words_.data() + 6 + k_, k_}; }
  // Empty when the line has none.
  std::string_view transmitter() const { return transmitter_; }

 private:
  std::vector<std::string_view> words_;
  std::size_t k_ = 0;
  std::string_view transmitter_;
};

}  // namespace norvel::host
