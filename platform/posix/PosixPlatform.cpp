// Platform services of the native build, where no host window exists: messages go to
// standard error.
#include <cstdio>

#include "platform/Platform.h"

namespace norvel {
namespace {

class StderrMessages final : public MessageSink {
 public:
  void show(const std::string& text, const std::string& caption, MessageKind) override {
    if (caption.empty()) {
      std::fprintf(stderr, "%s\n", text.c_str());
    } else {
      std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
  }
};

// Until the settings file and the header form are built, nothing is kept and the
// dialog cannot be shown.
class NoSettings final : public SettingsStore {
 public:
  std::string read(const std::string&, const std::string& fallback) override { return fallback; }
  bool write(const std::string&, const std::string&) override { return false; }
};

class NoDialog final : public HeaderDialog {
 public:
  bool edit(HeaderDialogFields&) override { return false; }
};

}  // namespace

Platform& hostPlatform() {
  static StderrMessages messages;
  static NoSettings settings;
  static NoDialog dialog;
  static Platform platform{settings, dialog, messages};
  return platform;
}

}  // namespace norvel
