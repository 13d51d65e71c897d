// What a call that should fail says, for tests that check the wording of an error.
#pragma once

#include <string>

namespace norvel::testing {

// The message of the Error the call throws, or "(no error)" when it returns.
template <class Error, class Call>
std::string errorText(Call call) {
  try {
    call();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace norvel::testing
