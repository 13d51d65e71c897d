// One file put in another's place on Windows, shared by the report's and the settings file's
// replacements.
#pragma once

#include <string>

namespace norvel::wide {

// from takes to's name in one step, written through. Windows refuses to replace a file that
// another program holds open, even one sharing everything (a viewer): to is then overwritten
// in place from the finished from, the one case where a kill in the middle can cut it. from
// is gone afterwards, whatever the answer; false when to did not get its content.
bool moveOver(const std::wstring& from, const std::wstring& to);

}  // namespace norvel::wide
