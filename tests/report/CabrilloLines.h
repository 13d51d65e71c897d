// A report as the robots that take it read it: one reads a line up to CR, another up to
// LF, and either drops the other byte of a CR LF. Both must see the same lines, in the
// order of the header, each opening with its tag.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norvel::testing {

// The lines of text ended by `end`, less one `other` byte that joins `end` in a CR LF.
inline std::vector<std::string> linesEndedBy(std::string_view text, char end) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(end, from)) != std::string_view::npos; from = at + 1) {
    std::string_view line = text.substr(from, at - from);
    if (end == '\r' && !line.empty() && line.front() == '\n' && from > 0) line.remove_prefix(1);
    if (end == '\n' && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
  }
  std::string_view rest = text.substr(from);
  if (end == '\r' && from > 0 && !rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
  if (!rest.empty()) lines.emplace_back(rest);
  return lines;
}

// The tag each line opens with, or the line itself where it opens with none.
inline std::string tagOf(const std::string& line) {
  for (const char* tag : {"START-OF-LOG:", "CALLSIGN:", "CATEGORY:", "CLAIMED-SCORE:", "CLUB:", "CONTEST:",
                          "CREATED-BY:", "NAME:", "ADDRESS:", "OPERATORS:", "EMAIL:", "SOAPBOX:", "QSO:",
                          "END-OF-LOG:"}) {
    if (line.rfind(tag, 0) == 0) return tag;
  }
  return "untagged: \"" + line + "\"";
}

// Empty when both readings see the same lines and they are the header's, one of each tag
// (ADDRESS and SOAPBOX one or more), then qsoCount QSO lines and the end; else what is amiss.
inline std::string splitFault(std::string_view report, std::size_t qsoCount) {
  const auto atCr = linesEndedBy(report, '\r');
  const auto atLf = linesEndedBy(report, '\n');
  for (std::size_t i = 0; i < atCr.size() || i < atLf.size(); ++i) {
    const std::string cr = i < atCr.size() ? atCr[i] : "(none)";
    const std::string lf = i < atLf.size() ? atLf[i] : "(none)";
    if (cr != lf) return "line " + std::to_string(i + 1) + " read up to CR: \"" + cr + "\", up to LF: \"" + lf + "\"";
  }
  std::vector<std::string> tags;
  for (const std::string& line : atCr) {
    const std::string tag = tagOf(line);
    const bool repeats = !tags.empty() && tags.back() == tag && (tag == "ADDRESS:" || tag == "SOAPBOX:");
    if (!repeats) tags.push_back(tag);
  }
  std::vector<std::string> expected = {"START-OF-LOG:", "CALLSIGN:", "CATEGORY:",  "CLAIMED-SCORE:",
                                       "CLUB:",         "CONTEST:",  "CREATED-BY:", "NAME:",
                                       "ADDRESS:",      "OPERATORS:", "EMAIL:",     "SOAPBOX:"};
  expected.insert(expected.end(), qsoCount, "QSO:");
  expected.push_back("END-OF-LOG:");
  if (tags == expected) return "";
  std::string seen;
  for (const std::string& tag : tags) seen += tag + " ";
  return "lines tagged " + seen;
}

}  // namespace norvel::testing
