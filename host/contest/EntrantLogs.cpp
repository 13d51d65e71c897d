/*
 * Reads entrants' files into EntrantRead records and narrows them to the logs a contest is checked
 * with. readEntrant takes a file from bytes to QsoList, then to the header fields, the matcher's
 * QSOs and the source lines the notes show; a file it cannot use comes back with leftOut set.
 * chooseEntrants does not look at leftOut, so only usable reads belong in its input. It numbers
 * the logs it returns, and contestPeriod can then find their common 24 hours.
 */
#include "host/contest/EntrantLogs.h"

#include <algorithm>
#include <map>
#include <new>

#include "host/log/adif/AdifBands.h"
#include "host/log/LogRead.h"
#include "host/log/cabrillo/CabrilloText.h"
#include "host/os/TextFile.h"
#include "host/os/Utf8Path.h"
#include "text/Text.h"

namespace norvel::host {
namespace {

namespace fs = std::filesystem;

// The category tags that tell entries apart, in the order the category names them.
constexpr std::string_view kCategoryTags[] = {"CATEGORY-OPERATOR", "CATEGORY-ASSISTED",    "CATEGORY-BAND",
                                              "CATEGORY-POWER",    "CATEGORY-MODE",        "CATEGORY-TRANSMITTER",
                                              "CATEGORY-OVERLAY"};
// Bad lines past this many are only counted, in moreUnread.
constexpr std::size_t kListedUnread = 20;
// The matcher keeps texts of up to 255 bytes; longer ones are cut there, so that every QSO
// of the list has its place.
constexpr std::size_t kLongestText = 255;
// Counted in bytes and before trimming, so a shown line can come out shorter.
constexpr std::size_t kLongestLine = 300;

// A missing tag and an empty one look alike to the caller: both give an empty string.
std::string upperValue(const CabrilloLog& log, std::string_view tag) {
  const CabrilloTag* found = log.find(std::string(tag));
  return found ? asciiUpper(trimmed(found->value)) : std::string();
}

// Joins the values of the separate category tags with blanks, skipping absent ones, so the
// category has no doubled or leading blanks. Here only an operator category of exactly CHECKLOG
// marks a checklog.
void header(const CabrilloLog& log, Entrant& e) {
  e.call = upperValue(log, "CALLSIGN");
  e.contest = std::string(trimmed(log.find("CONTEST") ? log.find("CONTEST")->value : std::string()));
  e.claimedScore = log.claimedScore;
  for (const std::string_view tag : kCategoryTags) {
    const std::string value = upperValue(log, tag);
    if (value.empty()) continue;
    if (!e.category.empty()) e.category += ' ';
    e.category += value;
    if (tag == "CATEGORY-OPERATOR" && value == "CHECKLOG") e.checklog = true;
  }
  // With none of the separate tags filled, the single CATEGORY line is taken whole. It can hold
  // several words, so CHECKLOG is searched for anywhere in it.
  if (e.category.empty()) {
    e.category = upperValue(log, "CATEGORY");
    e.checklog = e.category.find("CHECKLOG") != std::string::npos;
  }
}

// The report and the exchange as words apart by single blanks, as the notes quote them.
std::string joined(std::string_view report, std::string_view exchange) {
  // A blank is owed when white space is met and written only before the next character, so none
  // ends up at the end. Report "599" and exchange " 14  K" give "599 14 K".
  std::string words;
  const auto white = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  for (const std::string_view part : {report, exchange}) {
    // The exchange starts with a blank owed, which keeps it apart from the report even if neither
    // has white space at the join. After an empty report nothing is owed.
    bool gap = !words.empty();
    for (const char c : part) {
      if (white(c)) {
        gap = !words.empty();
        continue;
      }
      if (gap) words += ' ';
      gap = false;
      words += c;
    }
  }
  // The limit holds for the joined text, not for each part.
  if (words.size() > kLongestText) words.resize(kLongestText);
  return words;
}

std::string_view shown(std::string_view line) { return trimmed(line.substr(0, kLongestLine), " \t\r"); }

// The text of the record that starts at offset, up to its line's end.
std::string_view lineAt(std::string_view text, std::size_t offset) {
  // An offset past the end gives an empty line, and a last line without a line feed runs to the
  // end of the text.
  if (offset >= text.size()) return {};
  const std::string_view rest = text.substr(offset);
  return shown(rest.substr(0, std::min(rest.find('\n'), rest.size())));
}

// Each QSO's line as written, as UTF-8 as the reports are: a Cabrillo log of other bytes than
// ASCII (UTF-16, Windows-1252) taken line by line as its reader decodes it.
void qsoLines(std::string_view text, const QsoList& list, bool cabrillo, QsoLines& lines) {
  // ASCII bytes are UTF-8 already, so the record's offset finds its line in the raw text without
  // decoding.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!cabrillo || ascii) {
    for (std::size_t i = 0; i < list.size(); ++i) lines.add(lineAt(text, list.offset(i)));
    return;
  }
  // The decoder only moves forward, so a single pass serves the whole list as long as record
  // numbers do not fall.
  CabrilloText decoded(text);
  CabrilloLine line;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The records are the QSO lines, numbered by their lines, in file order.
    while (line.number < list.record(i) && decoded.next(line)) {
    }
    // A record whose line was not reached still adds an empty line, so that line i goes on
    // belonging to QSO i.
    lines.add(line.number == list.record(i) ? shown(line.text) : std::string_view());
  }
}

// Fills the matcher's QSOs and the shown lines in the same order, one of each for every list
// entry. It reads r.entrant.cabrillo, so that must be set before the call.
void qsos(std::string_view text, const QsoList& list, EntrantRead& r) {
  r.log.qsos.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Qso q = list.at(i);
    const auto band = bandIndexOfFrequency(q.frequencyHz);
    const auto seconds = utcSecondsFromDayCount(q.time.dayCount);
    // The matcher works in whole minutes: 3725 seconds become minute 62, and the odd 5 seconds are
    // dropped.
    r.log.add(static_cast<std::int32_t>(seconds / 60), static_cast<std::uint32_t>(q.record),
              static_cast<std::uint8_t>(band ? *band : kNoBand), q.call.substr(0, kLongestText),
              joined(q.sentReport, q.sentExchange), joined(q.rcvdReport, q.rcvdExchange));
  }
  qsoLines(text, list, r.entrant.cabrillo, r.entrant.lines);
}

// Keeps the first bad lines with their text and counts the rest: 23 such findings list 20 and add
// 3 to moreUnread. A finding's own count of further cases is added whether or not it was listed.
void unread(const Findings& findings, Entrant& e) {
  for (const Finding& f : findings) {
    if (f.kind != "bad-line") continue;
    if (e.unread.size() < kListedUnread) {
      e.unread.push_back({f.record, f.text});
    } else {
      ++e.moreUnread;
    }
    e.moreUnread += f.more;
  }
}

// Puts "it" for the path, so the reason does not repeat the file it is given for.
std::string fileMessage(const FileError& e, const std::string& path) { return ReplaceAll(e.what(), path, "it"); }

// Text of two bytes a character without its byte-order mark, told by the zero bytes of ASCII
// letters: with the mark, the reader decodes it.
bool unmarkedUtf16(std::string_view text) {
  // "AB" is 41 00 42 00 with the low byte first and 00 41 00 42 with the high byte first. A
  // byte-order mark fills the first two bytes with FF and FE, so marked text fails both tests.
  return text.size() >= 4 && ((text[1] == '\0' && text[3] == '\0') || (text[0] == '\0' && text[2] == '\0'));
}

}  // namespace

// Every early return and every catch leaves its reason in leftOut; what was filled before that
// point stays in the record.
EntrantRead readEntrant(const std::string& path, bool strict) {
  EntrantRead r;
  r.entrant.file = path;
  try {
    // With an error code the call returns the earliest possible time instead of throwing, so a log
    // whose time cannot be had loses to a dated one of the same call.
    std::error_code error;
    r.modified = fs::last_write_time(utf8Path(path), error);
    const std::string text = readWholeFile(path);
    r.size = text.size();
    r.fingerprint = fileFingerprint(text);
    if (unmarkedUtf16(text)) {
      r.leftOut = "a text of UTF-16 without its byte-order mark: saved with it (as \"Unicode\"), or as UTF-8, it is read";
      return r;
    }
    QsoList list;
    const LogRead read = readLog(text, {.strict = strict, .anyContest = true}, list);
    if (list.empty()) {
      // Tells a log without QSOs from one whose lines could not be read, and quotes the first such
      // line for the second case.
      const auto first = std::find_if(read.log.findings.begin(), read.log.findings.end(),
                                      [](const Finding& f) { return f.kind == "bad-line"; });
      r.leftOut = first == read.log.findings.end() ? "the log holds no QSOs"
                                                   : "no line is a QSO the check can read (" + findingLine(*first) + ")";
      return r;
    }
    if (read.cabrillo) header(*read.cabrillo, r.entrant);
    r.entrant.cabrillo = read.cabrillo.has_value();
    // The header's call comes first, then the station's, then the operator's. One of them is
    // needed because chooseEntrants keeps logs by call.
    if (r.entrant.call.empty()) r.entrant.call = asciiUpper(trimmed(read.station.stationCallsign));
    if (r.entrant.call.empty()) r.entrant.call = asciiUpper(trimmed(read.station.operatorCall));
    if (r.entrant.call.empty()) {
      r.leftOut = "the log names no own call (CALLSIGN, or the station's call in its QSOs)";
      return r;
    }
    // Copied only after the fallbacks above, so that the matcher's log and the entrant carry the
    // same call.
    r.log.call = r.entrant.call;
    r.log.category = r.entrant.category;
    r.log.checklog = r.entrant.checklog;
    qsos(text, list, r);
    unread(read.log.findings, r.entrant);
  } catch (const FileError& e) {
    r.leftOut = fileMessage(e, path);
  } catch (const AdifError& e) {
    r.leftOut = std::string("not a log the check can read: ") + e.what();
  } catch (const std::bad_alloc&) {
    r.leftOut = "not enough memory to read it";
  } catch (const std::exception& e) {
    r.leftOut = e.what();
  }
  return r;
}

// A name's place in this list is the band number that the QSOs carry.
std::vector<std::string_view> entrantBandNames() {
  std::vector<std::string_view> names;
  for (const AdifBand& band : adifBands()) names.push_back(band.name);
  return names;
}

// "CQ-WW-CW" and "cq ww  cw" both become "CQ WW CW" and match; "CQWW" does not match "CQ WW".
// Signs at either end do not count, since a blank is written only between letters or digits.
bool sameContest(std::string_view a, std::string_view b) {
  const auto words = [](std::string_view name) {
    std::string out;
    bool gap = false;
    for (const char c : name) {
      const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
      if (!letter) {
        gap = !out.empty();
        continue;
      }
      if (gap) out += ' ';
      gap = false;
      out += asciiUpper(c);
    }
    return out;
  };
  return words(a) == words(b);
}

std::vector<EntrantRead> chooseEntrants(std::vector<EntrantRead> read, const EntrantChoice& choice,
                                        std::vector<LeftOut>& leftOut, std::vector<std::string>& notes) {
  const auto taken = [&](const std::string& contest) {
    if (choice.anyContest || contest.empty() || sameContest(contest, choice.contest)) return true;
    return std::any_of(choice.contests.begin(), choice.contests.end(), [&](const std::string& c) { return sameContest(contest, c); });
  };
  // Holds, for each call, the index of the log that leads so far.
  std::map<std::string, std::size_t> byCall;
  std::vector<bool> kept(read.size(), false);
  for (std::size_t i = 0; i < read.size(); ++i) {
    const Entrant& e = read[i].entrant;
    if (!taken(e.contest)) {
      leftOut.push_back({e.file, "a log of " + e.contest + ", not of " + choice.contest + " (--contest \"" + e.contest +
                                     "\" takes it, --all takes every contest's)"});
      continue;
    }
    const auto [at, first] = byCall.try_emplace(e.call, i);
    if (first) {
      kept[i] = true;
      continue;
    }
    EntrantRead& before = read[at->second];
    // With three logs of one call modified at 10, 30 and 20, the second replaces the first and the
    // third then loses to the second. On equal times the later index wins, which is why the reason
    // below can say "listed after it".
    const bool later = read[i].modified >= before.modified;
    const std::size_t winner = later ? i : at->second, loser = later ? at->second : i;
    const char* why = read[i].modified == before.modified ? "as late, and listed after it" : "modified later";
    notes.push_back("two logs of " + e.call + ": " + read[winner].entrant.file + " taken (" + why + "), " +
                    read[loser].entrant.file + " left out");
    leftOut.push_back({read[loser].entrant.file, "another log of " + e.call + " is taken: " + read[winner].entrant.file});
    kept[loser] = false;
    kept[winner] = true;
    at->second = winner;
  }
  std::vector<EntrantRead> chosen;
  // Moved out only now, because the loop above still compares and names earlier entries of read.
  for (std::size_t i = 0; i < read.size(); ++i)
    if (kept[i]) chosen.push_back(std::move(read[i]));
  // The number is the log's place in the returned list, so it holds only while that order is kept.
  for (std::size_t i = 0; i < chosen.size(); ++i) chosen[i].log.file = static_cast<std::uint32_t>(i);
  return chosen;
}

// A start or an end alone is enough to count as given. If there are no QSOs to find a busiest day
// from, the empty period is returned as it came.
ContestPeriod contestPeriod(const std::vector<cross::LogInput>& logs, const ContestPeriod& given) {
  if (given.start || given.end) return given;
  std::map<UtcSeconds, std::size_t> perHour;
  for (const auto& log : logs)
    for (const auto& q : log.qsos) ++perHour[hourOf(UtcSeconds{q.minute} * 60)];
  const auto start = busiestDayStart(perHour);
  return start ? dayFrom(hostDateOfSeconds(*start), "the contest's busiest 24 hours") : given;
}

}  // namespace norvel::host
