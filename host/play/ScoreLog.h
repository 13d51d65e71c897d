// The one driver of a run's steps: the data files, the log read onto one list of QSOs, the
// own station, the list played through the plug-in, the run described. Every mode goes
// through it: the plain run, the report, the goal's log, the follower's summaries.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/log/Findings.h"
#include "host/log/LogRead.h"
#include "host/log/QsoList.h"
#include "host/log/country/DataFiles.h"
#include "host/play/ContestChecks.h"
#include "host/play/OwnStation.h"
#include "host/play/ScoringRun.h"

namespace norvel::host {

// How a log is scored: the settings of each step.
struct ScoreSettings {
  std::string logPath;
  std::string pluginPath;  // empty: the plug-in beside this program
  std::string workdir;     // empty: the state folder
  DataFileOptions data;
  StationOptions station;
  ContestPeriod period;  // none given: the log's busiest 24 hours, unless all
  bool all = false;  // play every QSO, not only those the contest counts
  bool strict = false;
  std::string submode;  // the PSK of a log of MODE PSK without SUBMODE (LogReadOptions)
  // The plug-in's report run; its file delivered to outputFile (empty: under its own name in
  // the current folder), with templateFile (empty: the state folder's) as the header.
  bool report = false;
  std::string templateFile, outputFile;
  // What the run must tell beyond the summary: the plug-in's answers on each QSO (asked as
  // the host asks while the operator logs), the exchange check among them, the QSOs'
  // findings and the check-partial file, the score at each clock hour's end.
  bool answers = false;
  bool askExchange = false;
  bool findings = false;
  bool hourScores = false;
};

struct ScoredLog {
  std::unique_ptr<QsoList> qsos;  // what played's QSOs point into
  RunResult played;               // the QSOs as played, in time order, with what the plug-in said
  Findings findings;              // the reader's, the mapping's and (with findings) the QSOs', in file order
  // Why the report could not go where asked (say, --output names a folder): said after the
  // summary, which stands all the same.
  std::optional<std::string> reportRefused;
  bool cabrillo = false;  // the log was a Cabrillo log: its findings name lines
  ContestPeriod period;   // the one scored: given, or found in the log
};

// The log read onto its list, the QSOs the contest counts in time order, the own station:
// what every play starts from.
struct ReadForPlay {
  std::unique_ptr<QsoList> qsos = std::make_unique<QsoList>();
  LogRead read;
  std::vector<std::uint32_t> order;
  ContestPeriod period;
  OwnStation own;
};

// The steps between the reading of r.read onto r.qsos and the play: the contest period (the
// settings', else the log's busiest day), the QSOs the contest counts in it (all of them with
// settings.all), their not-scored findings, the own station from station, the log and
// countries. Throws for a log of no QSO or none the contest counts.
void prepareForPlay(ReadForPlay& r, const ScoreSettings& settings, const StationOptions& station,
                    const CountryFile* countries);

// What the plug-in is asked for in a run of these settings: the answers where shown, the
// score only at each clock hour's end and only where the rates, the chart or the goal show it.
PlayOptions playOptions(const ScoreSettings& settings);

// The log the settings name, scored from its file. Notes for standard error (a data file not
// found, where the report went) are added to notes. Throws what the reading and loading throw.
ScoredLog scoreLog(const ScoreSettings& settings, std::string& notes);

// The runs a run's figures come from beside it: a report run asks for no score between its
// QSOs (each result writes the report), so there the hour scores come from the same log
// played again without the report; and the goal's log (last time's, goalFile), scored with
// the same own station and data files in a scratch folder.
struct FigureRuns {
  std::optional<ScoredLog> plain, goal;
  const RunResult& of(const RunResult& run) const { return plain ? plain->played : run; }
};
FigureRuns scoreFigureRuns(const ScoreSettings& run, const std::string& goalFile);

}  // namespace norvel::host
