// The score the page shows, kept by version: the live run hands over snapshots, and each
// version is rendered once, when a viewer first asks for it, whatever the number of viewers.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "host/show/ScorePage.h"

namespace norvel::host::serve {

class PageState {
 public:
  struct Rendered {
    std::uint64_t version = 0;
    std::shared_ptr<const std::string> section, event;  // the page's changing part, and it as an event
  };

  // Returns at once; the snapshot before is let go outside the lock.
  void update(PageSnapshot snapshot);
  std::uint64_t version() const { return version_.load(); }
  // Never an older version than one handed out before.
  Rendered current();

 private:
  std::mutex mutex_;
  std::shared_ptr<const PageSnapshot> latest_;
  std::atomic<std::uint64_t> version_{0};

  std::mutex renderMutex_;
  Rendered rendered_;
};

}  // namespace norvel::host::serve
