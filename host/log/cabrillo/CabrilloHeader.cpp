/*
 * Turns a parsed Cabrillo log's header into findings, and compares its CALLSIGN with the calls its
 * QSO lines carry. checkCabrilloHeader runs a short-lived HeaderCheck that looks tags up in the
 * log and appends to the findings of that same log. SentCalls keeps its own tally: take is fed one
 * QSO line at a time, so mismatch speaks for just the lines taken before it. Its finding is
 * returned, and adding it to the log is left to the caller.
 */
#include "host/log/cabrillo/CabrilloHeader.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "text/Text.h"

namespace norvel::host {
namespace {

// The CATEGORY line of 2.0 split into the tags of 3.0: the ones a robot needs to place a log.
constexpr std::string_view kCategoryTags[] = {"CATEGORY-OPERATOR", "CATEGORY-BAND", "CATEGORY-MODE",
                                              "CATEGORY-POWER"};

struct LineLimit {
  std::string_view tag;
  std::size_t characters, lines;  // lines 0: as many as needed
};
constexpr LineLimit kLineLimits[] = {
    {"ADDRESS", 45, 6}, {"NAME", 75, 0}, {"OPERATORS", 75, 0}, {"SOAPBOX", 75, 0}};

// UTF-8 counts a character once, whatever its bytes; a byte of an 8-bit code page is one.
std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Holds the log by reference, so the log must outlive it; the header is only read, while findings
// grow.
class HeaderCheck {
 public:
  HeaderCheck(CabrilloLog& log, HeaderPlace header, std::size_t endByte)
      : log_(log), header_(header), endByte_(endByte) {}

  // The order of the checks is the order their findings are appended in. END-OF-LOG stays out of
  // require, which would place a missing tag at the header and object to an empty value.
  void run() {
    require("START-OF-LOG", "names no version");
    require("CALLSIGN", "is empty");
    require("CONTEST", "is empty");
    category();
    require("CLAIMED-SCORE", "is empty");
    if (!log_.find("END-OF-LOG")) {
      log_.findings.push_back({0, endByte_, "missing-tag", "no END-OF-LOG: line at the end of the log"});
    }
    limits();
  }

 private:
  // Gives at most one finding: a missing tag is placed at the header, an empty one at its own
  // byte.
  void require(std::string_view name, std::string_view empty) {
    const CabrilloTag* tag = log_.find(name);
    if (!tag) {
      log_.findings.push_back({header_.number, header_.byte, "missing-tag", "no " + std::string(name) + ": tag"});
    } else if (tag->value.empty()) {
      add(tag->byte, "missing-tag", at(*tag) + std::string(name) + ": " + std::string(empty));
    }
  }

  // 2.0 names the category in one tag, 3.0 in several; a log that names neither version
  // is held to the tags it uses.
  void category() {
    const bool v2 = log_.version.starts_with("2."), v3 = log_.version.starts_with("3.");
    // An empty version is passed over here, since run has already had require look at
    // START-OF-LOG. A version that is set must come with a START-OF-LOG tag, as start is used
    // unchecked.
    if (!v2 && !v3 && !log_.version.empty()) {
      const CabrilloTag* start = log_.find("START-OF-LOG");
      add(start->byte, "log-version",
          at(*start) + "START-OF-LOG: " + log_.version + " is neither version 2.0 nor 3.0 of Cabrillo");
    }
    const bool usesTags = std::any_of(log_.header.begin(), log_.header.end(),
                                      [](const CabrilloTag& t) { return t.name.starts_with("CATEGORY-"); });
    // Version 2 is asked for CATEGORY even if it has CATEGORY- tags. A log of another version or
    // none with CATEGORY-BAND alone is asked for all of kCategoryTags, so the other three are
    // reported.
    if (v2 || (!v3 && !usesTags)) {
      require("CATEGORY", "is empty");
      return;
    }
    for (const std::string_view tag : kCategoryTags) require(tag, "is empty");
  }

  void limits() {
    // The count starts afresh for each limited tag, so findings come grouped by tag, not in line
    // order.
    for (const LineLimit& limit : kLineLimits) {
      std::size_t lines = 0;
      for (const CabrilloTag& tag : log_.header) {
        if (tag.name != limit.tag) continue;
        ++lines;
        // Equality reports the excess once: the seventh ADDRESS line is noted, the eighth is not.
        if (limit.lines != 0 && lines == limit.lines + 1) {
          add(tag.byte, "long-header",
              at(tag) + "more than " + std::to_string(limit.lines) + " " + tag.name + " lines: robots take " +
                  std::to_string(limit.lines));
        }
        if (const std::size_t n = characters(tag.value); n > limit.characters) {
          add(tag.byte, "long-header",
              at(tag) + tag.name + " of " + std::to_string(n) + " characters: robots take " +
                  std::to_string(limit.characters) + " a line");
        }
      }
    }
  }

  static std::string at(const CabrilloTag& tag) { return "line " + std::to_string(tag.line) + ": "; }

  void add(std::size_t byte, const char* kind, std::string text) {
    log_.findings.push_back({0, byte, kind, std::move(text)});
  }

  CabrilloLog& log_;
  HeaderPlace header_;
  std::size_t endByte_;
};

}  // namespace

void checkCabrilloHeader(CabrilloLog& log, HeaderPlace header, std::size_t endByte) {
  HeaderCheck(log, header, endByte).run();
}

void SentCalls::take(const AdifRecordView& qsoLine) {
  for (const AdifFieldView& f : qsoLine.fields) {
    if (f.name != "STATION_CALLSIGN") continue;
    // A call in another letter case joins the entry already there, which keeps its first spelling
    // and line.
    const auto known = std::find_if(calls_.begin(), calls_.end(),
                                    [&](const Call& c) { return equalsIgnoringAsciiCase(c.call, f.value); });
    if (known != calls_.end()) {
      ++known->lines;
    } else {
      calls_.push_back({std::string(f.value), qsoLine.number, 1});
    }
    // Only the first STATION_CALLSIGN of a line counts, so a line adds one to one call at most.
    return;
  }
}

std::optional<Finding> SentCalls::mismatch(const CabrilloLog& log) const {
  const CabrilloTag* tag = log.find("CALLSIGN");
  if (!tag || tag->value.empty()) return std::nullopt;
  std::size_t lines = 0;
  const Call* first = nullptr;
  for (const Call& c : calls_) {
    if (equalsIgnoringAsciiCase(c.call, tag->value)) continue;
    lines += c.lines;
    // The lowest line number wins, whatever order the entries stand in.
    if (!first || c.line < first->line) first = &c;
  }
  if (!first) return std::nullopt;
  // With other calls on three lines and on two, lines is 5: the earliest is named, followed by
  // "and 4 more lines".
  return Finding{0, tag->byte,  "own-call",
                 "line " + std::to_string(tag->line) + ": CALLSIGN: " + tag->value + " is not the call the QSO lines "
                 "were sent from, " + first->call + " (line " + std::to_string(first->line) +
                 (lines > 1 ? ", and " + std::to_string(lines - 1) + " more lines" : std::string()) + ")"};
}

}  // namespace norvel::host
