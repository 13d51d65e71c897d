// What the host noticed about a log while reading and playing it: each finding names the
// record (by its number in the file) and the byte where it starts. Every kind has one
// weight and one name for its count, in one table (Findings.cpp), so that the check, its
// tally and the JSON agree.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvel::host {

// A problem costs QSOs or points or gets the log refused; a hint is worth a look before
// sending; information is what went well (a new multiplier).
enum class Weight { problem, hint, information };

// The QSO a duplicate repeats.
struct FirstQso {
  std::size_t record = 0, byte = 0;
  std::string time;  // "2024-02-17 12:07" UTC
};

// A long log can bring a finding for every QSO, so a finding is kept small: its kind is
// the table's own text, and what only a duplicate has is held apart.
struct Finding {
  Finding() = default;
  Finding(std::size_t inRecord, std::size_t atByte, std::string_view ofKind, std::string says)
      : record(inRecord), byte(atByte), kind(kindName(ofKind)), text(std::move(says)) {}

  std::size_t record = 0;  // 0: not inside a record (a header, a stray tag); a Cabrillo log's: its line
  std::size_t byte = 0;
  // A fixed word for scripts, one of the table's (findingKinds()); see kindName.
  std::string_view kind;
  std::string text;  // for the operator
  // How many more findings of its kind came after it and are not listed (see FindingCap).
  std::size_t more = 0;
  std::shared_ptr<const FirstQso> first;  // a duplicate's
  // The file the finding is about when it is not the log: the report a run wrote.
  std::string file;
  bool byLine = false;  // record is a line of a Cabrillo file

  Weight weight() const;
  // The table's text of a kind, or for a kind it lacks a copy kept for the program's life.
  static std::string_view kindName(std::string_view kind);
};

using Findings = std::vector<Finding>;

struct FindingKind {
  std::string_view name;
  Weight weight;
  std::string_view one, many;  // "duplicate", "duplicates": counted as "1 duplicate", "2 duplicates"
};

// Every kind, in the order the check lists them: the problems first, the worst first.
std::span<const FindingKind> findingKinds();
// The table's entry for a kind; a kind it lacks weighs as a hint and is counted by its name.
FindingKind findingKind(std::string_view kind);
// "problem", "hint", "information".
std::string_view weightName(Weight weight);
// "1 duplicate", "2 duplicates".
std::string counted(std::size_t n, const FindingKind& kind);

// "record 3 (byte 120): text", "line 14 (byte 358): text" in a Cabrillo file, "byte 7: text"
// outside a record; another file's name first ("UA3XYZ.cbr line 14 (byte 358): text"); the
// count of those of its kind not listed after it.
std::string findingLine(const Finding& f);

// How many findings of this kind, those not listed included.
std::size_t countKind(const Findings& findings, std::string_view kind);

// In file order: what the reader passed over and what the QSOs brought; the findings on
// another file (the report written) after the log's.
Findings inFileOrder(Findings findings);

}  // namespace norvel::host
