// norvel-host --rules: the contest's rules as the plug-in scores them, in a dozen lines.
#pragma once

#include <string>

namespace norvel::host {

std::string rulesText();

}  // namespace norvel::host
