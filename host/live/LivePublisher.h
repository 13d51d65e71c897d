// The live score published: posted to an online scoreboard and served as a page to the
// station's screens, each as often as it may be.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/live/StationHeader.h"
#include "host/live/post/ScorePoster.h"
#include "host/live/serve/PageServer.h"
#include "host/play/SummaryText.h"

namespace norvel::host {

struct PostSettings {
  std::string url;          // empty: no posting
  std::string login;        // empty: the login from the environment, if any
  std::string contestName;  // empty: the contest as the plug-in's summary names it
  // The scoreboards' limit, shortened by tests.
  std::chrono::milliseconds interval{std::chrono::minutes(1)};
};

class LivePublisher {
 public:
  // The chart of the QSOs as played, drawn only when the page shows it.
  using ChartSource = std::function<std::string(const SummaryTitle&)>;

  // Starts the poster and the page server the settings ask for; notes go to note.
  LivePublisher(const PostSettings& post, const std::string& serveAddress, const post::NoteSink& note);

  bool online() const { return poster_ || server_; }
  bool serving() const { return server_ != nullptr; }
  // The score as it stands: the summary read once, the chart drawn at most once a second (a
  // fast log pays for it once, not per QSO) unless the log was played anew.
  void publish(const std::string& summary, const follow::StationHeader& header, serve::PlayedFigures figures,
               bool anew, const ChartSource& chart);
  // Between the log's changes: a chart left behind by a fast burst of QSOs is drawn now.
  void idle(const std::string& summary, const ChartSource& chart);
  // The last score to the scoreboard once more, waited for at most a few seconds.
  void finish();

 private:
  void drawChart(const SummaryTitle& title, const ChartSource& chart, std::chrono::steady_clock::time_point clock);

  std::string contestName_;
  std::unique_ptr<post::ScorePoster> poster_;
  std::unique_ptr<serve::PageServer> server_;
  static constexpr std::chrono::seconds kFinalPostWait{10};
  static constexpr std::chrono::seconds kChartEvery{1};
  std::chrono::steady_clock::time_point chartDrawn_{};
  bool chartStale_ = false;
  std::string chartSvg_;
  std::optional<serve::PageSnapshot> pageShown_;
};

}  // namespace norvel::host
