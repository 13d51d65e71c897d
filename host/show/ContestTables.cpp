/*
 * Turns the checked contest into its shared outputs: a results table in three formats, the JSON
 * rows for the QSOs of one log, and a printed summary. rankedRows makes one sorted list of rows,
 * and resultsTables writes text, CSV and JSON from it in a single pass, so the three agree in
 * order and rank. appendQsoRows works on one log per call and leaves the brackets around the rows
 * to its caller. The entrants, the logs and the result's logs are read by the same index, so these
 * lists must stay in step.
 */
#include "host/show/ContestTables.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "host/show/EntrantReport.h"
#include "text/Printf.h"
#include "text/VisibleText.h"

namespace norvel::host {
namespace {

using cross::Verdict;

constexpr std::string_view kChecklogs = "CHECKLOG";
constexpr std::uint32_t kRowsAhead = 8;

// One entrant's row of the results.
struct Row {
  // Views into the entrant or a constant: a row is good only as long as the contest it was made
  // from.
  std::string_view category, call;
  std::optional<long long> claimed, checked;
  int qsos = 0, multipliers = 0;
  std::optional<double> removed;  // the share of the plug-in's score of the whole log
  std::optional<std::size_t> rank;
};

// A CHECKLOG keeps its claimed score but drops its checked one, which later leaves it without a
// rank. QSOs and multipliers stay 0 when there is no checked result to take them from.
Row rowOf(const Entrant& e) {
  Row row;
  row.category = e.checklog ? kChecklogs : std::string_view(e.category);
  row.call = e.call;
  row.claimed = e.claimedScore;
  row.checked = e.checklog ? std::nullopt : e.checkedScore;
  if (e.score.checked) {
    row.qsos = e.score.checked->total.qsos;
    row.multipliers = e.score.checked->total.multipliers;
  }
  // The whole score is the divisor, so it must be above zero. 1000 for the whole log and 875
  // checked give 0.125.
  if (!e.checklog && e.score.whole && e.checkedScore && e.score.whole->score > 0)
    row.removed = static_cast<double>(e.score.whole->score - *e.checkedScore) / e.score.whole->score;
  return row;
}

// By category, CHECKLOGs last; in each the ranked by score, then those not scored.
std::vector<Row> rankedRows(const CheckedContest& c) {
  std::vector<Row> rows;
  rows.reserve(c.entrants.size());
  for (const Entrant& e : c.entrants) rows.push_back(rowOf(e));
  const auto key = [](const Row& r) {
    // False sorts before true, so the two flags move CHECKLOGs and unscored rows back; the score
    // is negated to bring the highest first, and the call orders equal scores.
    return std::tuple(r.category == kChecklogs, r.category, !r.checked.has_value(), -r.checked.value_or(0), r.call);
  };
  std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return key(a) < key(b); });
  std::size_t place = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i == 0 || rows[i].category != rows[i - 1].category) place = 0;
    if (!rows[i].checked) continue;
    ++place;
    // place counts the scored rows of the category, ties included, so 900, 900, 800 rank 1, 1, 3.
    // Unscored rows come last in a category, so with place above 1 the row before is a scored one
    // of the same category.
    const bool tied = place > 1 && rows[i - 1].checked == rows[i].checked;
    rows[i].rank = tied ? rows[i - 1].rank : place;
  }
  return rows;
}

std::string number(std::optional<long long> n) { return n ? std::to_string(*n) : "-"; }

// Quotes only a field holding a comma, a quote or a line break, and doubles the quotes inside: a"b
// becomes "a""b".
void csvField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char ch : text) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  out += '"';
}

std::string jsonNumber(std::optional<long long> n) { return n ? std::to_string(*n) : "null"; }

// Empty for no share, which suits the CSV; the JSON has to write its null itself. 0.125 gives
// 0.1250.
std::string fraction(std::optional<double> share) {
  std::string text;
  if (share) appendf(text, "%.4f", *share);
  return text;
}

std::string_view bandName(const CheckedContest& c, std::uint8_t band) {
  return band < c.bandNames.size() ? c.bandNames[band] : std::string_view("?");
}

}  // namespace

std::string periodText(const ContestPeriod& p) {
  const auto at = [](const COleDateTime& t) { return utcDateMinute(utcSecondsFromDayCount(t.dayCount)); };
  if (p.start && p.end) return at(*p.start) + " to " + at(*p.end) + " UTC";
  if (p.start) return "from " + at(*p.start) + " UTC";
  if (p.end) return "to " + at(*p.end) + " UTC";
  return "any time";
}

// Text that is all printable ASCII without quote or backslash is copied in one go. Other text is
// walked through, ASCII by the byte and the rest by the decoded character.
void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  const auto plain = [](char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return byte >= 0x20 && byte < 0x7F && ch != '"' && ch != '\\';
  };
  if (std::all_of(text.begin(), text.end(), plain)) {
    out.append(text);
    out += '"';
    return;
  }
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x20 && byte < 0x7F) {
      if (byte == '"' || byte == '\\') out += '\\';
      out += text[at++];
      continue;
    }
    const Utf8Char c = nextUtf8(text, at);
    // U+FFFD can be the decoder's answer to bad bytes or a character really in the text; comparing
    // the bytes tells the two apart.
    const bool broken = c.code == 0xFFFD && text.substr(at, c.length) != "\xEF\xBF\xBD";
    if (broken) {
      out += "\xEF\xBF\xBD";
    } else if (c.code == '\n') {
      out += "\\n";
    } else if (c.code == '\t') {
      out += "\\t";
    } else if (c.code == '\r') {
      out += "\\r";
    } else if (isControl(c.code)) {
      appendf(out, "\\u%04x", static_cast<unsigned>(c.code));
    } else {
      out.append(text, at, c.length);
    }
    // The loop moves on by the decoded length, so nextUtf8 must give at least 1 for broken bytes
    // too.
    at += c.length;
  }
  out += '"';
}

ResultsTables resultsTables(const CheckedContest& c) {
  ResultsTables t;
  t.text = "Results of the cross-check, scored as " + c.contest + ", " + periodText(c.period) + "\n";
  t.csv = "category,call,claimed,checked,qsos,multipliers,removed,rank\n";
  t.json = "{\n  \"contest\": ";
  appendJsonString(t.json, c.contest);
  t.json += ",\n  \"results\": [";
  const std::vector<Row> rows = rankedRows(c);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    // The rows are sorted by category, so a change from the row before is enough to start a new
    // heading.
    if (i == 0 || r.category != rows[i - 1].category) {
      t.text += "\n" + std::string(r.category.empty() ? std::string_view("(no category)") : r.category) + "\n";
      appendf(t.text, "%5s  %-12s %10s %10s %6s %6s %8s\n", "Rank", "Call", "Claimed", "Checked", "QSOs", "Mults", "Removed");
    }
    // The strings made for the c_str() calls live until the end of the whole statement, so the
    // pointers hold while appendf reads them. A share passed with a whole of 1 prints as a
    // percentage: 0.125 as 12.5%.
    appendf(t.text, "%5s  %-12s %10s %10s %6d %6d %8s\n", r.rank ? std::to_string(*r.rank).c_str() : "-",
            std::string(r.call).c_str(), number(r.claimed).c_str(), number(r.checked).c_str(), r.qsos, r.multipliers,
            r.removed ? shareText(*r.removed, 1).c_str() : "-");
    csvField(t.csv, r.category);
    t.csv += ',';
    csvField(t.csv, r.call);
    // A missing value is an empty field here, where the text has "-" and the JSON null.
    appendf(t.csv, ",%s,%s,%d,%d,%s,%s\n", r.claimed ? std::to_string(*r.claimed).c_str() : "",
            r.checked ? std::to_string(*r.checked).c_str() : "", r.qsos, r.multipliers, fraction(r.removed).c_str(),
            r.rank ? std::to_string(*r.rank).c_str() : "");
    t.json += i == 0 ? "\n    {\"category\": " : ",\n    {\"category\": ";
    appendJsonString(t.json, r.category);
    t.json += ", \"call\": ";
    appendJsonString(t.json, r.call);
    appendf(t.json, ", \"claimed\": %s, \"checked\": %s, \"qsos\": %d, \"multipliers\": %d, \"removed\": %s, \"rank\": %s}",
            jsonNumber(r.claimed).c_str(), jsonNumber(r.checked).c_str(), r.qsos, r.multipliers,
            r.removed ? fraction(r.removed).c_str() : "null",
            r.rank ? std::to_string(*r.rank).c_str() : "null");
  }
  // Without rows the array closes on the line it opened, as [].
  t.json += rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return t;
}

void appendQsoRows(const CheckedContest& c, std::uint32_t log, bool last, std::string& out) {
  const cross::LogInput& own = c.logs[log];
  const cross::LogResult& r = c.result.logs[log];
  // Five million rows: their numbers and times made by hand, each day's date once.
  const auto number = [&out](std::uint32_t n) {
    // Ten digits hold the largest 32-bit number, 4294967295. They come out lowest first and are
    // written back to front; the do loop runs once even for 0, which so gets its digit.
    char digits[10];
    int k = 0;
    do digits[k++] = static_cast<char>('0' + n % 10);
    while ((n /= 10) != 0);
    while (k > 0) out += digits[--k];
  };
  // No QSO's day has this value, so the first row always makes its date.
  std::int32_t day = INT32_MIN;
  std::string date;
  for (std::uint32_t q = 0; q < own.qsos.size(); ++q) {
    const cross::QsoInput& qso = own.qsos[q];
    const cross::QsoVerdict& v = r.qsos[q];
    // The matched QSOs lie anywhere in the contest: each asked for a few rows ahead.
    if (q + kRowsAhead < own.qsos.size()) {
      // Only a hint to the processor to load the matched QSO whose line number is written eight
      // rows later; the output does not depend on it.
      const cross::QsoVerdict& ahead = r.qsos[q + kRowsAhead];
      if (ahead.matchedLog != cross::kNoQso) __builtin_prefetch(&c.logs[ahead.matchedLog].qsos[ahead.matchedQso]);
    }
    // Rounds down for minutes before the epoch too, where plain division would round towards zero:
    // minute -1 gives day -1, and minute 1439 of that day, 23:59.
    const std::int32_t qsoDay = qso.minute >= 0 ? qso.minute / 1440 : (qso.minute - 1439) / 1440;
    if (qsoDay != day) {
      day = qsoDay;
      // The first eleven characters are the date and the space after it, so the time can follow
      // directly.
      date = utcDateMinute(UtcSeconds{day} * 86400).substr(0, 11);
    }
    const auto inDay = static_cast<std::uint32_t>(qso.minute - day * 1440);
    // Minute 545 of the day gives 09:05. There is no terminating null, which is why it is appended
    // with its size.
    const char hhmm[5] = {static_cast<char>('0' + inDay / 600), static_cast<char>('0' + inDay / 60 % 10), ':',
                          static_cast<char>('0' + inDay % 60 / 10), static_cast<char>('0' + inDay % 10)};
    out += '[';
    appendJsonString(out, own.call);
    out += ',';
    number(qso.line);
    out += ",\"";
    out += bandName(c, qso.band);
    out += "\",\"";
    out += date;
    out.append(hhmm, sizeof hhmm);
    out += "\",";
    appendJsonString(out, own.worked(qso));
    out += ",\"";
    out += cross::verdictName(v.verdict);
    out += "\",";
    if (v.matchedLog == cross::kNoQso) {
      out += "null,null";
    } else {
      appendJsonString(out, c.logs[v.matchedLog].call);
      out += ',';
      number(c.logs[v.matchedLog].qsos[v.matchedQso].line);
    }
    out += v.kept ? ",true]" : ",false]";
    // A log without QSOs writes no row and so cannot end the list: last belongs to the final log
    // that has some.
    out += last && q + 1 == own.qsos.size() ? "\n" : ",\n";
  }
}

// Adds up the verdict counts already held for each log. Sums are whole numbers and become doubles
// only for the shares and the printing.
std::string contestSummary(const CheckedContest& c) {
  std::array<std::uint64_t, cross::kVerdicts> counts{};
  std::uint64_t qsos = 0;
  std::size_t checklogs = 0;
  for (std::size_t log = 0; log < c.result.logs.size(); ++log) {
    const cross::LogResult& r = c.result.logs[log];
    for (std::size_t v = 0; v < cross::kVerdicts; ++v) counts[v] += r.counts[v];
    qsos += r.qsos.size();
    checklogs += c.entrants[log].checklog;
  }
  const auto count = [&](Verdict v) { return static_cast<double>(counts[static_cast<std::size_t>(v)]); };
  const double all = static_cast<double>(qsos);
  // A unique call or a QSO that is not checkable has no other log to be held against, so both
  // leave the base. Of 1000 QSOs with 150 not checkable and 50 unique, 800 are checkable (80.0%);
  // 760 confirmed and 20 reverse busts make 780 good, 97.5% of those 800.
  const double checkable = all - count(Verdict::NotCheckable) - count(Verdict::Unique);
  const double good = count(Verdict::Confirmed) + count(Verdict::ReverseBust);
  std::string out = "The cross-check of " + std::to_string(c.entrants.size()) + " logs";
  if (checklogs > 0) out += " (" + std::to_string(checklogs) + (checklogs == 1 ? " CHECKLOG" : " CHECKLOGs") + " among them)";
  out += ", scored as " + c.contest + ", " + periodText(c.period) + "\n";
  if (!c.leftOut.empty()) out += "Files left out: " + std::to_string(c.leftOut.size()) + " (each said on standard error)\n";
  appendf(out, "QSOs: %.0f\n", all);
  appendf(out, "Checkable: %.0f (%s), the other station sent a log\n", checkable, shareText(checkable, all).c_str());
  appendf(out, "Good: %.0f (%s of the checkable), confirmed or the other side's bust\n", good,
          shareText(good, checkable).c_str());
  out += "Verdicts:\n";
  for (std::size_t v = 0; v < cross::kVerdicts; ++v) {
    const auto verdict = static_cast<Verdict>(v);
    appendf(out, "  %-16s %10.0f %7s\n", std::string(cross::verdictName(verdict)).c_str(), count(verdict),
            shareText(count(verdict), all).c_str());
  }
  return out;
}

}  // namespace norvel::host
