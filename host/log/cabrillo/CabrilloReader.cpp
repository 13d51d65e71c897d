/*
 * Turns Cabrillo text into QSO records that a caller pulls one at a time; Lines does the work
 * behind CabrilloReader. Each next() draws lines from CabrilloText until line() meets a QSO line
 * that CabrilloQsoLine can map, while the other tags go to header(). Remarks collect in log_ along
 * the way, and the header check adds its own when the text runs out. So log(), which moves the
 * result out, belongs after next() has returned null, and only once.
 */
#include "host/log/cabrillo/CabrilloReader.h"

#include <algorithm>
#include <charconv>

#include "host/log/cabrillo/CabrilloHeader.h"
#include "host/log/cabrillo/CabrilloQsoLine.h"
#include "host/log/cabrillo/CabrilloText.h"
#include "text/Text.h"

namespace norvel::host {
namespace {

constexpr std::string_view kLineBlanks = " \t\r";

}  // namespace

class CabrilloReader::Lines {
 public:
  // The text is viewed, not copied, so it has to outlive the reader. readsAsCabrillo may walk the
  // whole file and is asked only when the look at the first line fails.
  Lines(std::string_view text, const CabrilloReadOptions& options) : text_(text), lines_(text), options_(options) {
    if (!startsAsCabrillo(text) && !readsAsCabrillo(text)) {
      throw CabrilloError("not a Cabrillo log: its first line is not START-OF-LOG:, nor are most of its lines "
                          "TAG: value lines with a QSO: line among them");
    }
  }

  const AdifRecordView* next() {
    while (lines_.next(read_)) {
      lineNumber_ = read_.number;
      lineStart_ = read_.byte;
      // Thrown whether or not strict is set: a control character condemns the file, not just its
      // line.
      if (!read_.refusal.empty()) throw CabrilloError(where() + ": " + read_.refusal + ": not a Cabrillo log");
      if (line(read_.byte, trimmed(read_.text, kLineBlanks))) return &record_;
    }
    // next() may be called again after the end; the flag keeps the header findings from being
    // added twice.
    if (!checked_) {
      checked_ = true;
      checkCabrilloHeader(log_, header_, text_.size());
    }
    return nullptr;
  }

  CabrilloLog log() { return std::move(log_); }

 private:
  // Whether the line was a QSO line, now record_.
  bool line(std::size_t start, std::string_view line) {
    lineStart_ = start;
    if (line.empty()) return false;
    // Lines are numbered from 1, so 0 means that no filled line has been seen yet.
    if (header_.number == 0) header_ = {lineNumber_, start};
    if (ended_) {
      if (!sawAfterEnd_) note("after-end", "text after END-OF-LOG: ignored, as robots do");
      sawAfterEnd_ = true;
      return false;
    }
    std::string_view tag;
    if (!isTagLine(line, tag)) {
      bad(quotedWord(line) + " is no tag line");
      return false;
    }
    // The tag starts the line and ends at the colon, so one more than its size steps over both:
    // "QSO: 14000" has a tag of 3 and its value is cut from index 4, then trimmed.
    const std::string_view value = trimmed(line.substr(tag.size() + 1), kLineBlanks);
    if (equalsIgnoringAsciiCase(tag, "QSO")) return qso(value);
    if (equalsIgnoringAsciiCase(tag, "X-QSO")) {
      note("x-qso", "X-QSO line: left out of the log, not scored");
    } else {
      header(asciiUpper(tag), value);
    }
    return false;
  }

  void header(std::string name, std::string_view value) {
    // Counts only ahead of every other header tag. The push below fills the header, so this test
    // has to come before it.
    if (name == "START-OF-LOG" && log_.header.empty()) log_.version = value;
    if (name == "END-OF-LOG") ended_ = true;
    // The first CLAIMED-SCORE settles the claim even when it is empty or unreadable; later ones
    // are only kept in the header.
    if (name == "CLAIMED-SCORE" && !sawClaimedScore_) {
      sawClaimedScore_ = true;
      if (!value.empty()) claimedScore(value);
    }
    log_.header.push_back({std::move(name), std::string(value), lineNumber_, lineStart_});
  }

  void claimedScore(std::string_view value) {
    long long score = 0;
    // The number must use up the whole value: "1,234" stops at the comma with 1 read and becomes a
    // finding, as do a negative and an overflowing number.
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
    // A band designator such as "144" leaves kiloHertz() at 0 and passes; "144050" is noted, yet
    // still becomes a record.
    if (qso_.kiloHertz() >= 50000) {
      note("vhf-in-khz", "frequency " + std::string(qso_.frequencyText()) +
                             " kHz: from 50 MHz up a robot takes the band (50, 144, 432, ...)");
    }
    if (!qso_.knownMode()) note("mode-code", "mode " + quotedWord(qso_.modeCode()) + " is no Cabrillo mode");
    timeOrder();
    // The record only views qso_'s fields, which the next QSO line overwrites.
    record_ = AdifRecordView{lineNumber_, lineStart_, qso_.fields()};
    ++log_.qsos;
    return true;
  }

  // Compares each line with the one just before it, not with the latest time so far: of 1200,
  // 1500, 1210, 1220 only 1210 is noted. Equal times pass.
  void timeOrder() {
    const std::string_view date = qso_.date(), time = qso_.time();
    int order = lastDate_.compare(date);
    if (order == 0) order = lastTime_.compare(time);
    if (lastLine_ != 0 && order > 0) {
      note("time-order", std::string(date) + " " + std::string(time) + " comes after " + lastDate_ + " " + lastTime_ +
                             " of line " + std::to_string(lastLine_) + ": robots want the log in time order");
    }
    // Copied into strings because the views may point into CabrilloText's line buffer, which the
    // next line reuses.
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
  CabrilloText lines_;
  CabrilloLine read_;  // the line read last
  const CabrilloReadOptions options_;
  HeaderPlace header_;  // the log's first line that is not blank
  AdifRecordView record_;  // the QSO line handed on last
  bool checked_ = false;
  CabrilloLog log_;
  CabrilloQsoLine qso_;
  std::size_t lineNumber_ = 0, lineStart_ = 0, lastLine_ = 0;
  std::string lastDate_, lastTime_;  // of the last QSO line, their room kept from line to line
  bool ended_ = false, sawAfterEnd_ = false, sawClaimedScore_ = false;
};

// Compares exactly, so a lower-case name finds nothing. The pointer goes into header and lasts
// only while that vector is unchanged.
const CabrilloTag* CabrilloLog::find(std::string_view name) const {
  const auto tag = std::find_if(header.begin(), header.end(), [&](const CabrilloTag& t) { return t.name == name; });
  return tag == header.end() ? nullptr : &*tag;
}

bool isCabrillo(std::string_view text) { return startsAsCabrillo(text); }

CabrilloReader::CabrilloReader(std::string_view text, const CabrilloReadOptions& options)
    : lines_(std::make_unique<Lines>(text, options)) {}

// Defined here, where Lines is complete, since unique_ptr needs the whole type to delete it.
CabrilloReader::~CabrilloReader() = default;

const AdifRecordView* CabrilloReader::next() { return lines_->next(); }

CabrilloLog CabrilloReader::log() && { return lines_->log(); }

}  // namespace norvel::host
