#include "tests/support/GoldenFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "tests/support/FileBytes.h"
#include "tests/support/PluginPath.h"

namespace norvel::testing {
namespace {

std::string escaped(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 32 || byte > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// From the start of the line holding at to a little past at.
std::string around(const std::string& text, std::size_t at) {
  const std::size_t lineStart = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;  // npos + 1 is 0
  return escaped(text.substr(lineStart, at - lineStart + 24));
}

namespace fs = std::filesystem;

bool updatingGolden() {
  const char* update = std::getenv("NORVEL_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

fs::path sourceGolden(const std::string& suite, const std::string& name) {
  std::string source = NORVEL_SOURCE_DIR;
#if defined(_WIN32)
  // The Windows programs run under Wine, whose drive Z: is the machine's root.
  if (source.rfind('/', 0) == 0) source = "Z:" + source;
#endif
  return fs::path(source) / "tests" / suite / "golden" / name;
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

std::string goldenFile(const std::string& name) {
  const std::string path = besideExecutable("rules-golden/" + name);
  if (!std::filesystem::is_regular_file(path)) return "(no golden file " + name + ")";
  return fileBytes(path);
}

std::string firstDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  const auto parted = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  const auto at = static_cast<std::size_t>(parted.first - expected.begin());
  const auto line = std::count(expected.begin(), parted.first, '\n') + 1;
  return "first difference at byte " + std::to_string(at) + " (line " + std::to_string(line) + ")\n  expected: \"" +
         around(expected, at) + "\"\n  actual:   \"" + around(actual, at) + "\"";
}

std::string goldenDifference(const std::string& suite, const std::string& name, const std::string& actual) {
  const fs::path golden = sourceGolden(suite, name);
  const bool exists = fs::is_regular_file(golden);
  const std::string expected = fileBytes(golden);
  if (exists && expected == actual) return "";
  static std::set<fs::path> rewritten;
  if (!updatingGolden() || rewritten.count(golden) != 0) {
    if (!exists) return "no golden file " + golden.string() + " (NORVEL_UPDATE_GOLDEN=1 writes it)";
    return firstDifference(expected, actual);
  }
  writeBytes(golden, actual);
  rewritten.insert(golden);
  return "";
}

}  // namespace norvel::testing
