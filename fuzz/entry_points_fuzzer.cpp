// Drives the built plug-in through its exported entry points with a call sequence decoded
// from the input (texts that are null, empty, alike or arbitrary bytes; odd dates and
// frequencies; now and then report mode), and after every call holds its answers against
// HostModel. The same adds and removes also go to a store of the core's own, whose order
// and uniqueness are read directly; a report must list that store's QSOs in that order.
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>
#include <fcntl.h>
#include <unistd.h>

#include "fuzz/Fault.h"
#include "fuzz/HostModel.h"
#include "fuzz/SummaryCheck.h"
#include "loader/ProgramFolder.h"
#include "tests/reliability/EntryPointArgs.h"
#include "report/CabrilloWriter.h"
#include "report/HeaderSetup.h"
#include "store/QsoStore.h"
#include "tests/support/FileBytes.h"

namespace {

using norvel::testing::CheckArgList;
using norvel::testing::QsoArgList;
using norvel::testing::ResetArgList;
namespace fz = norvel::fuzz;

[[noreturn]] void fail(const std::string& what) { fz::fail("entry points", what); }

void require(bool holds, const char* what) {
  if (!holds) fail(what);
}

// The plug-in beside this program, loaded before the first input so that its coverage counts.
const norvel::StatsEntryPoints& plugin() {
  static norvel::PluginLibrary library(norvel::pluginBesideProgram());
  return library.api();
}

// Pools of texts that meet each other (case twins, bands with one key), so that the
// arbitrary bytes are not the only source of duplicates.
const std::vector<const char*> kCalls = {"DL1ABC", "dl1abc", "W1AW", "UA3XYZ", ""};
const std::vector<const char*> kBands = {"20", "40", "160", "7", "07", "20M", "20m", "3.5", ""};
const std::vector<const char*> kCountries = {"DL", "UA", "W", ""};
const std::vector<const char*> kContinents = {"EU", "NA", ""};
const std::vector<const char*> kExchanges = {"001", "0599", "599", "12a", "1234", "12345"};

class Decoder {
 public:
  Decoder(const std::uint8_t* data, std::size_t size) : in_(data, size) {}
  bool more() { return in_.remaining_bytes() > 0; }
  template <class T>
  T pick(T lo, T hi) { return in_.ConsumeIntegralInRange<T>(lo, hi); }

  const char* text(const std::vector<const char*>& pool) {
    switch (pick(0, 5)) {
      case 0: return nullptr;
      case 1: return "";
      case 2: case 3: return pool[pick<std::size_t>(0, pool.size() - 1)];
      default: return keep(in_.ConsumeRandomLengthString(40));
    }
  }

  COleDateTime* date() {
    static const double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      -1.25, 45343.6146, -657434.0, -657435.0, 2958465.99999, 2958466.0,
                                      std::numeric_limits<double>::max()};
    switch (pick(0, 3)) {
      case 0: return nullptr;
      case 1: dates_.push_back({kSpecial[pick<std::size_t>(0, std::size(kSpecial) - 1)], 0}); break;
      default: dates_.push_back({in_.ConsumeFloatingPoint<double>(), 0}); break;
    }
    if (in_.ConsumeBool()) dates_.back().status = in_.ConsumeIntegral<std::int32_t>();
    return &dates_.back();
  }

  unsigned frequency() {
    switch (pick(0, 2)) {
      case 0: return 0u;
      case 1: return 4294967295u;
      default: return in_.ConsumeIntegral<unsigned>();
    }
  }

  int number() { return in_.ConsumeIntegral<int>(); }

  // The positions the plug-in does not read all get one odd value: null, empty or bytes.
  template <class List>
  void fillUnread(List& args, std::initializer_list<std::size_t> texts) {
    const char* filler = text({"not read"});
    for (std::size_t p : texts) args.text[p] = filler;
  }

 private:
  const char* keep(std::string s) { return texts_.emplace_back(std::move(s)).c_str(); }

  FuzzedDataProvider in_;
  std::deque<std::string> texts_;
  std::deque<COleDateTime> dates_;
};

std::string str(const char* p) { return p ? p : ""; }

fz::YearShown yearShown(const COleDateTime* start) {
  if (!start || start->status != kOleDateValid || !std::isfinite(start->dayCount)) return fz::YearShown::None;
  // Day counts of 0100-01-01 and 9999-12-31; at the very edges rounding decides.
  if (start->dayCount > -657434.0 && start->dayCount < 2958465.0) return fz::YearShown::FourDigits;
  if (start->dayCount < -657436.0 || start->dayCount > 2958467.0) return fz::YearShown::None;
  return fz::YearShown::Either;
}

class Session {
 public:
  void reset(Decoder& in) {
    ResetArgList args(nullptr);
    in.fillUnread(args, ResetArgList::kTexts);
    args.text[ResetArgList::kOwnCall] = in.text(kCalls);
    args.text[ResetArgList::kOwnCountry] = in.text(kCountries);
    args.text[ResetArgList::kOwnContinent] = in.text(kContinents);
    args.date[ResetArgList::kStart] = in.date();
    args.date[ResetArgList::kEnd] = in.date();
    // Report runs write files and so are slow: one in eight. An input that has run out
    // reads as zeros, which must mean no report.
    if (in.pick(0, 7) == 7) args.number[ResetArgList::kReportMode] = in.pick(0, 1) ? 1 : in.number();
    require(args.call(plugin()) == 1, "ResetStats0 answers 1");
    model_.reset(str(args.text[ResetArgList::kOwnCall]), str(args.text[ResetArgList::kOwnCountry]),
                 str(args.text[ResetArgList::kOwnContinent]), args.number[ResetArgList::kReportMode]);
    year_ = yearShown(args.date[ResetArgList::kStart]);
    mirror_.clear();
  }

  void addOrRemove(Decoder& in, bool adding) {
    QsoArgList args(nullptr);
    in.fillUnread(args, QsoArgList::kTexts);
    for (std::size_t p : QsoArgList::kDates) args.date[p] = in.date();
    args.text[QsoArgList::kCall] = in.text(kCalls);
    args.text[QsoArgList::kBand] = in.text(kBands);
    args.text[QsoArgList::kCountry] = in.text(kCountries);
    args.text[QsoArgList::kContinent] = in.text(kContinents);
    args.text[QsoArgList::kMode] = in.text({"BPSK31", "BPSK63", "BPSK125", "RTTY"});
    args.text[QsoArgList::kSentReport] = in.text({"599"});
    args.text[QsoArgList::kRcvdReport] = in.text({"599"});
    args.text[QsoArgList::kSentExchange] = in.text(kExchanges);
    args.text[QsoArgList::kRcvdExchange] = in.text(kExchanges);
    const unsigned hertz = in.frequency();
    args.number[QsoArgList::kFrequency] = static_cast<int>(hertz);
    const auto& api = plugin();
    require(args.call(adding ? api.AddData0 : api.RemoveData0) == 1, "AddData0 and RemoveData0 answer 1");

    const std::string call = str(args.text[QsoArgList::kCall]), band = str(args.text[QsoArgList::kBand]);
    if (adding) {
      norvel::CQsoRecord r;
      r.call = call;
      r.band = band;
      r.country = str(args.text[QsoArgList::kCountry]);
      r.continent = str(args.text[QsoArgList::kContinent]);
      r.mode = str(args.text[QsoArgList::kMode]);
      r.sentReport = str(args.text[QsoArgList::kSentReport]);
      r.rcvdReport = str(args.text[QsoArgList::kRcvdReport]);
      r.sentExchange = str(args.text[QsoArgList::kSentExchange]);
      r.rcvdExchange = str(args.text[QsoArgList::kRcvdExchange]);
      r.frequencyKHz = norvel::kiloHertz(hertz);
      const COleDateTime* time = args.date[QsoArgList::kTime];
      r.time = time ? *time : norvel::kNullDate;
      model_.store.add(r);
      mirror_.add(std::move(r));
    } else {
      model_.store.remove(call, band);
      mirror_.remove(call, band);
    }
    checkMirror();
  }

  void checkCall(Decoder& in) {
    CheckArgList args;
    in.fillUnread(args, CheckArgList::kTexts);
    args.text[CheckArgList::kCall] = in.text(kCalls);
    args.text[CheckArgList::kCountry] = in.text(kCountries);
    args.text[CheckArgList::kBand] = in.text(kBands);
    args.text[CheckArgList::kComparisonBand] = in.text(kBands);
    const int expected = model_.checkCall(str(args.text[CheckArgList::kCall]), str(args.text[CheckArgList::kCountry]),
                                          args.text[CheckArgList::kBand], args.text[CheckArgList::kComparisonBand]);
    if (args.call(plugin()) != expected) fail("CheckCall0 answers " + std::to_string(expected));
  }

  void exchange(Decoder& in) {
    const char* exchange = in.text(kExchanges);
    const char* other = in.text({"599"});
    const int answer = plugin().IsValidExchg0(exchange, other, other, other, in.number(), 0, 0);
    require(answer == (fz::HostModel::validExchange(str(exchange)) ? 1 : 0), "IsValidExchg0");
    require(plugin().GetExchgCount0(other, other, other) == 1, "GetExchgCount0 answers 1");
  }

  void result(Decoder& in) {
    const bool reporting = model_.reportMode != 0;
    if (reporting) removeReports();
    int status = 0;
    const bool withPointer = in.pick(0, 3) != 0;
    const char* text = plugin().GetResult0(withPointer ? &status : nullptr);
    require(text != nullptr, "GetResult0 returns a text");
    require(!withPointer || status == -1, "GetResult0 writes -1");
    const std::string fault = fz::summaryFault(text, model_, year_, !reporting && !model_.store.records.empty());
    if (!fault.empty()) fail("summary: " + fault + "\n" + text);
    if (reporting) checkReport();
  }

  void setName(Decoder& in) {
    const int index = in.pick(0, 1) ? in.pick(-1, 1) : in.number();
    require(std::string(plugin().GetSetName(index)) == (index == 0 ? "NORVEL PSK125" : ""), "GetSetName");
    require(plugin().GetNumberOfSets() == 1, "GetNumberOfSets answers 1");
  }

 private:
  static void removeReports() {
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      if (entry.path().extension() == ".cbr") std::filesystem::remove_all(entry.path());
    }
  }

  // The report names the own call and lists every stored QSO once, in order of first addition.
  void checkReport() const {
    const std::string name = norvel::reportFileBase(model_.ownCall) + ".cbr";
    require(std::filesystem::is_regular_file(name), "the report is written under the own call's name");
    const std::string report = norvel::testing::fileBytes(name);
    // The own call is a one-line field of the header: it is printed as the header keeps it.
    const std::string ownCall = norvel::oneLineField(model_.ownCall);
    require(report.rfind("START-OF-LOG: 2.0\r\nCALLSIGN: " + ownCall + "\r\n", 0) == 0, "report header");
    std::string lines;
    for (const norvel::QsoView q : mirror_.qsos) lines += norvel::qsoLine(q, ownCall);
    lines += "END-OF-LOG:\r\n";
    require(report.size() >= lines.size() && report.compare(report.size() - lines.size(), lines.size(), lines) == 0,
            "the report's QSO lines are the store's, in order");
  }

  // The core's store holds what the model holds, in the same order, each (call, band) once.
  void checkMirror() const {
    const auto& records = model_.store.records;
    require(mirror_.qsos.size() == records.size(), "store size");
    for (std::size_t i = 0; i < records.size(); ++i) {
      const norvel::CQsoRecord& q = records[i];
      require(mirror_.qsos[i].call == q.call && mirror_.qsos[i].band == q.band, "store order of first addition");
      const auto found = mirror_.qsos.find(q.call, q.band);
      require(found && found->call.data() == mirror_.qsos[i].call.data(), "store index finds each (call, band) once");
      require(mirror_.qsos.hasCountryOnBand(q.band, q.country), "store index of countries per band");
    }
    require(mirror_.bands.texts() == model_.store.bands, "band list in order of first appearance");
  }

  fz::HostModel model_;
  fz::YearShown year_ = fz::YearShown::None;
  norvel::CQsoStore mirror_;
};

// The plug-in writes its files relative to the working folder, so each input runs in a
// scratch folder; between inputs the fuzzer's own folder is back for its corpus paths.
class ScratchFolder {
 public:
  ScratchFolder() {
    // In memory where there is such a file system: the settings file is synced on every write.
    if (!mkdtemp(path_)) {
      std::snprintf(path_, sizeof path_, "/tmp/norvel-fuzz-XXXXXX");
      if (!mkdtemp(path_)) fail("no scratch folder");
    }
    if ((scratch_ = open(path_, O_RDONLY | O_DIRECTORY)) < 0 || (home_ = open(".", O_RDONLY | O_DIRECTORY)) < 0) {
      fail("no scratch folder");
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  void enter() const { require(fchdir(scratch_) == 0, "scratch folder"); }
  void leave() const { require(fchdir(home_) == 0, "working folder"); }

 private:
  char path_[32] = "/dev/shm/norvel-fuzz-XXXXXX";
  int scratch_ = -1, home_ = -1;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The header dialog of a report run reads a terminal; with none it counts as not shown.
  if (!std::freopen("/dev/null", "r", stdin)) fail("no /dev/null");
  fz::keepFaultChannel();
  plugin();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFolder scratch;
  static Session session;
  scratch.enter();
  Decoder in(data, size);
  session.reset(in);
  for (int calls = 0; in.more() && calls < 200; ++calls) {
    switch (in.pick(0, 9)) {
      case 0: session.reset(in); break;
      case 1: case 2: case 3: session.addOrRemove(in, true); break;
      case 4: session.addOrRemove(in, false); break;
      case 5: case 6: session.checkCall(in); break;
      case 7: session.exchange(in); break;
      case 8: session.result(in); break;
      default: session.setName(in); break;
    }
  }
  session.result(in);
  scratch.leave();
  return 0;
}
