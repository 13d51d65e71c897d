#include "host/play/EntrantScore.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

#include "host/log/LogRead.h"
#include "host/os/ScratchFolder.h"
#include "host/os/StateFolder.h"
#include "host/os/TextFile.h"
#include "host/os/Utf8Path.h"
#include "loader/HostCalls.h"
#include "loader/PluginLibrary.h"

namespace norvel::host {

struct EntrantScoring::Loaded {
  ScoreSettings settings;
  std::optional<CountryFile> countries;
  ScratchFolder scratch;
  std::optional<WorkingFolder> inScratch;
  std::optional<PluginLibrary> plugin;
};

namespace {

struct ScoringError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The plug-in's numbers of one play of these QSOs, from its reset with the own station.
SummaryNumbers played(const StatsEntryPoints& api, const OwnStation& own, const QsoList& qsos,
                      const std::vector<std::uint32_t>& order) {
  RunResult run = describe(qsos, order, playList(api, own, qsos, order, {.ask = false}), false);
  if (const auto lost = lossNote(run)) throw ScoringError(*lost);
  auto numbers = readSummary(run.summary);
  if (!numbers) throw ScoringError("the plug-in's summary has no score");
  return std::move(*numbers);
}

}  // namespace

EntrantScoring::EntrantScoring(const ScoreSettings& settings, std::string& notes) : loaded_(std::make_unique<Loaded>()) {
  loaded_->settings = settings;
  loaded_->countries = loadCountryFile(settings.data, notes);
  // Named from where the run started, before the plug-in moves into its scratch folder.
  const std::string plugin = utf8Text(pluginPath(settings.pluginPath));
  loaded_->inScratch.emplace(loaded_->scratch.path());
  loaded_->plugin.emplace(plugin);
}

EntrantScoring::~EntrantScoring() = default;

EntrantScoring::Prepared EntrantScoring::prepare(const EntrantJob& job) {
  Prepared p;
  try {
    const ScoreSettings& s = loaded_->settings;
    const std::string bytes = readWholeFile(job.path);
    if (bytes.size() != job.size || fileFingerprint(bytes) != job.fingerprint)
      throw ScoringError("the file changed after it was read for the check");
    const CountryFile* countries = loaded_->countries ? &*loaded_->countries : nullptr;
    p.read.read = readLog(bytes, {.strict = s.strict, .anyContest = true, .countries = countries}, *p.read.qsos);
    if (p.read.qsos->size() != job.qsos) throw ScoringError("the log reads otherwise than it did for the check");
    StationOptions station;
    station.call = job.call;
    prepareForPlay(p.read, s, station, countries);
    // What was read for the findings of a plain run is not wanted here.
    p.read.read = LogRead();
    p.score.whole = played(loaded_->plugin->api(), p.read.own, *p.read.qsos, p.read.order);
  } catch (const std::bad_alloc&) {
    p.score.error = "not enough memory to score it";
  } catch (const std::exception& e) {
    p.score.error = e.what();
  }
  return p;
}

EntrantScore EntrantScoring::finish(Prepared&& p, std::string_view kept) {
  EntrantScore score = std::move(p.score);
  if (!score.error.empty()) return score;
  try {
    if (kept.size() != p.read.qsos->size()) throw ScoringError("the check kept QSOs the log does not have");
    std::vector<std::uint32_t> checked;
    for (const std::uint32_t at : p.read.order)
      if (kept[at] == '1') checked.push_back(at);
    const auto keptCount = static_cast<std::size_t>(std::count(kept.begin(), kept.end(), '1'));
    score.notCounted = static_cast<std::uint32_t>(keptCount - checked.size());
    score.checked = played(loaded_->plugin->api(), p.read.own, *p.read.qsos, checked);
  } catch (const std::bad_alloc&) {
    score.error = "not enough memory to score it";
  } catch (const std::exception& e) {
    score.error = e.what();
  }
  return score;
}

long long penaltyPoints(const SummaryNumbers& checked, std::uint32_t penalized, unsigned penalty) {
  if (checked.total.qsos <= 0) return 0;
  return std::llround(static_cast<double>(penalty) * penalized * checked.total.points / checked.total.qsos);
}

std::string pluginContest(const std::string& plugin) {
  const std::string path = utf8Text(pluginPath(plugin));
  ScratchFolder scratch;
  WorkingFolder inScratch(scratch.path());
  PluginLibrary library(path);
  // The summary names its contest and year whatever it holds; the year needs a start.
  OwnStation nobody;
  nobody.call = "N0CALL";
  nobody.start = nobody.end = hostDate(2000, 1, 1, 0, 0, 0);
  resetPlugin(library.api(), nobody, false);
  const auto title = summaryTitle(getResult(library.api()));
  if (!title || title->contest.empty()) throw std::runtime_error("the plug-in " + path + " names no contest in its summary");
  return title->contest;
}

}  // namespace norvel::host
