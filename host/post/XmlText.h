// Text for XML and HTML documents that any parser takes: the markup characters escaped,
// invalid UTF-8 replaced, and what XML 1.0 cannot carry left out.
#pragma once

#include <string>
#include <string_view>

namespace norvel::host::post {

// Each maximal invalid UTF-8 sequence becomes U+FFFD; control characters other than tab,
// line feed and carriage return, and U+FFFE and U+FFFF, are left out; & < > " ' are
// escaped, so the result is fit for character data and for attribute values alike.
std::string xmlText(std::string_view raw);

}  // namespace norvel::host::post
