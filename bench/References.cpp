#include "bench/References.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "store/OleDate.h"

namespace norvel::bench {

void copyInto(PlainRecord& r, const host::QsoCall& q) {
  r.call = q.call;
  r.country = q.country;
  r.continent = q.continent;
  r.band = q.band;
  r.mode = q.mode;
  r.rcvdReport = q.rcvdReport;
  r.sentReport = q.sentReport;
  r.rcvdExchange = q.rcvdExchange;
  r.sentExchange = q.sentExchange;
  r.frequencyKHz = static_cast<std::int32_t>(q.frequencyHz / 1000u);
  r.time = *q.time;
}

PlainRecord recordOf(const host::QsoCall& q) {
  PlainRecord r;
  copyInto(r, q);
  return r;
}

int FloorRescore::run(const GeneratedLog& log) {
  records_.clear();  // keeps its capacity, as a store reused from run to run would
  // Built in place: not even a move between building a record and keeping it.
  for (const auto& q : log.calls()) copyInto(records_.emplace_back(), q);
  const std::string ownCountry = GeneratedLog::kOwn.country, ownContinent = GeneratedLog::kOwn.continent;
  int total = 0;
  for (const auto& r : records_) {
    if (r.call.empty()) continue;
    total += r.country == ownCountry ? 1 : r.continent == ownContinent ? 2 : 4;
  }
  return total;
}

InlineKeyTable::Key InlineKeyTable::keyOf(const char* first, const char* second) {
  Key key{};
  char* bytes = reinterpret_cast<char*>(key.data());
  const std::size_t a = std::min(std::strlen(first), kKeyBytes / 2 - 1);
  std::memcpy(bytes, first, a);
  const std::size_t b = std::min(std::strlen(second), kKeyBytes - a - 2);
  std::memcpy(bytes + a + 1, second, b);
  return key;
}

namespace {

bool same(const InlineKeyTable::Key& a, const InlineKeyTable::Key& b) {
  return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2])) == 0;
}

}  // namespace

InlineKeyTable::InlineKeyTable(std::size_t expected) {
  std::size_t size = 16;
  while (size < 2 * expected) size *= 2;
  slots_.resize(size);
  mask_ = size - 1;
}

std::size_t InlineKeyTable::home(const Key& key) const {
  // A multiply per word, the high bits folded down.
  std::uint64_t h = 0;
  for (std::uint64_t word : key) h = (h ^ word) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(h ^ (h >> 29)) & mask_;
}

int& InlineKeyTable::at(const Key& key) {
  std::size_t i = home(key);
  while (slots_[i].used && !same(slots_[i].key, key)) i = (i + 1) & mask_;
  Slot& s = slots_[i];
  if (!s.used) {
    s.used = true;
    s.key = key;
  }
  return s.value;
}

void InlineKeyTable::clear() { std::fill(slots_.begin(), slots_.end(), Slot{}); }

int InlineKeyTable::find(const Key& key) const {
  for (std::size_t i = home(key);; i = (i + 1) & mask_) {
    const Slot& s = slots_[i];
    if (!s.used) return -1;
    if (same(s.key, key)) return s.value;
  }
}

InlineCallCheck::InlineCallCheck(const GeneratedLog& log) : qsos_(log.stored().size()), countries_(4096) {
  for (std::size_t i : log.stored()) {
    const LoggedQso& q = log.qso(i);
    qsos_.at(InlineKeyTable::keyOf(q.call.c_str(), q.band.c_str())) = 1;
    ++countries_.at(InlineKeyTable::keyOf(q.band.c_str(), q.country.c_str()));
  }
}

int InlineCallCheck::check(const host::CheckCallArgs& p) const {
  if (qsos_.find(InlineKeyTable::keyOf(p.call, p.band)) > 0) return 0;
  return countries_.find(InlineKeyTable::keyOf(p.band, p.country)) > 0 ? 1 : 2;
}

namespace {

template <std::size_t N>
void copyFixed(char (&to)[N], const char* from) {
  const std::size_t n = strnlen(from, N - 1);
  std::memcpy(to, from, n);
  to[n] = '\0';
}

}  // namespace

CopyIndexFloor::CopyIndexFloor(std::size_t qsoCount) : records_(qsoCount), keys_(qsoCount) {}

std::size_t CopyIndexFloor::run(const GeneratedLog& log) {
  keys_.clear();
  std::size_t kept = 0;
  for (const auto& q : log.calls()) {
    FixedRecord& r = records_[kept];
    copyFixed(r.call, q.call);
    copyFixed(r.country, q.country);
    copyFixed(r.continent, q.continent);
    copyFixed(r.band, q.band);
    copyFixed(r.mode, q.mode);
    copyFixed(r.rcvdReport, q.rcvdReport);
    copyFixed(r.sentReport, q.sentReport);
    copyFixed(r.rcvdExchange, q.rcvdExchange);
    copyFixed(r.sentExchange, q.sentExchange);
    r.frequencyKHz = static_cast<std::int32_t>(q.frequencyHz / 1000u);
    r.time = *q.time;
    int& seen = keys_.at(InlineKeyTable::keyOf(q.call, q.band));
    if (seen == 0) {
      seen = 1;
      ++kept;
    }
  }
  return kept;
}

namespace {

const char* modeCode(const std::string& mode) {
  if (mode == "BPSK31") return "PS";
  if (mode == "BPSK63") return "PM";
  return mode == "BPSK125" ? "PO" : "??";
}

}  // namespace

std::size_t formatQsoLines(const std::vector<PlainRecord>& records, const char* ownCall) {
  char line[256];
  std::size_t bytes = 0;
  for (const PlainRecord& q : records) {
    const auto t = toCivilTime(q.time);
    if (!t) continue;
    const int n = std::snprintf(line, sizeof line, "QSO: %5i %2s %04d-%02d-%02d %02d%02d %-13s %-3s %-6s %-13s %-3s %s\r\n",
                                static_cast<int>(q.frequencyKHz), modeCode(q.mode), t->year, t->month, t->day, t->hour, t->minute,
                                ownCall, q.sentReport.c_str(), q.sentExchange.c_str(), q.call.c_str(),
                                q.rcvdReport.c_str(), q.rcvdExchange.c_str());
    if (n > 0) bytes += static_cast<std::size_t>(n);
  }
  return bytes;
}

bool writeRaw(const std::string& name, const std::string& bytes) {
  std::FILE* out = std::fopen(name.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

std::string scoredPart(const std::string& summary) {
  const std::string heads = "Band\tQSOs\tPoints\tDXCC\r\n";
  const auto from = summary.find(heads);
  if (from == std::string::npos) return {};
  const auto scoreLine = summary.find("Score = ", from);
  const auto end = scoreLine == std::string::npos ? std::string::npos : summary.find("\r\n", scoreLine);
  return end == std::string::npos ? std::string() : summary.substr(from, end + 2 - from);
}

}  // namespace norvel::bench
