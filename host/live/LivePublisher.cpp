/*
 * Turns the summary text of a run into snapshots for an online scoreboard and for a served page,
 * each sent only if the settings named an address for it. Each publish() reads the summary once
 * and feeds both from it. The page also carries a chart that is redrawn sparingly: publish() may
 * send the previous drawing and leave it marked stale, and idle(), called between changes, then
 * redraws it and sends the last page again.
 */
#include "host/live/LivePublisher.h"

#include "host/live/HostPort.h"
#include "host/os/Utf8Path.h"

namespace norvel::host {

LivePublisher::LivePublisher(const PostSettings& post, const std::string& serveAddress, const post::NoteSink& note)
    : contestName_(post.contestName) {
  if (!post.url.empty()) {
    post::PosterOptions posting;
    posting.url = post::parsePostUrl(post.url);
    // Read once, here; never repeated in a note or kept past the poster.
    posting.login = post.login.empty() ? post::loginFromEnvironment()
                                       : std::optional(post::loginFromFile(utf8Path(post.login)));
    posting.software = {"norvel-host", NORVEL_VERSION};
    posting.interval = post.interval;
    // An interval shorter than the poster's own first retry shortens that retry too, so a retry is
    // not set later than the next regular post.
    posting.firstRetry = std::min(posting.firstRetry, post.interval);
    poster_ = std::make_unique<post::ScorePoster>(std::move(posting), note);
  }
  if (!serveAddress.empty()) {
    const serve::ServeAddress address = serve::parseServeAddress(serveAddress);
    server_ = std::make_unique<serve::PageServer>(address);
    note("norvel-host: the score page is at http://" + urlHost(address.host) + ":" +
         std::to_string(server_->port()) + "/\n");
  }
}

void LivePublisher::publish(const std::string& summary, const follow::StationHeader& header,
                            serve::PlayedFigures figures, bool anew, const ChartSource& chart) {
  if (!online()) return;
  const std::optional<SummaryNumbers> numbers = readSummary(summary);
  const std::optional<SummaryTitle> title = summaryTitle(summary);
  // A summary without readable numbers or title changes nothing: scoreboard, page and stale mark
  // stay as the last good summary left them.
  if (!numbers || !title) return;
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const std::string contest = contestName_.empty() ? title->contest : contestName_;
  if (poster_) {
    post::ScoreSnapshot s;
    s.contest = contest;
    s.call = title->call;
    s.operators = header.operators.empty() ? title->call : header.operators;
    s.category = header.category;
    s.bands = numbers->bands;
    s.total = numbers->total;
    s.score = numbers->score;
    s.utcSeconds = now;
    poster_->update(std::move(s));
  }
  if (server_) {
    serve::PageSnapshot page;
    page.call = title->call;
    page.contest = contest;
    page.bands = numbers->bands;
    page.total = numbers->total;
    page.score = numbers->score;
    page.utcSeconds = now;
    page.played = std::move(figures);
    const auto clock = std::chrono::steady_clock::now();
    // Marked before the test, so that a chart skipped here is remembered for idle(). With QSOs at
    // 0.0, 0.3 and 0.6 s and a chart drawn at the first, the other two send that old chart, and
    // idle() redraws from 1.0 s on.
    chartStale_ = true;
    if (anew || clock - chartDrawn_ >= kChartEvery) drawChart(*title, chart, clock);
    page.chartSvg = chartSvg_;
    pageShown_ = page;
    server_->update(std::move(page));
  }
}

void LivePublisher::idle(const std::string& summary, const ChartSource& chart) {
  const auto clock = std::chrono::steady_clock::now();
  if (!server_ || !chartStale_ || clock - chartDrawn_ < kChartEvery || !pageShown_) return;
  const std::optional<SummaryTitle> title = summaryTitle(summary);
  if (!title) return;
  drawChart(*title, chart, clock);
  // Only the chart is replaced; the figures and the time stay those of the last publish().
  pageShown_->chartSvg = chartSvg_;
  server_->update(*pageShown_);
}

void LivePublisher::finish() {
  if (poster_) poster_->finish(kFinalPostWait);
}

void LivePublisher::drawChart(const SummaryTitle& title, const ChartSource& chart,
                              std::chrono::steady_clock::time_point clock) {
  // Drawn before the mark is cleared: if the source throws, the chart stays stale and a later call
  // tries again.
  chartSvg_ = chart(title);
  chartDrawn_ = clock;
  chartStale_ = false;
}

}  // namespace norvel::host
