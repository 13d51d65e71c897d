// Messages of the native build, where no host window exists: they go to standard error
// and the call returns at once.
#pragma once

#include <cstdio>

#include "platform/Platform.h"

namespace norvel {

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

}  // namespace norvel
