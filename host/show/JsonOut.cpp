/*
 * Writes indented JSON straight into a string owned by the caller. Each JsonObject opens its brace
 * when made, key puts the comma, line break and indent before a name, and close ends the object.
 * Nested objects share the same string, so an inner one must be closed before the outer one writes
 * again. Text and small trees go through the JSON library first, and appendEscapingControls then
 * escapes the controls it left raw.
 */
#include "host/show/JsonOut.h"

#include <cstdio>

#include "host/show/CheckReport.h"

namespace norvel::host {
namespace {

constexpr int kIndent = 2;

// What the tree's dump leaves raw of DEL and C1, escaped as the dump escapes C0.
void appendEscapingControls(std::string& out, std::string_view json) {
  for (std::size_t i = 0; i < json.size(); ++i) {
    const auto byte = static_cast<unsigned char>(json[i]);
    const bool c1 = byte == 0xC2 && i + 1 < json.size() && static_cast<unsigned char>(json[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(json[i + 1]) <= 0x9F;
    if (byte != 0x7F && !c1) {
      out += json[i];
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", c1 ? static_cast<unsigned char>(json[++i]) : 0x7Fu);
    out += escaped;
  }
}

// Shifts a dump made at depth 0 to its place in the document. At depth 1 a line the dump indents
// by 2 spaces ends up at 4; the first line gets nothing, as it follows its key.
std::string dumped(const nlohmann::ordered_json& value, int depth) {
  const std::string text = value.dump(kIndent, ' ', false, nlohmann::json::error_handler_t::replace);
  // No string of the dump holds a raw line feed: each one starts a line of the layout.
  std::string out;
  out.reserve(text.size());
  const std::string indent(static_cast<std::size_t>(depth * kIndent), ' ');
  for (const char c : text) {
    out += c;
    if (c == '\n') out += indent;
  }
  return out;
}

void appendNumber(std::string& out, std::size_t n) { out += std::to_string(n); }

}  // namespace

// The replace handler matters: by default the library throws on text that is not valid UTF-8.
std::string jsonString(std::string_view text) {
  std::string out;
  appendEscapingControls(out, nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  return out;
}

// Keeps a reference to out, which must outlive the object. No destructor writes the closing brace,
// so close has to be called.
JsonObject::JsonObject(std::string& out, int depth) : out_(out), depth_(depth) { out_ += '{'; }

// Leaves the text just after the colon, so exactly one value must be written before the next key
// or close.
void JsonObject::key(std::string_view name) {
  out_ += first_ ? "\n" : ",\n";
  first_ = false;
  out_.append(static_cast<std::size_t>((depth_ + 1) * kIndent), ' ');
  out_ += jsonString(name);
  out_ += ": ";
}

void JsonObject::member(std::string_view name, const nlohmann::ordered_json& value) {
  key(name);
  appendEscapingControls(out_, dumped(value, depth_ + 1));
}

void JsonObject::string(std::string_view name, std::string_view text) {
  key(name);
  out_ += jsonString(text);
}

void JsonObject::findings(std::string_view name, const Findings& findings) {
  key(name);
  // The groups point into findings, which must stay unchanged until the loop is done.
  const std::vector<FindingGroup> groups = groupedFindings(findings);
  if (groups.empty()) {
    out_ += "[]";
    return;
  }
  // About what each takes, so that the text grows once rather than by copies of itself.
  std::size_t size = out_.size();
  // 160 is a rough allowance for names, numbers and indents; if it falls short, the string simply
  // grows again.
  for (const Finding& f : findings) size += f.text.size() + f.file.size() + 160;
  out_.reserve(size);
  const std::string inArray(static_cast<std::size_t>((depth_ + 2) * kIndent), ' ');
  out_ += "[";
  bool firstFinding = true;
  for (const FindingGroup& g : groups) {
    for (const Finding* f : g.findings) {
      out_ += firstFinding ? "\n" : ",\n";
      firstFinding = false;
      out_ += inArray;
      // With the list in the outermost object, each finding's braces stand at 4 spaces, its
      // members at 6, and the members of "first" at 8.
      JsonObject one(out_, depth_ + 2);
      one.string("kind", f->kind);
      one.string("weight", weightName(f->weight()));
      if (!f->file.empty()) one.string("file", f->file);
      one.key("record");
      appendNumber(out_, f->record);
      one.key("byte");
      appendNumber(out_, f->byte);
      one.string("text", f->text);
      if (f->more) {  // of its kind after it, not listed
        one.key("more");
        appendNumber(out_, f->more);
      }
      if (f->first) {
        one.key("first");
        JsonObject first(out_, depth_ + 3);
        first.key("record");
        appendNumber(out_, f->first->record);
        first.key("byte");
        appendNumber(out_, f->first->byte);
        first.string("time", f->first->time);
        first.close();
      }
      one.close();
    }
  }
  out_ += '\n';
  out_.append(static_cast<std::size_t>((depth_ + 1) * kIndent), ' ');
  out_ += ']';
}

// An object without members closes at once, as {}.
void JsonObject::close() {
  if (!first_) {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(depth_ * kIndent), ' ');
  }
  out_ += '}';
}

}  // namespace norvel::host
