/*
 * Publishing a snapshot and rendering it take separate locks, so update() never waits for a page
 * that current() is rendering.
 */
#include "host/live/serve/PageState.h"

namespace norvel::host::serve {

void PageState::update(PageSnapshot snapshot) {
  auto shared = std::make_shared<const PageSnapshot>(std::move(snapshot));
  std::lock_guard<std::mutex> hold(mutex_);
  latest_.swap(shared);
  ++version_;
}

PageState::Rendered PageState::current() {
  std::shared_ptr<const PageSnapshot> snapshot;
  std::uint64_t version = 0;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    snapshot = latest_;
    version = version_.load();
  }
  std::lock_guard<std::mutex> hold(renderMutex_);
  // The null test covers version 0, where 0 < 0 would render nothing; a caller that fetched
  // version 4 after 5 was rendered gets 5.
  if (!rendered_.section || rendered_.version < version) {
    auto section = std::make_shared<const std::string>(snapshot ? scoreSection(*snapshot) : waitingSection());
    rendered_ = {version, section, std::make_shared<const std::string>(sectionEvent(*section, version))};
  }
  return rendered_;
}

}  // namespace norvel::host::serve
