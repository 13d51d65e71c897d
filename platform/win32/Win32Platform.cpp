// Platform services of the Windows plug-in, inside the host's process.
#include <windows.h>

#include "platform/Platform.h"

namespace norvel {
namespace {

class MessageBoxes final : public MessageSink {
 public:
  void show(const std::string& text, const std::string& caption, MessageKind kind) override {
    UINT style = MB_OK;
    if (kind == MessageKind::Information) style |= MB_ICONINFORMATION;
    if (kind == MessageKind::Error) style |= MB_ICONERROR;
    // The host calls from its user-interface thread, so its active window is this thread's.
    MessageBoxA(GetActiveWindow(), text.c_str(), caption.empty() ? nullptr : caption.c_str(), style);
  }
};

// Until the settings file and the header dialog are built, nothing is kept and the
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
  static MessageBoxes messages;
  static NoSettings settings;
  static NoDialog dialog;
  static Platform platform{settings, dialog, messages};
  return platform;
}

}  // namespace norvel
