// The services the core asks of the platform it runs on. Each build links one
// implementation (platform/win32 or platform/posix); tests pass scripted ones.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace norvel {

// The station settings file: one section of key-and-value lines.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored value of key, or fallback when the file or the key is missing.
  virtual std::string read(const std::string& key, const std::string& fallback) = 0;
  // False when the value could not be stored; callers carry on regardless.
  virtual bool write(const std::string& key, const std::string& value) = 0;
  // Stores several keys of the section in one replacement where the platform allows it, so that a
  // reader sees them all old or all new; false when they could not be stored.
  virtual bool writeAll(const std::vector<std::pair<std::string, std::string>>& entries) = 0;
};

// The texts of the Cabrillo header dialog, one per control.
struct HeaderDialogFields {
  std::string callsign;
  std::string claimed;
  std::string club;
  std::string category;
  std::string contest;
  std::string email;
  std::string name;
  std::string operators;
  std::string soapbox;  // several lines
  std::string address;  // several lines
};

// What the dialog offers beside the fields: its title (the Windows template has its own) and
// the entry categories it lists.
struct HeaderDialogOffer {
  std::string title;
  std::vector<std::string> categories;
};

class HeaderDialog {
 public:
  virtual ~HeaderDialog() = default;
  // Shows the fields for editing, owned by the host's active window. True when the
  // operator confirmed (fields then hold the edits); false on Cancel or when the dialog
  // could not be shown (fields unchanged).
  virtual bool edit(HeaderDialogFields& fields) = 0;
};

enum class MessageKind {
  Plain,        // OK button, no icon, the platform's default caption
  Information,  // OK button, information icon
  Error,        // OK button, error icon
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Tells the operator something, owned by the host's active window; returns once read.
  virtual void show(const std::string& text, const std::string& caption, MessageKind kind) = 0;
};

struct Platform {
  SettingsStore& settings;
  HeaderDialog& dialog;
  MessageSink& messages;
};

}  // namespace norvel
