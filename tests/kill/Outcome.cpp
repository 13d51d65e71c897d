#include "tests/kill/Outcome.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>

#include "tests/kill/KillHostRuns.h"

namespace norvel::kill {
namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The file's lines, at CR LF, LF or a bare CR.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1));
  }
  return lines;
}

// section -> key -> value, names in lower case; the first of a name counts, as the Windows
// profile service reads it.
using IniEntries = std::map<std::string, std::map<std::string, std::string>>;

IniEntries iniEntries(std::string_view text) {
  IniEntries entries;
  std::set<std::string> seen;
  std::map<std::string, std::string>* section = nullptr;
  for (std::string_view line : linesOf(text)) {
    line = trimmed(line);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::string name = lowered(line.substr(1, line.size() - 2));
      section = seen.insert(name).second ? &entries[name] : nullptr;
      continue;
    }
    const auto equals = line.find('=');
    if (!section || equals == std::string_view::npos) continue;
    section->try_emplace(lowered(trimmed(line.substr(0, equals))), std::string(trimmed(line.substr(equals + 1))));
  }
  return entries;
}

// name matches pattern, where * stands for any text.
bool matches(std::string_view name, std::string_view pattern) {
  const auto star = pattern.find('*');
  if (star == std::string_view::npos) return name == pattern;
  if (name.substr(0, star) != pattern.substr(0, star)) return false;
  for (std::size_t at = star; at <= name.size(); ++at) {
    if (matches(name.substr(at), pattern.substr(star + 1))) return true;
  }
  return false;
}

bool allows(Versions allowed, Versions version) { return allowed == Versions::Either || allowed == version; }

// Every station key read by valueOf, all of one allowed version. The fault names each key
// by the version its value belongs to.
std::string versionFault(const std::function<std::optional<std::string>(const StationKey&)>& valueOf,
                         Versions allowed, bool reportedOnly) {
  bool before = allows(allowed, Versions::Before), after = allows(allowed, Versions::After);
  std::string seen;
  for (const StationKey& k : kStationKeys) {
    if (reportedOnly && !k.reportTag) continue;
    const std::optional<std::string> value = valueOf(k);
    if (!value) return std::string(k.key) + " missing";
    const bool old = *value == k.before, now = *value == k.after;
    before = before && old;
    after = after && now;
    if (old && now) continue;
    seen += std::string(seen.empty() ? "" : ", ") + k.key + (old ? " old" : now ? " new" : " '" + *value + "'");
  }
  if (before || after) return {};
  return "station data of no allowed version (" + seen + ")";
}

}  // namespace

std::string reportHeaderFault(const std::string& reportBytes, Versions allowed) {
  std::map<std::string, std::string> header;
  for (std::string_view line : linesOf(reportBytes)) {
    if (line.rfind("QSO:", 0) == 0) break;
    const auto colon = line.find(": ");
    if (colon != std::string_view::npos) header.try_emplace(std::string(line.substr(0, colon + 2)), line.substr(colon + 2));
  }
  if (header.empty()) return "no report header (" + std::to_string(reportBytes.size()) + " bytes)";
  const std::string fault = versionFault(
      [&](const StationKey& k) -> std::optional<std::string> {
        const auto it = header.find(k.reportTag);
        return it == header.end() ? std::nullopt : std::optional<std::string>(it->second);
      },
      allowed, true);
  return fault.empty() ? fault : "the next start read: " + fault;
}

std::string settingsFileFault(const std::string& fileBytes, Versions allowed) {
  const IniEntries entries = iniEntries(fileBytes);
  const auto find = [&](const char* section, const char* key) -> std::optional<std::string> {
    const auto s = entries.find(lowered(section));
    if (s == entries.end()) return std::nullopt;
    const auto k = s->second.find(lowered(key));
    return k == s->second.end() ? std::nullopt : std::optional<std::string>(k->second);
  };
  const std::string where = "settings file (" + std::to_string(fileBytes.size()) + " bytes): ";
  std::string fault = versionFault([&](const StationKey& k) { return find("Settings", k.key); }, allowed, false);
  if (!fault.empty()) return where + fault;
  for (const OtherEntry& e : kOtherEntries) {
    const std::optional<std::string> value = find(e.section, e.key);
    if (value != std::optional<std::string>(e.value)) {
      return where + "[" + e.section + "] " + e.key + (value ? "=" + *value : " lost");
    }
  }
  return {};
}

std::set<std::string> filesUnder(const std::filesystem::path& folder) {
  std::set<std::string> files;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_directory()) files.insert(it->path().lexically_relative(folder).generic_string());
  }
  return files;
}

std::string leftBehind(const std::set<std::string>& found, const std::set<std::string>& expected) {
  std::string extra;
  for (const std::string& name : found) {
    const bool kept = std::any_of(kKeptAfterKill.begin(), kKeptAfterKill.end(),
                                  [&](const char* pattern) { return matches(name, pattern); });
    if (!expected.count(name) && !kept) extra += (extra.empty() ? "" : " ") + name;
  }
  return extra.empty() ? extra : "left behind: " + extra;
}

}  // namespace norvel::kill
