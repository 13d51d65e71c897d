// What reaches the operator's terminal from a log: no control character raw, letters intact.
#include "text/VisibleText.h"

#include <gtest/gtest.h>

#include "tests/support/CaseName.h"

namespace {

// Runs visibleText over a table of inputs and compares each result byte for byte with the expected
// text. Each row of kCases becomes one test, named through ByWhat.
struct Case {
  const char* what;
  std::string text, shown;
};

// Some literals are split, as in "\x9b" "2J", because a hex escape takes in every hex digit after
// it and would swallow the 2. The NUL row passes its length, 4, since otherwise the string would
// end at the NUL.
const Case kCases[] = {
    {"plain call", "DL1ABC", "DL1ABC"},
    {"tab kept", "a\tb", "a\tb"},
    {"escape and CSI", "K1\x1b[2J", "K1\\x1b[2J"},
    {"OSC 52 writes the clipboard", "\x1b]52;c;aGk=\x07", "\\x1b]52;c;aGk=\\x07"},
    {"line ends", "a\r\nb", "a\\x0d\\x0ab"},
    {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
    {"C1 CSI as UTF-8", "x\xc2\x9b" "2J", "x\\x9b2J"},
    {"a stray C1 byte", "x\x9b" "2J", "x\\x9b2J"},
    {"C1 byte inside a cut sequence", "\xe2\x82" "A", "\xe2\\x82" "A"},
    {"Cyrillic and accents stay letters", "\xd0\x9c\xd0\xb8\xd1\x80 \xc3\xa9", "\xd0\x9c\xd0\xb8\xd1\x80 \xc3\xa9"},
    {"Latin-1 letter stays as written", "Jos\xe9", "Jos\xe9"},
    {"U+FFFD itself", "\xef\xbf\xbd", "\xef\xbf\xbd"},
    {"NEL U+0085", "a\xc2\x85" "b", "a\\x85b"},
};

class VisibleText : public testing::TestWithParam<Case> {};

TEST_P(VisibleText, ShowsControlsAsEscapes) {
  EXPECT_EQ(norvel::visibleText(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, VisibleText, testing::ValuesIn(kCases), norvel::testing::ByWhat());

}  // namespace
