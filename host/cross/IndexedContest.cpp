/*
 * Builds the column layout that matching searches. build numbers the QSOs log by log, turns calls
 * and exchanges into ids, checks that no call has two logs, sorts each log's slice and then counts
 * the logs naming each call. The lookups worked and onBand are binary searches, so they hold only
 * after that sort. The columns share one index: entry q of each describes the same QSO.
 */
#include "host/cross/IndexedContest.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "host/cross/ExchangeKey.h"
#include "text/Text.h"

namespace norvel::cross {

namespace {

void asciiUpperInto(std::string_view text, std::string& out) {
  out.assign(text);
  for (char& c : out) c = asciiUpper(c);
}

// Puts one log's QSOs in order: worked call, band, minute, then as the log wrote them.
void sortLog(IndexedContest& c, std::uint32_t log) {
  const std::uint32_t first = c.start[log], n = c.start[log + 1] - first;
  const auto& qsos = c.input[log].qsos;
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
    // The input place x ends the key, so no two QSOs tie and the unstable sort still gives one
    // fixed order.
    return std::tuple(c.workedCall[first + x], qsos[x].band, qsos[x].minute, x) <
           std::tuple(c.workedCall[first + y], qsos[y].band, qsos[y].minute, y);
  });
  std::vector<std::uint32_t> copy(n);
  // These columns were filled in input order, so each is permuted through a copy; writing in place
  // would overwrite values still to be moved.
  for (auto* column : {&c.workedCall, &c.sent, &c.received}) {
    std::copy_n(column->begin() + first, n, copy.begin());
    for (std::uint32_t k = 0; k < n; ++k) (*column)[first + k] = copy[order[k]];
  }
  for (std::uint32_t k = 0; k < n; ++k) {
    c.inputIndex[first + k] = order[k];
    c.minute[first + k] = qsos[order[k]].minute;
    c.band[first + k] = qsos[order[k]].band;
  }
}

}  // namespace

std::string IndexedContest::build(std::span<const LogInput> logs, const CrossOptions& options) {
  // Only a view is kept: the logs must outlive this object, since ref reads them later.
  input = logs;
  const std::uint32_t n = static_cast<std::uint32_t>(logs.size());
  start.assign(n + 1, 0);
  std::uint64_t all = 0;
  for (std::uint32_t log = 0; log < n; ++log) {
    // The sum is 64 bits wide so that it cannot wrap before the limit is checked.
    all += logs[log].qsos.size();
    // QSOs are numbered in 32 bits, kNoQso left for none.
    if (all >= kNoQso) return "more than " + std::to_string(kNoQso - 1) + " QSOs";
    start[log + 1] = static_cast<std::uint32_t>(all);
  }
  const std::uint32_t total = start[n];
  ownCall.assign(n, 0);
  workedCall.assign(total, 0);
  sent.assign(total, 0);
  received.assign(total, 0);
  inputIndex.assign(total, 0);
  minute.assign(total, 0);
  band.assign(total, 0);

  // Text 0 of a log is its own call and text k is the call of QSO k - 1: with start 10, text 3
  // goes to workedCall[12]. The emit order and the store rule must change together.
  calls.build(
      n, options.threads,
      [&](std::size_t log, std::string& scratch, auto emit) {
        asciiUpperInto(logs[log].call, scratch);
        emit(scratch);
        for (const auto& q : logs[log].qsos) {
          asciiUpperInto(logs[log].worked(q), scratch);
          emit(scratch);
        }
      },
      [&](std::size_t log, std::size_t k, std::uint32_t id) {
        (k == 0 ? ownCall[log] : workedCall[start[log] + k - 1]) = id;
      });
  const std::uint32_t report = options.exchange.reportWords;
  // Sent and received alternate, so text 5 is the received exchange of QSO 2. Both share one
  // numbering, which lets a received id be compared directly with a sent one.
  exchanges.build(
      n, options.threads,
      [&](std::size_t log, std::string& scratch, auto emit) {
        for (const auto& q : logs[log].qsos) {
          exchangeKey(logs[log].sent(q), report, scratch);
          emit(scratch);
          exchangeKey(logs[log].received(q), report, scratch);
          emit(scratch);
        }
      },
      [&](std::size_t log, std::size_t k, std::uint32_t id) {
        (k % 2 == 0 ? sent : received)[start[log] + k / 2] = id;
      });

  logOfCall.assign(calls.size(), kNoQso);
  for (std::uint32_t log = 0; log < n; ++log) {
    // Calls were put in capitals before numbering, so logs whose calls differ only in case collide
    // here too.
    std::uint32_t& holder = logOfCall[ownCall[log]];
    if (holder != kNoQso)
      return "two logs of " + std::string(calls.text(ownCall[log])) + " (files " + std::to_string(logs[holder].file) +
             " and " + std::to_string(logs[log].file) + ")";
    holder = log;
  }
  forEachItem(n, options.threads, [&](unsigned, std::size_t log) { sortLog(*this, static_cast<std::uint32_t>(log)); }, 1);
  logsNaming.assign(calls.size(), 0);
  // Counts only the first QSO of each run of one call, so a log adds one however often it worked
  // the call. This needs the sorted order.
  for (std::uint32_t log = 0; log < n; ++log)
    for (std::uint32_t q = start[log]; q < start[log + 1]; ++q)
      if (q == start[log] || workedCall[q] != workedCall[q - 1]) ++logsNaming[workedCall[q]];
  return {};
}

// Finds the last log starting at or before q. With starts 0, 3, 3, 5, QSO 3 belongs to log 2, and
// the empty log 1 is passed over.
std::uint32_t IndexedContest::logOf(std::uint32_t q) const {
  return static_cast<std::uint32_t>(std::upper_bound(start.begin(), start.end(), q) - start.begin() - 1);
}

Run IndexedContest::worked(std::uint32_t log, std::uint32_t call) const {
  const auto* base = workedCall.data();
  const auto [first, last] = std::equal_range(base + start[log], base + start[log + 1], call);
  return {static_cast<std::uint32_t>(first - base), static_cast<std::uint32_t>(last - base)};
}

// Bands ascend only within one call's run, so the call has to be narrowed down first.
Run IndexedContest::onBand(std::uint32_t log, std::uint32_t call, std::uint8_t b) const {
  const Run run = worked(log, call);
  const auto* base = band.data();
  const auto [first, last] = std::equal_range(base + run.first, base + run.last, b);
  return {static_cast<std::uint32_t>(first - base), static_cast<std::uint32_t>(last - base)};
}

}  // namespace norvel::cross
