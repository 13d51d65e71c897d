/*
 * Writes and reads the line-based text between the cross-check and its workers. Each writer has a
 * reader that expects the same words in the same order, so the two change together: jobsText with
 * readJobs, keptText with readKept, and the append functions with readAnswer. Lines split at
 * single blanks, so free text goes as hexadecimal and an empty value as "-". The readers of a
 * worker's input throw on a bad line, while readAnswer keeps what came before it.
 */
#include "host/contest/WorkerProtocol.h"

#include <charconv>
#include <stdexcept>

#include "text/Printf.h"

namespace norvel::host {
namespace {

constexpr std::string_view kDigits = "0123456789abcdef";

// "K1" becomes "4b31". An empty text becomes "-", which no hexadecimal text can equal, so the word
// is never missing from its line.
std::string hex(std::string_view text) {
  if (text.empty()) return "-";
  std::string out;
  out.reserve(text.size() * 2);
  for (const char c : text) {
    // Unsigned first: a byte from 0x80 up could otherwise be negative and index outside the
    // digits.
    const auto byte = static_cast<unsigned char>(c);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

// Takes only the lower-case digits that hex() writes; anything else throws.
std::string unhex(std::string_view word) {
  if (word == "-") return {};
  if (word.size() % 2 != 0) throw std::invalid_argument("a text of an odd count of digits");
  std::string out;
  for (std::size_t i = 0; i < word.size(); i += 2) {
    const auto high = kDigits.find(word[i]), low = kDigits.find(word[i + 1]);
    if (high == std::string_view::npos || low == std::string_view::npos) throw std::invalid_argument("no hexadecimal text");
    // The digits 4 and b give 4 * 16 + 11 = 75, the letter K.
    out += static_cast<char>(high << 4 | low);
  }
  return out;
}

// The whole word must be the number: "12x", an empty word and a value too large for the type all
// throw, so a damaged field is not read as a smaller number.
template <class Number>
Number numberOf(std::string_view word, int base = 10) {
  Number n{};
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), n, base);
  if (word.empty() || error != std::errc() || end != word.data() + word.size())
    throw std::invalid_argument("no number in \"" + std::string(word) + "\"");
  return n;
}

// The words of a line, split at blanks (or at sep).
std::vector<std::string_view> words(std::string_view line, char sep = ' ') {
  // Two separators in a row give an empty word between them, and an empty line gives one empty
  // word. The callers' checks of the word count rely on this.
  std::vector<std::string_view> out;
  for (std::size_t at = 0; at <= line.size();) {
    const std::size_t end = std::min(line.find(sep, at), line.size());
    out.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// One word without blanks: score, QSOs, points, multipliers, count of bands, then four fields for
// each band. A score of 120 from 10 QSOs on the single band "20m" may read
// "120,10,20,6,1,32306d,10,20,6". No summary at all is a lone "-".
std::string numbersText(const std::optional<SummaryNumbers>& n) {
  if (!n) return "-";
  std::string out;
  appendf(out, "%d,%d,%d,%d,", n->score, n->total.qsos, n->total.points, n->total.multipliers);
  out += std::to_string(n->bands.size());
  for (const BandNumbers& b : n->bands) appendf(out, ",%s,%d,%d,%d", hex(b.band).c_str(), b.qsos, b.points, b.multipliers);
  return out;
}

std::optional<SummaryNumbers> readNumbers(std::string_view word) {
  if (word == "-") return std::nullopt;
  const auto parts = words(word, ',');
  if (parts.size() < 5) throw std::invalid_argument("a summary short of numbers");
  SummaryNumbers n;
  n.score = numberOf<int>(parts[0]);
  // The name is not sent, so it is put back here.
  n.total = {"Total", numberOf<int>(parts[1]), numberOf<int>(parts[2]), numberOf<int>(parts[3])};
  const auto bands = numberOf<std::size_t>(parts[4]);
  // Two bands need 5 + 4 * 2 = 13 parts. The exact match keeps the loop below within parts.
  if (parts.size() != 5 + 4 * bands) throw std::invalid_argument("a summary of another count of bands");
  for (std::size_t b = 0; b < bands; ++b) {
    const std::size_t at = 5 + 4 * b;
    n.bands.push_back({unhex(parts[at]), numberOf<int>(parts[at + 1]), numberOf<int>(parts[at + 2]), numberOf<int>(parts[at + 3])});
  }
  return n;
}

// A final line without its line feed is not passed on, so an "end" or "go" that was cut short does
// not count as having come. A carriage return before the line feed is dropped.
template <class Each>
void eachLine(std::string_view text, Each each) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return;  // a line cut short is no line
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    each(line);
    at = end + 1;
  }
}

}  // namespace

// The period goes first, with its times as seconds and "-" for an open side, then one line for
// each job, then the closing line.
std::string jobsText(const Jobs& jobs) {
  std::string out;
  const auto moment = [](const std::optional<COleDateTime>& t) {
    return t ? std::to_string(utcSecondsFromDayCount(t->dayCount)) : std::string("-");
  };
  out += "period " + moment(jobs.period.start) + " " + moment(jobs.period.end) + " " + hex(jobs.period.foundAs) + "\n";
  for (const NumberedJob& j : jobs.jobs) {
    // The fingerprint is the one number written in base 16, and readJobs reads it so.
    appendf(out, "job %u %llu %llx %u ", static_cast<unsigned>(j.entrant), static_cast<unsigned long long>(j.job.size),
            static_cast<unsigned long long>(j.job.fingerprint), static_cast<unsigned>(j.job.qsos));
    out += hex(j.job.call) + " " + hex(j.job.path) + "\n";
  }
  return out + std::string(kJobsEnd) + "\n";
}

Jobs readJobs(std::string_view text) {
  Jobs jobs;
  bool ended = false, period = false;
  eachLine(text, [&](std::string_view line) {
    if (line == kJobsEnd) {
      ended = true;
      return;
    }
    const auto w = words(line);
    if (w.size() == 4 && w[0] == "period") {
      const auto moment = [](std::string_view word) {
        return word == "-" ? std::nullopt : std::optional(hostDateOfSeconds(numberOf<UtcSeconds>(word)));
      };
      jobs.period = {moment(w[1]), moment(w[2]), unhex(w[3])};
      period = true;
      return;
    }
    // The count is checked before any word is used. The message quotes at most 40 bytes of the
    // line.
    if (w.size() != 7 || w[0] != "job") throw std::invalid_argument("no job: " + std::string(line.substr(0, 40)));
    NumberedJob j;
    j.entrant = numberOf<std::uint32_t>(w[1]);
    j.job.size = numberOf<std::uint64_t>(w[2]);
    j.job.fingerprint = numberOf<std::uint64_t>(w[3], 16);
    j.job.qsos = numberOf<std::uint32_t>(w[4]);
    j.job.call = unhex(w[5]);
    j.job.path = unhex(w[6]);
    jobs.jobs.push_back(std::move(j));
  });
  // Both the period and the closing line must have come; a list without jobs is accepted.
  if (!ended || !period) throw std::invalid_argument("the jobs end short");
  return jobs;
}

// Entrant 3 with its third QSO of four removed is "kept 3 1101". An entrant without QSOs gets "-",
// so its line still has three words.
std::string keptText(const KeptQsos& kept) {
  std::string out;
  for (const auto& [entrant, qsos] : kept) {
    appendf(out, "kept %u ", static_cast<unsigned>(entrant));
    out += (qsos.empty() ? "-" : qsos) + "\n";
  }
  return out + "end\n";
}

KeptQsos readKept(std::string_view text) {
  KeptQsos kept;
  bool ended = false;
  eachLine(text, [&](std::string_view line) {
    const auto w = words(line);
    if (line == "end") {
      ended = true;
    } else if (w.size() == 3 && w[0] == "kept" && w[2].find_first_not_of("01-") == std::string_view::npos) {
      kept[numberOf<std::uint32_t>(w[1])] = w[2] == "-" ? std::string() : std::string(w[2]);
    } else {
      throw std::invalid_argument("no kept QSOs: " + std::string(line.substr(0, 40)));
    }
  });
  // Without the closing line the list may lack entrants, so it is refused as a whole.
  if (!ended) throw std::invalid_argument("the kept QSOs end short");
  return kept;
}

// Writes the six words readAnswer looks for: the tag, the entrant, the count not counted, the
// error and the two summaries.
void appendScore(std::string& out, std::uint32_t entrant, const EntrantScore& score) {
  appendf(out, "score %u %u ", static_cast<unsigned>(entrant), static_cast<unsigned>(score.notCounted));
  out += hex(score.error) + " " + numbersText(score.whole) + " " + numbersText(score.checked) + "\n";
}

void appendNotes(std::string& out, std::string_view notes) {
  if (!notes.empty()) out += "notes " + hex(notes) + "\n";
}

// Also writes "end", so nothing may be appended after it.
void appendPeak(std::string& out, std::uint64_t bytes) {
  appendf(out, "peak %llu\nend\n", static_cast<unsigned long long>(bytes));
}

WorkerAnswer readAnswer(std::string_view text) {
  WorkerAnswer answer;
  try {
    eachLine(text, [&](std::string_view line) {
      const auto w = words(line);
      if (w.size() == 6 && w[0] == "score") {
        EntrantScore s;
        s.notCounted = numberOf<std::uint32_t>(w[2]);
        s.error = unhex(w[3]);
        s.whole = readNumbers(w[4]);
        s.checked = readNumbers(w[5]);
        // Stored only once every field has been read, so a broken line leaves no half-filled score
        // behind.
        answer.scores[numberOf<std::uint32_t>(w[1])] = std::move(s);
      } else if (w.size() == 2 && w[0] == "notes") {
        answer.notes += unhex(w[1]);
      } else if (w.size() == 2 && w[0] == "peak") {
        answer.peakBytes = numberOf<std::uint64_t>(w[1]);
      } else if (line == "end") {
        answer.complete = true;
      } else {
        throw std::invalid_argument("no answer");
      }
    });
  } catch (const std::invalid_argument&) {
    // Also takes back an "end" that came before the bad line.
    answer.complete = false;  // what came before the line it could not read stands
  }
  return answer;
}

}  // namespace norvel::host
