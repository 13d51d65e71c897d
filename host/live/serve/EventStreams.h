// The viewers' streams of server-sent events: each viewer gets the current section at once,
// then each newer one and a heartbeat now and then. A viewer with nothing to be sent is
// suspended in the library's loop, costing nothing, until a new score or a heartbeat.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

#include "host/live/serve/PageState.h"

struct MHD_Connection;
struct MHD_Response;

namespace norvel::host::serve {

class EventStreams {
 public:
  EventStreams(PageState& state, int most) : state_(state), most_(most) {}

  // The answer for a new viewer, or null when the most follow already.
  MHD_Response* open(MHD_Connection* connection);
  // A new score: every viewer waiting is woken. From any thread; returns at once.
  void wake();
  // Every viewer hears from the server, so that one gone away is found out.
  void heartbeat();
  // Every stream ends; none waits any more.
  void stop();
  int viewers() const;
  bool stopping() const;

 private:
  struct Viewer;
  static ssize_t read(void* cls, std::uint64_t position, char* buffer, std::size_t most);
  static void release(void* cls);
  // What the viewer is to be sent next, or null after it was suspended.
  std::shared_ptr<const std::string> next(Viewer& viewer);
  void resumeWaiting();

  PageState& state_;
  const int most_;
  mutable std::mutex mutex_;
  std::vector<Viewer*> viewers_;
  std::uint64_t beat_ = 0;
  bool stopping_ = false;
};

}  // namespace norvel::host::serve
