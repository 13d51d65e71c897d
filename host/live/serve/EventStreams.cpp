#include "host/live/serve/EventStreams.h"

#include <microhttpd.h>

#include <algorithm>
#include <cstring>

namespace norvel::host::serve {
namespace {

// The viewer is still there: a comment line of the stream.
const auto kHeartbeat = std::make_shared<const std::string>(": still here\n\n");
constexpr std::size_t kBlock = 16 * 1024;

}  // namespace

struct EventStreams::Viewer {
  EventStreams* streams = nullptr;
  MHD_Connection* connection = nullptr;
  std::uint64_t seen = 0, beat = 0;
  bool opened = false, suspended = false;
  std::shared_ptr<const std::string> sending;
  std::size_t offset = 0;
};

MHD_Response* EventStreams::open(MHD_Connection* connection) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (stopping_ || static_cast<int>(viewers_.size()) >= most_) return nullptr;
  auto viewer = std::make_unique<Viewer>();
  viewer->streams = this;
  viewer->connection = connection;
  viewer->beat = beat_;
  MHD_Response* response = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, kBlock, &EventStreams::read,
                                                             viewer.get(), &EventStreams::release);
  if (!response) return nullptr;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/event-stream");
  MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
  viewers_.push_back(viewer.release());
  return response;
}

ssize_t EventStreams::read(void* cls, std::uint64_t, char* buffer, std::size_t most) {
  Viewer& viewer = *static_cast<Viewer*>(cls);
  if (!viewer.sending) {
    viewer.sending = viewer.streams->next(viewer);
    viewer.offset = 0;
    if (!viewer.sending) return viewer.streams->stopping() ? MHD_CONTENT_READER_END_OF_STREAM : 0;
  }
  const std::size_t count = std::min(most, viewer.sending->size() - viewer.offset);
  std::memcpy(buffer, viewer.sending->data() + viewer.offset, count);
  viewer.offset += count;
  if (viewer.offset == viewer.sending->size()) viewer.sending.reset();
  return static_cast<ssize_t>(count);
}

std::shared_ptr<const std::string> EventStreams::next(Viewer& viewer) {
  std::shared_ptr<const std::string> event;
  // Rendered outside the lock, which the live run's wake() takes.
  if (!viewer.opened || state_.version() > viewer.seen) {
    const PageState::Rendered now = state_.current();
    // What the page has when it loads may be out of date already: the first event is the
    // current section.
    event = viewer.opened ? now.event : std::make_shared<const std::string>("retry: 2000\n\n" + *now.event);
    viewer.seen = now.version;
    viewer.opened = true;
  }
  std::lock_guard<std::mutex> hold(mutex_);
  if (stopping_) return nullptr;
  if (!event && viewer.beat != beat_) event = kHeartbeat;
  viewer.beat = beat_;
  // A newer score that came meanwhile is taken at the next call; else the viewer waits,
  // under the lock that wake() takes to see who waits.
  if (!event && state_.version() <= viewer.seen) {
    viewer.suspended = true;
    MHD_suspend_connection(viewer.connection);
  }
  return event;
}

void EventStreams::release(void* cls) {
  auto* viewer = static_cast<Viewer*>(cls);
  {
    std::lock_guard<std::mutex> hold(viewer->streams->mutex_);
    auto& all = viewer->streams->viewers_;
    all.erase(std::remove(all.begin(), all.end(), viewer), all.end());
  }
  delete viewer;
}

void EventStreams::resumeWaiting() {
  std::vector<MHD_Connection*> waiting;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    for (Viewer* viewer : viewers_) {
      if (!viewer->suspended) continue;
      viewer->suspended = false;
      waiting.push_back(viewer->connection);
    }
  }
  // A suspended connection stays until it is resumed, which only this does: outside the
  // lock, since the library takes locks of its own to resume.
  for (MHD_Connection* connection : waiting) MHD_resume_connection(connection);
}

void EventStreams::wake() { resumeWaiting(); }

void EventStreams::heartbeat() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    ++beat_;
  }
  resumeWaiting();
}

void EventStreams::stop() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  resumeWaiting();
}

bool EventStreams::stopping() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return stopping_;
}

int EventStreams::viewers() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return static_cast<int>(viewers_.size());
}

}  // namespace norvel::host::serve
