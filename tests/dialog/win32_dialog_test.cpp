// The header dialog, the report message and the setup message of the real Stats.dll, used
// as an operator would: the test plays the host on its main thread, while an operator thread
// finds each window, reads what it shows, types into it and presses its buttons. The layout
// is the template's (res/Stats.rc); what is checked here is what no template shows: what the
// code fills in, where the focus starts and where Tab leads, whose window the dialog is,
// and what OK and Cancel store.
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "WindowShot.h"
#include "loader/HostCalls.h"
#include "tests/report/CabrilloLines.h"
#include "res/resource.h"
#include "tests/support/FileBytes.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/PluginPath.h"

namespace norvel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDialogCaption = "NORVEL WW DX CONTEST";

std::string windowText(HWND window) {
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string className(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

DWORD style(HWND window) { return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)); }

struct DialogSearch {
  const char* caption;
  HWND found;
};

bool isOurDialog(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId() && className(window) == "#32770" && IsWindowVisible(window);
}

BOOL CALLBACK matchDialog(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<DialogSearch*>(param);
  if (isOurDialog(window) && windowText(window) == search.caption) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

// A dialog under another caption would keep the host's call waiting for ever.
BOOL CALLBACK closeDialog(HWND window, LPARAM) {
  if (isOurDialog(window)) {
    ADD_FAILURE() << "closing an unexpected window \"" << windowText(window) << "\"";
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  }
  return TRUE;
}

// True once done() holds; false if it still does not after longer than a loaded machine takes.
bool eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Sleep(10);
  }
  return true;
}

// A visible dialog of this process with this caption, or null if none comes.
HWND waitForDialog(const char* caption) {
  DialogSearch search{caption, nullptr};
  eventually([&] {
    EnumWindows(matchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  });
  return search.found;
}

// Runs the operator's part on its own thread while the host's call blocks in the modal
// window; whatever the part did, the window is closed so that the host's call returns.
class Operator {
 public:
  Operator(const char* caption, std::function<void(HWND)> part)
      : thread_([caption, part = std::move(part)] {
          HWND window = waitForDialog(caption);
          if (!window) {
            ADD_FAILURE() << "no window \"" << caption << "\" appeared";
            EnumWindows(closeDialog, 0);
            return;
          }
          part(window);
          if (IsWindow(window)) PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        }) {}
  ~Operator() { thread_.join(); }

 private:
  std::thread thread_;
};

DWORD hostThread = 0;

HWND focusedControl() {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(hostThread, &info);
  return info.hwndFocus;
}

// Real key strokes, through the system's input queue into the focused window.
void press(WORD virtualKey) {
  INPUT keys[2] = {};
  for (INPUT& key : keys) {
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = virtualKey;
  }
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, keys, sizeof(INPUT));
}

void type(const std::string& text) {
  for (const char c : text) {
    INPUT keys[2] = {};
    for (INPUT& key : keys) {
      key.type = INPUT_KEYBOARD;
      key.ki.wScan = static_cast<unsigned char>(c);
      key.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    keys[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
  }
}

void click(HWND dialog, int button) { PostMessageA(GetDlgItem(dialog, button), BM_CLICK, 0, 0); }

const std::set<std::string> kCategories = {"SOAB-HP 24", "SOAB-LP 24", "SOAB-HP 12", "SOAB-LP 12", "SO-HP 10",
                                           "SO-HP 15",   "SO-HP 20",   "SO-HP 40",   "SO-HP 80",   "SO-LP 10",
                                           "SO-LP 15",   "SO-LP 20",   "SO-LP 40",   "SO-LP 80",   "MO"};

std::vector<std::string> listedCategories(HWND combo) {
  std::vector<std::string> listed;
  const auto count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::string text(static_cast<std::size_t>(SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0)), '\0');
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    listed.push_back(text);
  }
  return listed;
}

struct Shown {
  int id;
  const char* text;
};

void checkTexts(HWND dialog, const std::vector<Shown>& texts) {
  for (const Shown& s : texts) {
    EXPECT_EQ(windowText(GetDlgItem(dialog, s.id)), s.text) << "control " << s.id;
  }
}

// What the dialog opens with, from the station saved before the run.
const std::vector<Shown> kOpeningTexts = {
    {IDC_CONTEST, "NORVEL WW DX CONTEST"}, {IDC_CALLSIGN, "UA3XYZ"},  {IDC_CLAIMED, "123"},
    {IDC_CATEGORY, "SOAB-HP 24"},          {IDC_NAME, "Ivan"},        {IDC_ADDRESS, "Old St 5\r\nVillage"},
    {IDC_OPERATORS, "UA3XYZ"},             {IDC_CLUB, "Old Club"},    {IDC_SOAPBOX, "Last year\r\n73"},
    {IDC_EMAIL, "old@example.org"}};

void checkOpening(HWND dialog) {
  checkTexts(dialog, kOpeningTexts);
  HWND combo = GetDlgItem(dialog, IDC_CATEGORY);
  const auto listed = listedCategories(combo);
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), kCategories);
  EXPECT_EQ(listed.size(), kCategories.size());
  for (std::size_t i = 1; i < listed.size(); ++i) {
    EXPECT_LE(lstrcmpiA(listed[i - 1].c_str(), listed[i].c_str()), 0) << "shown sorted";
  }
  const auto selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  ASSERT_NE(selected, CB_ERR) << "the category is picked from the list";
  EXPECT_EQ(listed.at(static_cast<std::size_t>(selected)), "SOAB-HP 24");
  EXPECT_EQ(focusedControl(), GetDlgItem(dialog, IDC_SOAPBOX)) << "the focus starts in SOAPBOX";
}

struct Message {
  std::string text;
  HICON icon = nullptr;
  HWND owner = nullptr;
  std::vector<std::string> buttons;
};

Message readMessage(HWND box) {
  Message m;
  m.owner = GetWindow(box, GW_OWNER);
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (className(child) == "Button") m.buttons.push_back(windowText(child));
    if (className(child) != "Static") continue;
    if ((style(child) & SS_TYPEMASK) == SS_ICON) {
      m.icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    } else if (!windowText(child).empty()) {
      m.text = windowText(child);
    }
  }
  return m;
}

namespace settings {

const fs::path kFile = fs::path("Plugins") / "TOLKA.ini";

// The station as an earlier run saved it, with a category and contest of its own.
const std::string kSaved =
    "[Settings]\r\nOperators=UA3XYZ\r\nName=Ivan\r\nAddress=Old St 5<CR><LF>Village\r\nClaimed=123\r\n"
    "Category=MO\r\nContest=OTHER CONTEST\r\nEmail=old@example.org\r\nClub=Old Club\r\n"
    "SoapBox=Last year<CR><LF>73\r\n";

void save(const std::string& text) {
  fs::remove_all("Plugins");
  fs::create_directory("Plugins");
  std::ofstream(kFile, std::ios::binary) << text;
}

// The key=value lines of the file, whatever its line ends.
std::map<std::string, std::string> values() {
  std::map<std::string, std::string> found;
  std::istringstream in(testing::fileBytes(kFile));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto equals = line.find('=');
    if (equals != std::string::npos) found[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return found;
}

}  // namespace settings

LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

class HeaderDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    hostThread = GetCurrentThreadId();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = hostWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "NorvelTestHost";
    RegisterClassA(&windowClass);
    host = CreateWindowExA(0, "NorvelTestHost", "Logging host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 640, 560,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(host);
    SetForegroundWindow(host);
    SetActiveWindow(host);
    plugin = std::make_unique<PluginLibrary>(testing::pluginPath());
    for (const char* name : {"UA3XYZ.cbr", "cabrillo.ini"}) fs::remove_all(name);
    settings::save(settings::kSaved);
  }
  void TearDown() override {
    plugin.reset();
    DestroyWindow(host);
  }

  const StatsEntryPoints& api() const { return plugin->api(); }

  int startReport(std::function<void(HWND)> operatorPart) {
    Operator op(kDialogCaption, std::move(operatorPart));
    return host::resetStats(api(), {1, "UA3XYZ", &start, &end, "UA", "EU"});
  }

  void addQsos() {
    host::QsoCall q;
    q.time = &start;
    q.mode = "BPSK31";
    q.sentReport = q.rcvdReport = "599";
    q.sentExchange = "001";
    q.rcvdExchange = "002";
    q.call = "DL1ABC";
    q.frequencyHz = 14070150;
    q.country = "DL";
    q.continent = "EU";
    q.band = "20";
    host::addData(api(), q);
    q.call = "W1AW";
    q.frequencyHz = 7040000;
    q.rcvdExchange = "100";
    q.country = "K";
    q.continent = "NA";
    q.band = "40";
    host::addData(api(), q);
  }

  // GetResult0 with the operator reading and closing the message it shows.
  Message finishReport() {
    Message seen;
    {
      Operator op("Output", [&](HWND box) {
        seen = readMessage(box);
        click(box, IDOK);
      });
      host::getResult(api());
    }
    return seen;
  }

  void expectReport(const char* expected) {
    EXPECT_EQ(testing::goldenDifference("dialog", expected, testing::fileBytes("UA3XYZ.cbr")), "");
  }

  HWND host = nullptr;
  std::unique_ptr<PluginLibrary> plugin;
  COleDateTime start{45343.614583333333, kOleDateValid};  // 2024-02-21 14:45
  COleDateTime end{45344.614583333333, kOleDateValid};
};

TEST_F(HeaderDialog, OkKeepsWhatTheOperatorTypedAndTheReportNamesItsFile) {
  EXPECT_EQ(startReport([&](HWND dialog) {
              EXPECT_EQ(GetWindow(dialog, GW_OWNER), host) << "owned by the host's active window";
              checkOpening(dialog);
              // Each key stroke is waited for where it shows, so that none is still on its
              // way when the next look or the click comes.
              type("Good fun");
              press(VK_RETURN);
              type("Thanks");
              HWND soapbox = GetDlgItem(dialog, 1001);
              eventually([&] { return !IsWindow(dialog) || windowText(soapbox) == "Good fun\r\nThanks"; });
              EXPECT_TRUE(IsWindow(dialog)) << "Enter in SOAPBOX does not close the dialog";
              EXPECT_EQ(windowText(soapbox), "Good fun\r\nThanks");
              press(VK_TAB);
              EXPECT_TRUE(eventually([&] { return focusedControl() != soapbox; })) << "Tab leaves SOAPBOX";
              HWND focus = focusedControl();
              HWND category = GetDlgItem(dialog, 1013);
              EXPECT_TRUE(focus == category || GetParent(focus) == category) << "Tab goes from SOAPBOX to CATEGORY";
              type("SO-LP 20");
              EXPECT_TRUE(eventually([&] { return windowText(category) == "SO-LP 20"; })) << windowText(category);
              SetDlgItemTextA(dialog, 1010, "UA3XYZ/P");
              SetDlgItemTextA(dialog, 1008, "999999");
              SetDlgItemTextA(dialog, 1009, "MY CONTEST");
              SetDlgItemTextA(dialog, 1007, "Ivan Petrov");
              SetDlgItemTextA(dialog, 1002, "Main St 1\r\nTown");
              SetDlgItemTextA(dialog, 1006, "UA3XYZ UA3ABC");
              SetDlgItemTextA(dialog, 1005, "Russian Contest Club");
              SetDlgItemTextA(dialog, 1004, "ua3xyz@example.org");
              click(dialog, IDOK);
            }),
            1);
  addQsos();
  const Message said = finishReport();
  EXPECT_EQ(said.text, "File produced: UA3XYZ.cbr");
  EXPECT_EQ(said.icon, LoadIconA(nullptr, IDI_INFORMATION));
  EXPECT_EQ(said.owner, host);
  EXPECT_EQ(said.buttons, std::vector<std::string>{"OK"});
  expectReport("typed-in-dialog.cbr");
  EXPECT_EQ(settings::values(), (std::map<std::string, std::string>{{"Operators", "UA3XYZ UA3ABC"},
                                                                    {"Name", "Ivan Petrov"},
                                                                    {"Address", "Main St 1<CR><LF>Town"},
                                                                    {"Claimed", "8"},
                                                                    {"Category", "SO-LP 20"},
                                                                    {"Contest", "MY CONTEST"},
                                                                    {"Email", "ua3xyz@example.org"},
                                                                    {"Club", "Russian Contest Club"},
                                                                    {"SoapBox", "Good fun<CR><LF>Thanks"}}));

  // The next run opens with what was saved, but with this contest and the usual category.
  startReport([&](HWND dialog) {
    checkTexts(dialog, {{1009, "NORVEL WW DX CONTEST"}, {1010, "UA3XYZ"}, {1008, "8"}, {1013, "SOAB-HP 24"},
                        {1007, "Ivan Petrov"}, {1002, "Main St 1\r\nTown"}, {1006, "UA3XYZ UA3ABC"},
                        {1005, "Russian Contest Club"}, {1001, "Good fun\r\nThanks"},
                        {1004, "ua3xyz@example.org"}});
    click(dialog, IDCANCEL);
  });
}

// The picture beside the README: the dialog as an operator first sees it, with the station
// that earlier runs saved, and the contest, category and claim that the plug-in puts in.
TEST_F(HeaderDialog, OpensWithTheStationSavedLastTime) {
  settings::save(
      "[Settings]\r\nOperators=UA3XYZ UA3ABC\r\nName=Ivan Petrov\r\n"
      "Address=ul. Sadovaya 12, kv. 5<CR><LF>Tver 170100, Russia\r\nClaimed=958\r\nCategory=SOAB-HP 24\r\n"
      "Contest=NORVEL WW DX CONTEST\r\nEmail=ua3xyz@example.org\r\nClub=Upper Volga Contest Group\r\n"
      "SoapBox=Good openings on 15 m<CR><LF>73 to all\r\n");
  startReport([&](HWND dialog) {
    checkTexts(dialog, {{1009, "NORVEL WW DX CONTEST"}, {1010, "UA3XYZ"}, {1008, "958"}, {1013, "SOAB-HP 24"},
                        {1007, "Ivan Petrov"}, {1002, "ul. Sadovaya 12, kv. 5\r\nTver 170100, Russia"},
                        {1006, "UA3XYZ UA3ABC"}, {1005, "Upper Volga Contest Group"},
                        {1001, "Good openings on 15 m\r\n73 to all"}, {1004, "ua3xyz@example.org"}});
    if (const char* shot = std::getenv("NORVEL_DIALOG_SHOT")) {
      RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
      // For the picture alone, which no check reads: the drawing on its way to the screen.
      Sleep(200);
      EXPECT_TRUE(testing::saveWindowShot(dialog, shot)) << shot;
    }
    click(dialog, IDCANCEL);
  });
}

TEST_F(HeaderDialog, CancelLeavesTheSettingsAndPrintsTheSavedHeader) {
  EXPECT_EQ(startReport([&](HWND dialog) {
              SetDlgItemTextA(dialog, 1007, "typed, then cancelled");
              click(dialog, IDCANCEL);
            }),
            1);
  EXPECT_EQ(testing::fileBytes(settings::kFile), settings::kSaved);
  addQsos();
  EXPECT_EQ(finishReport().text, "File produced: UA3XYZ.cbr");
  expectReport("cancelled.cbr");
}

TEST_F(HeaderDialog, AReportThatCannotBeWrittenIsSaidToBeSo) {
  fs::create_directory("UA3XYZ.cbr");
  startReport([&](HWND dialog) { click(dialog, IDOK); });
  addQsos();
  const Message said = finishReport();
  EXPECT_EQ(said.text, "File not produced: UA3XYZ.cbr");
  EXPECT_EQ(said.icon, LoadIconA(nullptr, IDI_ERROR));
  EXPECT_TRUE(fs::is_directory("UA3XYZ.cbr"));
}

// The host's setup button: a box that says there is nothing to set up, owned by the host,
// with no icon and one button, under the caption Windows gives a box that names none.
TEST_F(HeaderDialog, SetupSaysThereIsNothingToSetUp) {
  Message said;
  {
    Operator op("Error", [&](HWND box) {
      said = readMessage(box);
      click(box, IDOK);
    });
    api().SetupSet0();
  }
  EXPECT_EQ(said.text, "No additional setup for this plugin");
  EXPECT_EQ(said.icon, nullptr);
  EXPECT_EQ(said.owner, host);
  EXPECT_EQ(said.buttons, std::vector<std::string>{"OK"});
}

struct PastedBreak {
  const char* what;
  std::string bytes;
};
void PrintTo(const PastedBreak& c, std::ostream* os) { *os << c.what; }

constexpr const char* kFakeQso = "QSO: 14070 PS 2024-02-21 1445 FAKE          599 001    W1AW          599 002";

class PastedIntoTheDialog : public HeaderDialog, public ::testing::WithParamInterface<PastedBreak> {
 protected:
  std::string pasted(const std::string& text) const { return text + GetParam().bytes + kFakeQso; }
};

// Every field gets a text with a line break pasted into it, ahead of a line that would pass
// for a QSO (a NUL ends the text on its way into the control); the report must not show
// that line, and OK must save each one-line field as the report prints it.
TEST_P(PastedIntoTheDialog, StartsNoLineOfTheReportAndIsSavedAsPrinted) {
  startReport([&](HWND dialog) {
    for (const auto& [id, typed] : std::vector<std::pair<int, const char*>>{{IDC_CONTEST, "MY CONTEST"},
                                                                          {IDC_CALLSIGN, "UA3XYZ"},
                                                                          {IDC_CATEGORY, "SO-LP 20"},
                                                                          {IDC_NAME, "Ivan"},
                                                                          {IDC_ADDRESS, "Flat 2"},
                                                                          {IDC_OPERATORS, "UA3ABC"},
                                                                          {IDC_CLUB, "RRC"},
                                                                          {IDC_SOAPBOX, "Good fun"},
                                                                          {IDC_EMAIL, "ivan@example.org"}}) {
      SetDlgItemTextA(dialog, id, pasted(typed).c_str());
    }
    click(dialog, IDOK);
  });
  addQsos();
  ASSERT_EQ(finishReport().text, "File produced: UA3XYZ.cbr");
  const std::string report = testing::fileBytes("UA3XYZ.cbr");
  EXPECT_EQ(testing::splitFault(report, 2), "") << report;
  const auto saved = settings::values();
  for (const auto& [key, tag, typed] : std::vector<std::tuple<const char*, const char*, const char*>>{
           {"Name", "NAME: ", "Ivan"},
           {"Operators", "OPERATORS: ", "UA3ABC"},
           {"Club", "CLUB: ", "RRC"},
           {"Email", "EMAIL: ", "ivan@example.org"},
           {"Category", "CATEGORY: ", "SO-LP 20"}}) {
    const auto value = saved.find(key);
    ASSERT_NE(value, saved.end()) << key << " is saved";
    EXPECT_EQ(value->second.rfind(typed, 0), 0u) << key << ": " << value->second;
    EXPECT_NE(report.find("\r\n" + std::string(tag) + value->second + "\r\n"), std::string::npos)
        << key << "\n" << report;
  }
}

INSTANTIATE_TEST_SUITE_P(Breaks, PastedIntoTheDialog,
                         ::testing::Values(PastedBreak{"bare_CR", "\r"}, PastedBreak{"bare_LF", "\n"},
                                           PastedBreak{"CR_LF", "\r\n"}, PastedBreak{"NUL", std::string(1, '\0')}),
                         [](const auto& row) { return std::string(row.param.what); });

}  // namespace
}  // namespace norvel
