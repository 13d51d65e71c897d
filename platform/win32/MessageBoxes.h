// Message boxes of the Windows plug-in, owned by the host's active window.
#pragma once

#include "platform/Platform.h"

namespace norvel {

class MessageBoxes final : public MessageSink {
 public:
  void show(const std::string& text, const std::string& caption, MessageKind kind) override;
};

}  // namespace norvel
