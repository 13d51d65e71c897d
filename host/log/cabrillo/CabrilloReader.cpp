#include "host/log/cabrillo/CabrilloReader.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "host/log/cabrillo/CabrilloHeader.h"
#include "host/log/cabrillo/CabrilloQsoLine.h"
#include "text/Text.h"

namespace norvel::host {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineBlanks = " \t\r";

std::size_t textStart(std::string_view text) { return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0; }

bool isTagChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Control bytes other than the tab and a stray carriage return: what no text editor writes
// into a log.
bool isText(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 0x20 && byte != 0x7F) || c == '\t' || c == '\r';
}

}  // namespace

class CabrilloReader::Lines {
 public:
  Lines(std::string_view text, const CabrilloReadOptions& options) : text_(text), options_(options) {
    if (!isCabrillo(text_)) throw CabrilloError("not a Cabrillo log: its first line is not START-OF-LOG:");
    pos_ = textStart(text_);
  }

  const AdifRecordView* next() {
    while (pos_ < text_.size()) {
      const std::size_t end = std::min(text_.find('\n', pos_), text_.size());
      ++lineNumber_;
      const bool isQso = line(pos_, trimmed(text_.substr(pos_, end - pos_), kLineBlanks));
      pos_ = end + 1;
      if (isQso) return &record_;
    }
    if (!checked_) {
      checked_ = true;
      checkCabrilloHeader(log_, text_.size());
    }
    return nullptr;
  }

  CabrilloLog log() { return std::move(log_); }

 private:
  // Whether the line was a QSO line, now record_.
  bool line(std::size_t start, std::string_view line) {
    lineStart_ = start;
    if (const auto bad = std::find_if_not(line.begin(), line.end(), isText); bad != line.end()) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(*bad));
      throw CabrilloError(where() + ": byte " + byte + " is not text: not a Cabrillo log");
    }
    if (line.empty()) return false;
    if (ended_) {
      if (!sawAfterEnd_) note("after-end", "text after END-OF-LOG: ignored, as robots do");
      sawAfterEnd_ = true;
      return false;
    }
    const std::size_t colon = line.find(':');
    const std::string_view tag = line.substr(0, colon);
    if (colon == std::string_view::npos || tag.empty() || !std::all_of(tag.begin(), tag.end(), isTagChar)) {
      bad(quotedWord(line) + " is no tag line");
      return false;
    }
    const std::string_view value = trimmed(line.substr(colon + 1), kLineBlanks);
    if (equalsIgnoringAsciiCase(tag, "QSO")) return qso(value);
    if (equalsIgnoringAsciiCase(tag, "X-QSO")) {
      note("x-qso", "X-QSO line: left out of the log, not scored");
    } else {
      header(asciiUpper(tag), value);
    }
    return false;
  }

  void header(std::string name, std::string_view value) {
    if (name == "START-OF-LOG" && log_.header.empty()) log_.version = value;
    if (name == "END-OF-LOG") ended_ = true;
    if (name == "CLAIMED-SCORE" && !sawClaimedScore_) {
      sawClaimedScore_ = true;
      if (!value.empty()) claimedScore(value);
    }
    log_.header.push_back({std::move(name), std::string(value), lineNumber_, lineStart_});
  }

  void claimedScore(std::string_view value) {
    long long score = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), score);
    if (error == std::errc() && end == value.data() + value.size() && score >= 0) {
      log_.claimedScore = score;
    } else {
      log_.findings.push_back({0, lineStart_, "claimed-score",
                               where() + ": CLAIMED-SCORE \"" + std::string(value) + "\" is not a whole number"});
    }
  }

  bool qso(std::string_view words) {
    if (const std::string why = options_.anyContest ? qso_.readAnyContest(words) : qso_.read(words); !why.empty()) {
      bad(why);
      return false;
    }
    if (qso_.missing() > 0) {
      note("short-qso", std::to_string(CabrilloQsoLine::kWords - qso_.missing()) + " fields where the exchange needs " +
                            std::to_string(CabrilloQsoLine::kWords) + ": the received report or exchange is empty");
    }
    if (qso_.kiloHertz() >= 50000) {
      note("vhf-in-khz", "frequency " + std::string(qso_.frequencyText()) +
                             " kHz: from 50 MHz up a robot takes the band (50, 144, 432, ...)");
    }
    if (!qso_.knownMode()) note("mode-code", "mode " + quotedWord(qso_.modeCode()) + " is no Cabrillo mode");
    timeOrder();
    record_ = AdifRecordView{lineNumber_, lineStart_, qso_.fields()};
    ++log_.qsos;
    return true;
  }

  void timeOrder() {
    const std::string_view date = qso_.date(), time = qso_.time();
    int order = lastDate_.compare(date);
    if (order == 0) order = lastTime_.compare(time);
    if (lastLine_ != 0 && order > 0) {
      note("time-order", std::string(date) + " " + std::string(time) + " comes after " + lastDate_ + " " + lastTime_ +
                             " of line " + std::to_string(lastLine_) + ": robots want the log in time order");
    }
    lastDate_ = date;
    lastTime_ = time;
    lastLine_ = lineNumber_;
  }

  void bad(const std::string& why) {
    if (options_.strict) throw CabrilloError(where() + ": " + why);
    note("bad-line", why + ": skipped");
  }

  void note(const char* kind, std::string text) {
    log_.findings.push_back({lineNumber_, lineStart_, kind, std::move(text)});
  }

  std::string where() const { return "line " + std::to_string(lineNumber_) + " (byte " + std::to_string(lineStart_) + ")"; }

  std::string_view text_;
  const CabrilloReadOptions options_;
  std::size_t pos_ = 0;  // where the next line starts
  AdifRecordView record_;  // the QSO line handed on last
  bool checked_ = false;
  CabrilloLog log_;
  CabrilloQsoLine qso_;
  std::size_t lineNumber_ = 0, lineStart_ = 0, lastLine_ = 0;
  std::string lastDate_, lastTime_;  // of the last QSO line, their room kept from line to line
  bool ended_ = false, sawAfterEnd_ = false, sawClaimedScore_ = false;
};

const CabrilloTag* CabrilloLog::find(std::string_view name) const {
  const auto tag = std::find_if(header.begin(), header.end(), [&](const CabrilloTag& t) { return t.name == name; });
  return tag == header.end() ? nullptr : &*tag;
}

bool isCabrillo(std::string_view text) {
  text.remove_prefix(textStart(text));
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return false;
  constexpr std::string_view kStart = "START-OF-LOG:";
  return equalsIgnoringAsciiCase(text.substr(first, kStart.size()), kStart);
}

CabrilloReader::CabrilloReader(std::string_view text, const CabrilloReadOptions& options)
    : lines_(std::make_unique<Lines>(text, options)) {}

CabrilloReader::~CabrilloReader() = default;

const AdifRecordView* CabrilloReader::next() { return lines_->next(); }

CabrilloLog CabrilloReader::log() && { return lines_->log(); }

}  // namespace norvel::host
