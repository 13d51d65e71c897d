// Scripted platform services for driving the core in tests: settings in memory, a
// dialog that answers as told, and every message recorded.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace norvel::testing {

class MemorySettings final : public SettingsStore {
 public:
  std::string read(const std::string& key, const std::string& fallback) override {
    const auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
  }
  bool write(const std::string& key, const std::string& value) override {
    writes.emplace_back(key, value);
    if (!writable) return false;
    values[key] = value;
    return true;
  }
  bool writeAll(const std::vector<std::pair<std::string, std::string>>& entries) override {
    writes.insert(writes.end(), entries.begin(), entries.end());
    if (!writable) return false;
    for (const auto& [key, value] : entries) values[key] = value;
    return true;
  }

  std::map<std::string, std::string> values;
  std::vector<std::pair<std::string, std::string>> writes;  // in call order
  bool writable = true;
};

class ScriptedDialog final : public HeaderDialog {
 public:
  bool edit(HeaderDialogFields& fields) override {
    shown.push_back(fields);
    if (!confirm) return false;
    if (onShow) onShow(fields);
    return true;
  }

  bool confirm = false;
  std::function<void(HeaderDialogFields&)> onShow;  // the operator's edits before OK
  std::vector<HeaderDialogFields> shown;             // what each opening showed
};

struct Message {
  std::string text, caption;
  MessageKind kind;
};

class RecordedMessages final : public MessageSink {
 public:
  void show(const std::string& text, const std::string& caption, MessageKind kind) override {
    shown.push_back({text, caption, kind});
  }
  std::vector<Message> shown;
};

struct FakePlatform {
  MemorySettings settings;
  ScriptedDialog dialog;
  RecordedMessages messages;
  Platform platform{settings, dialog, messages};
};

}  // namespace norvel::testing
