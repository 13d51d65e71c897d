// The Windows build serves no page: the command line refuses --serve there, and a run that
// asks for one all the same is told so.
#include <stdexcept>

#include "host/live/serve/PageServer.h"

// What the server would hold; nothing here uses it.
namespace httplib {
class Server {};
}  // namespace httplib

namespace norvel::host::serve {

ServeAddress parseServeAddress(std::string_view) {
  throw std::invalid_argument("the page server is not built for Windows; run norvel-host --serve on Linux");
}

PageServer::PageServer(const ServeAddress&) { throw std::runtime_error("the page server is not built for Windows"); }
PageServer::~PageServer() = default;
void PageServer::update(PageSnapshot) {}

}  // namespace norvel::host::serve
