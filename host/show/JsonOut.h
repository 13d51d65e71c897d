// JSON for scripts written piece by piece into its text, as the numbers and the findings
// come, instead of a document tree held whole first: a long log's findings are millions,
// and a tree takes many times their size. The text is what a tree's dump (indented by two)
// would be.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/log/Findings.h"

namespace norvel::host {

// The members of one object, written in the order given.
class JsonObject {
 public:
  // depth: how deep the object sits (0 for the document itself).
  explicit JsonObject(std::string& out, int depth = 0);
  // A value made as a (small) tree.
  void member(std::string_view key, const nlohmann::ordered_json& value);
  void string(std::string_view key, std::string_view text);
  // The findings, grouped as the check lists them: kind, weight, (for the report written)
  // file, record, byte, text, and for a duplicate the first QSO (record, byte, time).
  void findings(std::string_view key, const Findings& findings);
  // Writes the closing brace; out then holds the whole object.
  void close();

 private:
  void key(std::string_view name);

  std::string& out_;
  int depth_;
  bool first_ = true;
};

// A text as a JSON string: what is not UTF-8 replaced, rather than the log refused, and the
// controls a terminal acts on (DEL and C1 besides C0) as JSON's escapes, so that a script
// reads the same text and a terminal shows it.
std::string jsonString(std::string_view text);

}  // namespace norvel::host
