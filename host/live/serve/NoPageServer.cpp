// The Windows build serves no page: the command line refuses --serve there, and a run that
// asks for one all the same is told so.
#include <stdexcept>

#include "host/live/serve/PageServer.h"

namespace norvel::host::serve {

struct PageServer::Impl {};

ServeAddress parseServeAddress(std::string_view) {
  throw std::invalid_argument("the page server is not built for Windows; run norvel-host --serve on Linux");
}

PageServer::PageServer(const ServeAddress&, const PageLimits&) {
  throw std::runtime_error("the page server is not built for Windows");
}
PageServer::~PageServer() = default;
int PageServer::port() const { return 0; }
void PageServer::update(PageSnapshot) {}
int PageServer::viewers() const { return 0; }
int PageServer::connections() const { return 0; }

}  // namespace norvel::host::serve
