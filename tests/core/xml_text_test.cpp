// Log texts on their way into an XML document: whatever the bytes, the result must parse.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "text/XmlText.h"

namespace {

struct XmlCase {
  const char* what;
  std::string in;
  std::string out;
};

const std::string kReplacement = "\xEF\xBF\xBD";

class XmlTextTest : public testing::TestWithParam<XmlCase> {};

TEST_P(XmlTextTest, BecomesValidXml) { EXPECT_EQ(norvel::xmlText(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(
    Texts, XmlTextTest,
    testing::Values(XmlCase{"plain call", "UA3XYZ/P", "UA3XYZ/P"},
                    XmlCase{"markup", "<b>&'\"", "&lt;b&gt;&amp;&apos;&quot;"},
                    XmlCase{"Cyrillic and a four-byte emoji kept", "\xD0\x96 \xF0\x9F\x93\xBB", "\xD0\x96 \xF0\x9F\x93\xBB"},
                    XmlCase{"Latin-1 byte", "L\xF3" "dz", "L" + kReplacement + "dz"},
                    XmlCase{"encoded surrogate", "a\xED\xA0\x80z", "a" + kReplacement + kReplacement + kReplacement + "z"},
                    XmlCase{"overlong slash", "\xC0\xAF", kReplacement + kReplacement},
                    XmlCase{"past U+10FFFF", "\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
                    XmlCase{"cut short at the end", "ok\xE2\x82", "ok" + kReplacement},
                    XmlCase{"cut short before a letter", "\xF0\x9F\x93z", kReplacement + "z"},
                    XmlCase{"stray continuation bytes", "\x80\xBF", kReplacement + kReplacement},
                    XmlCase{"U+FFFE and U+FFFF left out", "a\xEF\xBF\xBE\xEF\xBF\xBFz", "az"},
                    XmlCase{"controls left out, tab and line ends kept", std::string("a\x01\x1F\x7F\tb\r\n", 8) + std::string(1, '\0') + "c",
                            "a\x7F\tb\r\nc"},
                    XmlCase{"U+FFFD itself kept", kReplacement, kReplacement}),
    [](const testing::TestParamInfo<XmlCase>& param) {
      std::string name;
      for (const char c : std::string(param.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
