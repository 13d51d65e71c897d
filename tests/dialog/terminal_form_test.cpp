// The native build's header dialog: the form driven by scripted lines, and the terminal
// check on a real pseudo-terminal and on a pipe.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix/IniSettings.h"
#include "platform/posix/TerminalDialog.h"
#include "plugin/HostPlatform.h"
#include "plugin/StatsState.h"
#include "tests/report/CabrilloLines.h"
#include "tests/support/GermanQso.h"
#include "report/HeaderSetup.h"
#include "report/StationSettings.h"
#include "tests/support/CaseName.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/FileBytes.h"

namespace norvel {
namespace {

HeaderDialogFields loaded() {
  HeaderDialogFields f;
  f.callsign = "UA3XYZ";
  f.claimed = "123";
  f.club = "RRC";
  f.category = "SOAB-HP 24";
  f.contest = "NORVEL WW DX CONTEST";
  f.email = "ua3xyz@example.org";
  f.name = "Ivan";
  f.operators = "UA3XYZ";
  f.soapbox = "Fun\r\n73";
  f.address = "Main St 1\r\nTown";
  return f;
}

// Every field, in the order of exchange with the Windows dialog, for comparing and printing.
auto values(const HeaderDialogFields& f) {
  return std::make_tuple(f.callsign, f.claimed, f.club, f.category, f.contest, f.email, f.name, f.operators,
                         f.soapbox, f.address);
}

struct FormCase {
  const char* what;
  std::vector<std::string> lines;  // what the operator types, field by field
  bool confirmed;
  HeaderDialogFields (*expected)();
};
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.what; }

// Lines for CONTEST CALLSIGN CLAIMED CATEGORY NAME ADDRESS... OPERATORS CLUB SOAPBOX... E-MAIL.
const std::vector<std::string> kKeepAll(10, "");

std::vector<std::string> keepAllThen(std::string answer) {
  auto lines = kKeepAll;
  lines.push_back(std::move(answer));
  return lines;
}

class HeaderFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(HeaderFormTest, EditsTheFieldsInTheDialogsOrder) {
  const FormCase& c = GetParam();
  std::size_t next = 0;
  std::string screen;
  const FormIo io{[&]() -> std::optional<std::string> {
                    if (next == c.lines.size()) return std::nullopt;
                    return c.lines[next++];
                  },
                  [&](std::string_view text) { screen += text; }};
  HeaderDialogFields fields = loaded();
  EXPECT_EQ(runHeaderForm(fields, headerDialogOffer(), io), c.confirmed) << screen;
  EXPECT_EQ(values(fields), values(c.expected()));
}

HeaderDialogFields typedOver() {
  HeaderDialogFields f;
  f.contest = "MY CONTEST";
  f.callsign = "UA3XYZ/P";
  f.claimed = "999";
  f.category = "SO-LP 20";
  f.name = "Ivan Petrov";
  f.address = "Flat 2\r\nMain St 1\r\nTown";
  f.operators = "UA3XYZ UA3ABC";
  f.club = "Russian Contest Club";
  f.soapbox = "Good fun";
  f.email = "ivan@example.org";
  return f;
}
HeaderDialogFields emptied() {
  HeaderDialogFields f = loaded();
  f.club.clear();
  f.address.clear();
  f.soapbox.clear();
  return f;
}
HeaderDialogFields withCategory(const char* category) {
  HeaderDialogFields f = loaded();
  f.category = category;
  return f;
}
HeaderDialogFields categoryThird() { return withCategory("SO-HP 15"); }
HeaderDialogFields categoryFirst() { return withCategory("MO"); }
HeaderDialogFields categoryTyped() { return withCategory("SO-LP 20 ASSISTED"); }
HeaderDialogFields categoryUnlisted() { return withCategory("16"); }

std::vector<std::string> withCategoryAnswer(const char* answer) {
  auto lines = keepAllThen("ok");
  lines[3] = answer;
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HeaderFormTest,
    ::testing::Values(
        FormCase{"Enter keeps every value", keepAllThen(""), true, loaded},
        FormCase{"typed values replace them",
                 {"MY CONTEST", "UA3XYZ/P", "999", "SO-LP 20", "Ivan Petrov", "Flat 2", "Main St 1", "Town", "",
                  "UA3XYZ UA3ABC", "Russian Contest Club", "Good fun", "", "ivan@example.org", "OK"},
                 true, typedOver},
        FormCase{"dash empties a value", {"", "", "", "", "", "-", "", "-", "-", "", "o"}, true, emptied},
        FormCase{"category by its number in the sorted list", withCategoryAnswer("3"), true, categoryThird},
        FormCase{"first listed category", withCategoryAnswer("1"), true, categoryFirst},
        FormCase{"category typed as text", withCategoryAnswer("SO-LP 20 ASSISTED"), true, categoryTyped},
        FormCase{"number past the list is taken as typed", withCategoryAnswer("16"), true, categoryUnlisted},
        FormCase{"cancel keeps the fields", keepAllThen("Cancel"), false, loaded},
        FormCase{"edits then cancel keep the fields", {"X", "Y", "", "", "", "", "", "", "", "", "c"}, false, loaded},
        FormCase{"other answers are asked again", {"", "", "", "", "", "", "", "", "", "", "maybe", "ok"}, true,
                 loaded},
        FormCase{"end of input is a cancel", {"MY CONTEST", "UA3XYZ/P"}, false, loaded},
        FormCase{"end of input inside several lines", {"", "", "", "", "", "Flat 2"}, false, loaded}),
    testing::ByWhat());

TEST(HeaderForm, ShowsEachValueAndTheCategories) {
  std::string screen;
  std::size_t next = 0;
  const auto lines = keepAllThen("");
  const FormIo io{[&] { return std::optional<std::string>(lines[next++]); },
                  [&](std::string_view text) { screen += text; }};
  HeaderDialogFields fields = loaded();
  runHeaderForm(fields, headerDialogOffer(), io);
  std::size_t at = 0;
  for (const char* shown : {"CONTEST [NORVEL WW DX CONTEST]: ", "CALLSIGN [UA3XYZ]: ", "CLAIMED (shown, not kept: the report claims the score the plug-in computes) [123]: ",
                            "  1 MO\n", "  3 SO-HP 15\n", "  15 SOAB-LP 24\n", "CATEGORY [SOAB-HP 24]: ",
                            "NAME [Ivan]: ", "  | Main St 1\n  | Town\n", "OPERATORS [UA3XYZ]: ", "CLUB [RRC]: ",
                            "  | Fun\n  | 73\n", "E-MAIL [ua3xyz@example.org]: ", "OK or Cancel [OK]: "}) {
    const auto found = screen.find(shown, at);
    ASSERT_NE(found, std::string::npos) << "'" << shown << "' after byte " << at << " of:\n" << screen;
    at = found;
  }
}

class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
  ~Pipe() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  int readEnd() const { return fds_[0]; }
  int writeEnd() const { return fds_[1]; }

 private:
  int fds_[2] = {-1, -1};
};

TEST(TerminalDialog, AnswersOnATerminal) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  const std::string typed = "\nUA3XYZ/P\n\n\n\n\n\n\n\n\nok\n";
  ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));

  Pipe screen;  // the prompts, kept apart from the echo of what was typed
  HeaderDialogFields fields = loaded();
  EXPECT_TRUE(TerminalDialog(headerDialogOffer(), terminal, screen.writeEnd()).edit(fields));
  EXPECT_EQ(fields.callsign, "UA3XYZ/P");
  EXPECT_EQ(fields.contest, "NORVEL WW DX CONTEST");
  char shown[64] = {};
  ASSERT_GT(::read(screen.readEnd(), shown, sizeof shown - 1), 0);
  EXPECT_EQ(std::string(shown).rfind("NORVEL WW DX CONTEST\n", 0), 0u) << shown;
  ::close(terminal);
  ::close(master);
}

TEST(TerminalDialog, WithoutATerminalItCannotBeShown) {
  Pipe input;
  const std::string typed = "ok\n";
  ASSERT_EQ(::write(input.writeEnd(), typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  HeaderDialogFields fields = loaded();
  fields.callsign = "unchanged";
  EXPECT_FALSE(TerminalDialog(headerDialogOffer(), input.readEnd(), input.writeEnd()).edit(fields));
  EXPECT_EQ(fields.callsign, "unchanged");
  char left = 0;
  EXPECT_EQ(::read(input.readEnd(), &left, 1), 1) << "nothing is read from the pipe";
}

// The form as the header dialog of a report run, answering with scripted lines.
class ScriptedForm final : public HeaderDialog {
 public:
  explicit ScriptedForm(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  bool edit(HeaderDialogFields& fields) override {
    std::size_t next = 0;
    const FormIo io{[&]() -> std::optional<std::string> {
                      if (next == lines_.size()) return std::nullopt;
                      return lines_[next++];
                    },
                    [](std::string_view) {}};
    return runHeaderForm(fields, headerDialogOffer(), io);
  }

 private:
  std::vector<std::string> lines_;
};

struct PastedBreak {
  const char* what;
  std::string bytes;
};
void PrintTo(const PastedBreak& c, std::ostream* os) { *os << c.what; }

constexpr const char* kFakeQso = "QSO: 14070 PS 2024-02-21 1445 FAKE          599 001    W1AW          599 002";

class PastedIntoTheForm : public ::testing::TestWithParam<PastedBreak> {
 protected:
  std::string pasted(const std::string& text) const { return text + GetParam().bytes + kFakeQso; }
};

// Every field of the form gets a text with a line break (or a NUL) pasted into it, ahead
// of a line that would pass for a QSO; the report of the run must not show that line, and
// OK must save each one-line field as the report prints it.
TEST_P(PastedIntoTheForm, StartsNoLineOfTheReportAndIsSavedAsPrinted) {
  namespace fs = std::filesystem;
  fs::remove_all("Plugins");
  fs::remove_all("cabrillo.ini");
  fs::remove_all("UA3XYZ.cbr");
  IniSettings settings(fs::absolute("Plugins/TOLKA.ini"), station::kSection);
  ScriptedForm form({pasted("MY CONTEST"), pasted("UA3XYZ"), "", pasted("SO-LP 20"), pasted("Ivan"),
                     pasted("Flat 2"), "", pasted("UA3ABC"), pasted("RRC"), pasted("Good fun"), "",
                     pasted("ivan@example.org"), "ok"});
  testing::RecordedMessages messages;
  Platform platform{settings, form, messages};
  StatsState state(platform);
  testing::reportOfTheGermanQso(state);
  ASSERT_FALSE(messages.shown.empty());
  ASSERT_EQ(messages.shown.back().text, "File produced: UA3XYZ.cbr");

  const std::string report = testing::fileBytes("UA3XYZ.cbr");
  EXPECT_EQ(testing::splitFault(report, 1), "") << report;
  const std::vector<std::tuple<const char*, const char*, const char*>> fields = {
      {station::kName, "NAME: ", "Ivan"},
      {station::kOperators, "OPERATORS: ", "UA3ABC"},
      {station::kClub, "CLUB: ", "RRC"},
      {station::kEmail, "EMAIL: ", "ivan@example.org"},
      {station::kCategory, "CATEGORY: ", "SO-LP 20"},
      {station::kContest, nullptr, "MY CONTEST"}};
  for (const auto& [key, tag, typed] : fields) {
    const std::string saved = settings.read(key, "(not saved)");
    EXPECT_EQ(saved, oneLineField(pasted(typed))) << key;
    if (tag) {
      EXPECT_NE(report.find("\r\n" + std::string(tag) + saved + "\r\n"), std::string::npos) << key << "\n" << report;
    }
  }
  EXPECT_NE(report.find("\r\nCALLSIGN: " + oneLineField(pasted("UA3XYZ")) + "\r\n"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Breaks, PastedIntoTheForm,
                         ::testing::Values(PastedBreak{"bare CR", "\r"}, PastedBreak{"bare LF", "\n"},
                                           PastedBreak{"CR LF", "\r\n"}, PastedBreak{"NUL", std::string(1, '\0')}),
                         testing::ByWhat());

}  // namespace
}  // namespace norvel
