// The score chart drawn as SVG text, in units of a viewBox kChartWidth wide.
#include "host/show/ScoreChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "text/Quantity.h"
#include "text/XmlText.h"

namespace norvel::host::chart {

namespace {

constexpr UtcSeconds kHour = 3600, kDay = 24 * kHour;
constexpr int kTitleSize = 34;
// Bold capitals are wider than the digits kCharWidth allows for.
constexpr double kTitleCharWidth = 0.68;
// Sizes are in viewBox units. chartLayout reserves room with these and the drawing functions place
// things with the same ones, so both follow a change here.
constexpr double kSideMargin = 20, kTickGap = 10, kLabelGap = 8, kPlotHeight = 420;
constexpr double kTitleLine = 42, kLegendRow = 44, kLegendBox = 26, kLabelRow = 38;
constexpr double kWidestBar = 72;
constexpr std::string_view kFont = "font-family=\"sans-serif\"";
constexpr std::string_view kBreakShade = "#000000";
constexpr std::string_view kBreakOpacity = "0.08";
constexpr std::string_view kAxisColour = "#555555";
constexpr std::string_view kLabelColour = "fill=\"#444444\"";
constexpr std::string_view kNameColour = "fill=\"#222222\"";
// An axis of hours while its bars stay a few units wide; beyond, an axis of days, broken only
// at gaps of a week or more. The axis breaks never take more than half the plot.
constexpr std::size_t kMostHourSlots = 8 * 24;
// The real plot width is known only after the tick labels are measured, and those depend on the
// slots of the axis. This assumed width lets the axis be chosen first.
constexpr double kNominalPlotWidth = 720;
constexpr std::size_t kMostAxisBreaks = static_cast<std::size_t>(kNominalPlotWidth / 2 / kAxisBreakWidth);
constexpr UtcSeconds kShortestDayGap = 7 * kDay;

// At most one decimal, and none when it is zero: 12.34 gives "12.3" and 12.04 gives "12". A tiny
// negative value prints as "-0.0", which would leave "-0", so that is turned into "0".
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string printed = text;
  if (printed.ends_with(".0")) printed.resize(printed.size() - 2);
  if (printed == "-0") printed = "0";
  return printed;
}

// A round step (1, 2 or 5 times a power of ten) that divides the axis into at most five.
long long axisStep(long long top) {
  // Tries 1, 2, 5, 10, 20, 50 and so on until five steps reach top. For 37 the steps 1, 2 and 5
  // reach only 5, 10 and 25, while 10 reaches 50, so the step is 10.
  long long step = 1;
  while (true) {
    for (long long factor : {1, 2, 5})
      if (step * factor * 5 >= top) return step * factor;
    step *= 10;
  }
}

// Rounds top up to a whole number of steps: 958 has the step 200 and gives 1000. Anything below 1
// counts as 1, so the axis is never 0 high and scoreY can divide by it. The result has the same
// step as top, so calling axisStep on it again gives ticks that end exactly at the axis maximum.
long long axisMax(long long top) {
  const long long step = axisStep(std::max(top, 1LL));
  return (std::max(top, 1LL) + step - 1) / step * step;
}

// A score's tick, short enough to leave the plot its width: "25k", "1.5M".
std::string tickText(long long value) {
  // A value is shortened only where nothing is lost: 1500000 is "1.5M", but 1250000 is no multiple
  // of 100000 and becomes "1250k". Below 10000 the digits stay as they are.
  if (value >= 1000000 && value % 100000 == 0) return number(static_cast<double>(value) / 1e6) + "M";
  if (value >= 10000 && value % 1000 == 0) return std::to_string(value / 1000) + "k";
  return std::to_string(value);
}

// The content is escaped here, so callers pass plain text. The extra attributes go in as they
// stand and must already be valid markup.
std::string text(double x, double y, std::string_view anchor, int size, std::string_view content,
                 std::string_view extra = "") {
  return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + std::string(anchor) +
         "\" font-size=\"" + std::to_string(size) + "\" " + std::string(extra) + ">" + xmlText(content) +
         "</text>\n";
}

std::string rect(double x, double y, double w, double h, std::string_view fill, std::string_view extra = "") {
  return "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(w) + "\" height=\"" + number(h) +
         "\" fill=\"" + std::string(fill) + "\" " + std::string(extra) + "/>\n";
}

std::string line(double x1, double y1, double x2, double y2, std::string_view stroke, double width,
                 std::string_view extra = "") {
  return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) + "\" y2=\"" + number(y2) +
         "\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"" + number(width) + "\"" +
         (extra.empty() ? "" : " " + std::string(extra)) + "/>\n";
}

// Rounds down for negative times too, where the plain remainder would round towards zero: -1 with
// a unit of 3600 gives -3600, not 0.
UtcSeconds floorTo(UtcSeconds t, UtcSeconds unit) { return t - ((t % unit) + unit) % unit; }

// --- The time axis ---

// The slots from the first QSO's to the last's, in runs apart at the gaps (in time order).
TimeAxis slotsOf(const rates::RateReport& report, UtcSeconds unit, std::vector<rates::Break> gaps) {
  TimeAxis axis;
  axis.unit = unit;
  // The row and the score live outside the lambda, so each run goes on where the one before
  // stopped. This needs report.hours and the gaps in time order.
  auto row = report.hours.begin();
  long long score = 0;
  const auto run = [&](UtcSeconds from, UtcSeconds to) {
    for (UtcSeconds start = floorTo(from, unit); start <= floorTo(to, unit); start += unit) {
      // The last value is the number of gaps passed so far. It is right only because each gap is
      // added after the run before it and before the run after it.
      TimeSlot slot{start, std::vector<int>(report.bands.size()), 0, 0, axis.gaps.size()};
      // Takes in the hour rows that start before the slot ends: one row for an hour slot, up to 24
      // for a day slot. Rows from a gap are passed over here as well, at the first slot after it;
      // they can still move the score on but are not counted as QSOs of the slot.
      for (; row != report.hours.end() && row->start < start + unit; ++row) {
        score = row->scoreAtEnd;
        if (row->start < start) continue;  // an empty hour of a gap
        for (std::size_t band = 0; band < row->perBand.size(); ++band) slot.perBand[band] += row->perBand[band];
        slot.qsos += row->qsos;
      }
      // Set even when no row fell in the slot, so an empty slot carries the last score and the
      // line stays level.
      slot.scoreAtEnd = score;
      axis.slots.push_back(std::move(slot));
    }
  };
  UtcSeconds from = *report.first;
  for (const rates::Break& gap : gaps) {
    run(from, gap.from);
    axis.gaps.push_back(gap);
    from = gap.to;
  }
  run(from, *report.last);
  return axis;
}

// Counts the slots slotsOf would make, without making them, so the two must agree. Both ends of a
// run count: 12:07 to 14:30 covers the hours 12, 13 and 14, which is a difference of 2 plus 1.
std::size_t slotCount(const rates::RateReport& report, UtcSeconds unit, const std::vector<rates::Break>& gaps) {
  std::size_t count = 0;
  UtcSeconds from = *report.first;
  for (const rates::Break& gap : gaps) {
    count += static_cast<std::size_t>((floorTo(gap.from, unit) - floorTo(from, unit)) / unit + 1);
    from = gap.to;
  }
  return count + static_cast<std::size_t>((floorTo(*report.last, unit) - floorTo(from, unit)) / unit + 1);
}

}  // namespace

TimeAxis timeAxis(const rates::RateReport& report) {
  // Without a first and last QSO there is no axis. The helpers read both without a test, so this
  // check has to come before them.
  if (!report.first || !report.last) return {};
  std::vector<rates::Break> overADay;
  for (const rates::Break& gap : report.breaks)
    if (gap.to - gap.from > kDay) overADay.push_back(gap);
  // Hours are used only if every gap of more than a day can have its break and the remaining slots
  // are at most 192. If either limit is passed, the axis is made of days.
  if (overADay.size() <= kMostAxisBreaks && slotCount(report, kHour, overADay) <= kMostHourSlots)
    return slotsOf(report, kHour, overADay);
  // On an axis of days a gap of less than a week is its own empty days; the longest gaps
  // are broken, as many as the plot has room for.
  std::vector<rates::Break> weekLong;
  // Compares whole days, so the test is on the empty days between. From the 1st to the 9th is 8
  // days apart with seven empty days, and is broken; from the 1st to the 8th leaves six, which
  // stay as empty slots.
  for (const rates::Break& gap : overADay)
    if (floorTo(gap.to, kDay) - floorTo(gap.from, kDay) > kShortestDayGap) weekLong.push_back(gap);
  // Longest first, so that cutting the list keeps the longest gaps. Among equally long ones the
  // earlier are kept, as the sort is stable.
  std::stable_sort(weekLong.begin(), weekLong.end(),
                   [](const rates::Break& a, const rates::Break& b) { return a.to - a.from > b.to - b.from; });
  if (weekLong.size() > kMostAxisBreaks) weekLong.resize(kMostAxisBreaks);
  // Back into time order, which slotsOf relies on.
  std::sort(weekLong.begin(), weekLong.end(), [](const rates::Break& a, const rates::Break& b) { return a.from < b.from; });
  return slotsOf(report, kDay, weekLong);
}

double ChartLayout::slotWidth() const {
  // The axis breaks have a fixed width and the slots share what is left: 720 units without breaks
  // give 24 slots 30 each. An empty axis counts as one slot, which avoids dividing by zero.
  const double room = plotRight - plotLeft - kAxisBreakWidth * static_cast<double>(axis.gaps.size());
  return room / static_cast<double>(std::max<std::size_t>(axis.slots.size(), 1));
}

double ChartLayout::slotLeft(std::size_t slot) const {
  // The index one past the last slot is allowed. It counts all the gaps and so gives the right
  // edge of the plot.
  const std::size_t breaks = slot < axis.slots.size() ? axis.slots[slot].breaksBefore : axis.gaps.size();
  return plotLeft + slotWidth() * static_cast<double>(slot) + kAxisBreakWidth * static_cast<double>(breaks);
}

// A slot of 30 gives a bar of 21.6. The limits keep a bar visible on a crowded axis and stop one
// from filling the plot when there are only a few slots.
double ChartLayout::barWidth() const { return std::clamp(slotWidth() * 0.72, 1.0, kWidestBar); }

// SVG's y grows downwards, so a score of 0 lies on plotBottom and the axis maximum on plotTop.
double ChartLayout::scoreY(double score) const {
  return plotBottom - (plotBottom - plotTop) * score / static_cast<double>(scoreAxisMax);
}

// Turns a time into a place on the broken axis. Times before the first slot are held at the plot's
// left edge and times after the last slot at its right end, so nothing placed by this leaves the
// plot sideways.
double xOf(const ChartLayout& layout, UtcSeconds t) {
  const std::vector<TimeSlot>& slots = layout.axis.slots;
  const UtcSeconds unit = layout.axis.unit;
  if (slots.empty() || t <= slots.front().start) return layout.plotLeft;
  // The last slot that starts at or before t. Stepping back by one is allowed because t is later
  // than the first slot's start here.
  const std::size_t in = static_cast<std::size_t>(
      std::upper_bound(slots.begin(), slots.end(), t, [](UtcSeconds at, const TimeSlot& s) { return at < s.start; }) -
      slots.begin() - 1);
  const double end = layout.slotLeft(in) + layout.slotWidth();
  if (t < slots[in].start + unit)
    return layout.slotLeft(in) + layout.slotWidth() * static_cast<double>(t - slots[in].start) / static_cast<double>(unit);
  if (in + 1 == slots.size()) return end;
  // In the axis break before the next slot, by the time into the gap.
  const double into = static_cast<double>(t - slots[in].start - unit) /
                      static_cast<double>(slots[in + 1].start - slots[in].start - unit);
  return end + (layout.slotLeft(in + 1) - end) * into;
}

// An estimate from the number of bytes and an average character width, as no font is measured. The
// layout and the label placing both use it, so they agree on what fits.
double labelWidth(std::string_view label, int size) { return static_cast<double>(label.size()) * size * kCharWidth; }

std::vector<std::string> bandColours(const rates::RateReport& report) {
  // Matched to kContestBands by position. The assertion catches a different count but not a
  // different order, so a band added or moved there needs the same change here.
  static constexpr std::string_view contest[] = {"#0072B2", "#56B4E9", "#009E73", "#E69F00", "#D55E00", "#CC79A7"};
  static_assert(std::size(contest) == std::size(kContestBands));
  std::vector<std::string> colours;
  for (const std::string& band : report.bands) {
    const auto known = std::find(std::begin(kContestBands), std::end(kContestBands), band);
    colours.emplace_back(known != std::end(kContestBands) ? contest[known - std::begin(kContestBands)]
                                                                 : kOtherBandsColour);
  }
  return colours;
}

namespace {

// --- The title and the legend, above the plot ---

std::string headingOf(const ChartTitle& title) {
  // The parts that are missing are left out: with no call and no contest name, 2024 gives "Contest
  // 2024".
  std::string heading = title.call.empty() ? std::string() : title.call + " \u2013 ";
  heading += title.contest.empty() ? std::string("Contest") : title.contest;
  if (title.year > 0) heading += " " + std::to_string(title.year);
  return heading;
}

std::string figuresOf(const rates::RateReport& report) {
  return "score " + std::to_string(report.finalScore) + ", " + quantity(report.qsos, "QSO");
}

std::string titleText(const rates::RateReport& report, const ChartTitle& title) {
  return headingOf(title) + ": " + figuresOf(report);
}

// The title on one line if it fits, else the heading in words that fit and the figures below.
std::vector<std::string> titleLines(const rates::RateReport& report, const ChartTitle& title) {
  const double room = kChartWidth - 2 * kSideMargin;
  const auto fits = [&](const std::string& line) {
    // One character takes 34 times 0.68, about 23.1 units. The size counts bytes, so a character
    // of several bytes makes the line seem wider than it is.
    return static_cast<double>(line.size()) * kTitleSize * kTitleCharWidth <= room;
  };
  if (fits(titleText(report, title))) return {titleText(report, title)};
  // Starts with one empty line so that lines.back() can be used from the first word on.
  std::vector<std::string> lines{""};
  const std::string heading = headingOf(title);
  for (std::size_t at = 0; at < heading.size();) {
    // With no blank left, find gives its largest value and min turns that into the end of the
    // heading. The last word is then taken, and at moves past the end, which stops the loop.
    const std::size_t blank = std::min(heading.find(' ', at), heading.size());
    const std::string word = heading.substr(at, blank - at);
    // A new line starts only if the current one has a word already. A word too wide for any line
    // therefore gets a line to itself and is not split.
    if (!lines.back().empty() && !fits(lines.back() + " " + word)) lines.emplace_back();
    lines.back() += (lines.back().empty() ? "" : " ") + word;
    at = blank + 1;
  }
  lines.push_back(figuresOf(report));
  return lines;
}

// The breaks inside the contest's period, cut to it: the period its projection runs over.
std::vector<rates::Break> breaksInPeriod(const rates::RateReport& report) {
  std::vector<rates::Break> inside;
  // The period is known only through the projection; without one no break is shaded and the legend
  // has no entry for it.
  if (!report.projection) return inside;
  const UtcSeconds start = report.projection->start, end = report.projection->end;
  for (const rates::Break& pause : report.breaks) {
    // A break from 22:00 to 03:00 in a period ending at 00:00 becomes 22:00 to 00:00. One wholly
    // outside the period ends up with from at or after to, and the next test drops it.
    const rates::Break cut{std::max(pause.from, start), std::min(pause.to, end)};
    if (cut.from < cut.to) inside.push_back(cut);
  }
  return inside;
}

enum class Mark { kBox, kShade, kLine, kDashed };
struct LegendItem {
  Mark mark;
  std::string colour, label;
  double x = 0;
  int row = 0;
};

// Used for measuring the legend and for drawing it, so marks and labels keep their distance.
double markWidth(Mark mark) { return mark == Mark::kBox || mark == Mark::kShade ? kLegendBox : 36; }

// The contest bands that have QSOs, the other bands as one, the shading and the lines, in
// rows as wide as the picture.
std::vector<LegendItem> legendOf(const rates::RateReport& report, bool shaded, bool goal) {
  std::vector<LegendItem> items;
  const std::vector<std::string> colours = bandColours(report);
  bool others = false;
  for (std::size_t column = 0; column < report.bands.size(); ++column) {
    // A band without QSOs gets no entry. The columns still line up with bandTotals and colours,
    // since the skip leaves the index alone.
    if (report.bandTotals[column] == 0) continue;
    if (colours[column] == kOtherBandsColour)
      others = true;
    else
      items.push_back({Mark::kBox, colours[column], report.bands[column] + " m"});
  }
  if (others) items.push_back({Mark::kBox, std::string(kOtherBandsColour), "other"});
  if (shaded) items.push_back({Mark::kShade, std::string(kBreakShade), "break"});
  // This entry is added whatever the report holds, so the legend is never empty; chartLayout reads
  // its last entry without a test.
  items.push_back({Mark::kLine, std::string(kScoreLineColour), "score"});
  if (goal) items.push_back({Mark::kDashed, std::string(kGoalLineColour), "goal"});
  double x = kSideMargin;
  int row = 0;
  for (LegendItem& item : items) {
    const double width = markWidth(item.mark) + 8 + labelWidth(item.label, kTextSize);
    // An item that would pass the right margin opens a new row. The first test keeps an item wider
    // than the row from opening one row after another: at the margin it is placed anyway.
    if (x > kSideMargin && x + width > kChartWidth - kSideMargin) ++row, x = kSideMargin;
    item.x = x, item.row = row;
    x += width + 28;
  }
  return items;
}

long long goalHighest(const std::vector<ScorePoint>& goal) {
  long long highest = 0;
  for (const ScorePoint& p : goal) highest = std::max(highest, p.score);
  return highest;
}

// Goes through the same ticks as drawAxes and takes the text function as a parameter, because the
// two axes print their numbers differently. It must be given the finished axis maximum.
double widestTick(long long top, const auto& printed) {
  double widest = 0;
  for (long long tick = 0; tick <= top; tick += axisStep(top))
    widest = std::max(widest, labelWidth(printed(tick), kTextSize));
  return widest;
}

std::string plainNumber(long long value) { return std::to_string(value); }

}  // namespace

// Works from the data outwards: the time axis, then the axis maxima, then the header's height, and
// last the plot's edges, which need the width of the tick labels. Each step reads fields set by
// the ones before.
ChartLayout chartLayout(const rates::RateReport& report, const ChartTitle& title, const std::vector<ScorePoint>& goal) {
  ChartLayout layout;
  layout.axis = timeAxis(report);
  int busiest = 0;
  // The goal's highest score counts towards the axis, so a goal above this run still stays inside
  // the plot.
  long long highest = goalHighest(goal);
  for (const TimeSlot& slot : layout.axis.slots) {
    busiest = std::max(busiest, slot.qsos);
    highest = std::max(highest, slot.scoreAtEnd);
  }
  layout.qsoAxisMax = static_cast<int>(axisMax(busiest));
  layout.scoreAxisMax = axisMax(highest);

  // The flags must be the same as in scoreChartSvg's call to legendOf, or the rows reserved here
  // would not match the rows drawn.
  const std::vector<LegendItem> legend = legendOf(report, !breaksInPeriod(report).empty(), !goal.empty());
  layout.headerTop = 14 + static_cast<double>(titleLines(report, title).size()) * kTitleLine + 10;
  // The baseline of the names above the two axes. Rows are numbered from 0, so the last row plus
  // one is their count.
  const double axisNames = layout.headerTop + (legend.back().row + 1) * kLegendRow + 8 + kTextSize;
  layout.plotTop = std::ceil(axisNames + 24);
  layout.plotBottom = layout.plotTop + kPlotHeight;
  // Two rows of labels, then the axis name and a margin. drawLabels puts that name 44 below the
  // second row, so it lies within these 48.
  layout.height = static_cast<int>(layout.plotBottom + 2 * kLabelRow + 48 + 14);
  // Rounded inwards on both sides, so the labels keep at least the room they were measured for.
  layout.plotLeft = std::ceil(kSideMargin + widestTick(layout.qsoAxisMax, plainNumber) + kTickGap);
  layout.plotRight = std::floor(layout.width - kSideMargin - widestTick(layout.scoreAxisMax, tickText) - kTickGap);
  return layout;
}

namespace {

// --- The labels under the plot ---

struct Label {
  double x = 0;
  std::string text;
  int priority = 0;  // the lower, the sooner it takes its place
};

// The labels that fit side by side and inside the picture, in order of priority, then left to
// right; then of two neighbours with the same text the one of lower priority is left out.
// Left to right.
std::vector<Label> placed(std::vector<Label> wanted) {
  // The stable sort keeps the order from left to right within a priority, which decides which of
  // two equal labels that collide is kept.
  std::stable_sort(wanted.begin(), wanted.end(), [](const Label& a, const Label& b) { return a.priority < b.priority; });
  std::vector<Label> row;
  const auto half = [](const Label& l) { return labelWidth(l.text, kTextSize) / 2; };
  for (Label& label : wanted) {
    label.x = std::clamp(label.x, half(label), kChartWidth - half(label));  // the first and last stay whole
    // The row stays sorted by x and free of overlaps, so only the neighbour on each side can be in
    // the way of a new label.
    const auto after = std::lower_bound(row.begin(), row.end(), label.x,
                                        [](const Label& l, double x) { return l.x < x; });
    if (after != row.end() && after->x - half(*after) < label.x + half(label) + kLabelGap) continue;
    if (after != row.begin() && std::prev(after)->x + half(*std::prev(after)) + kLabelGap > label.x - half(label))
      continue;
    row.insert(after, std::move(label));
  }
  // Done after the placing, when it is known which labels really stand side by side. Of two equal
  // texts the one with the smaller priority number stays, and on a tie the left one.
  std::vector<Label> apart;
  for (Label& label : row) {
    if (apart.empty() || apart.back().text != label.text)
      apart.push_back(std::move(label));
    else if (label.priority < apart.back().priority)
      apart.back() = std::move(label);
  }
  return apart;
}

// "2024-02-17 12:07" in parts.
struct Civil {
  int year, month, day, hour;
};
Civil civilOf(UtcSeconds t) {
  // Cuts the text at fixed positions: the year at 0, the month at 5, the day at 8 and the hour at
  // 11. It depends on utcDateMinute keeping exactly that layout.
  const std::string when = utcDateMinute(t);
  return {std::stoi(when.substr(0, 4)), std::stoi(when.substr(5, 2)), std::stoi(when.substr(8, 2)),
          std::stoi(when.substr(11, 2))};
}

constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The finest step of the list at which a label of two digits clears the next.
int labelStep(double slotWidth, std::initializer_list<int> steps) {
  for (int step : steps)
    if (slotWidth * step >= labelWidth("00", kTextSize) + kLabelGap) return step;
  return 0;
}

struct AxisLabels {
  std::string fineClass, coarseClass, name;
  std::vector<Label> fine, coarse;
};

// Hours (every so many that they clear each other, where that many divides the day), and a
// date under the first hour of each run and under each midnight; on an axis of days the day
// of the month and the month. The year joins a date where it changes.
AxisLabels axisLabels(const ChartLayout& at) {
  const bool days = at.axis.unit == kDay;
  AxisLabels labels{days ? "day" : "hour", days ? "month" : "date", days ? "Day (UTC)" : "Hour (UTC)", {}, {}};
  const int step = days ? labelStep(at.slotWidth(), {1, 2, 5, 10}) : labelStep(at.slotWidth(), {1, 2, 3, 4, 6, 12});
  int year = 0;
  for (std::size_t i = 0; i < at.axis.slots.size(); ++i) {
    const Civil c = civilOf(at.axis.slots[i].start);
    // A change in breaksBefore between two slots marks the first slot after a gap.
    const bool runStart = i == 0 || at.axis.slots[i].breaksBefore != at.axis.slots[i - 1].breaksBefore;
    const bool turn = days ? c.day == 1 : c.hour == 0;  // a new month, a new day
    // Days are counted from 0 so that the pattern starts on the 1st: a step of 5 labels 1, 6, 11
    // and so on up to 31. The 31st has a lower rank than the 1st beside it, so placed drops it
    // when the two do not clear.
    const int fine = days ? c.day - 1 : c.hour;
    const double x = at.slotCentre(i);
    if (step > 0 && (runStart || turn || fine % step == 0)) {
      char digits[8];
      std::snprintf(digits, sizeof digits, days ? "%d" : "%02d", days ? c.day : c.hour);
      // Starts of runs take their places first, then midnights or firsts of the month, then the
      // regular steps.
      labels.fine.push_back({x, digits, runStart ? 0 : turn ? 1 : 2});
    }
    if (runStart || turn) {
      std::string coarse = days ? std::string(kMonths[c.month - 1])
                                : std::to_string(c.day) + " " + std::string(kMonths[c.month - 1]);
      // A year of 0 means no date has been written yet, so the first date has no year. Later ones
      // get it only where it differs from the date before.
      if (year != 0 && c.year != year) coarse += " " + std::to_string(c.year);
      year = c.year;
      labels.coarse.push_back({x, coarse, runStart ? 0 : 1});
    }
  }
  return labels;
}

// A gap's length as its axis break says it: hours up to two days, then days.
std::string gapText(const rates::Break& gap) {
  // Adding half an hour rounds to the nearest hour, and the 12 below does the same for days. A gap
  // of 47 hours 30 minutes counts as 48 and reads "2 days"; 60 hours reads "3 days".
  const long long hours = (gap.to - gap.from + kHour / 2) / kHour;
  if (hours < 48) return std::to_string(hours) + " hours";
  return std::to_string((hours + 12) / 24) + " days";
}

// Gives the "x,y x,y" list of a polyline. The x values are already in picture units, while the
// scores are converted here.
std::string scorePoints(const ChartLayout& at, const std::vector<std::pair<double, long long>>& points) {
  std::string text;
  for (const auto& [x, score] : points)
    text += (text.empty() ? "" : " ") + number(x) + "," + number(at.scoreY(static_cast<double>(score)));
  return text;
}

// --- The parts of the picture, each appended to the document ---

void drawLegend(std::string& svg, const std::vector<LegendItem>& legend, double top) {
  for (const LegendItem& item : legend) {
    const double y = top + item.row * kLegendRow, middle = y + kLegendBox / 2;
    switch (item.mark) {
      case Mark::kBox:
        svg += rect(item.x, y, kLegendBox, kLegendBox, item.colour, "class=\"legend-band\"");
        break;
      case Mark::kShade:
        svg += rect(item.x, y, kLegendBox, kLegendBox, item.colour, "fill-opacity=\"" + std::string(kBreakOpacity) + "\"");
        break;
      case Mark::kLine:
        svg += line(item.x, middle, item.x + markWidth(item.mark), middle, item.colour, 3.5);
        break;
      case Mark::kDashed:
        svg += line(item.x, middle, item.x + markWidth(item.mark), middle, item.colour, 3, "stroke-dasharray=\"9 6\"");
        break;
    }
    svg += text(item.x + markWidth(item.mark) + 8, middle + kTextSize * 0.35, "start", kTextSize, item.label,
                kNameColour);
  }
}

void drawAxes(std::string& svg, const ChartLayout& at, const std::string& qsosName) {
  // Gives the step the maximum was rounded with, so the last tick is the top of the plot.
  const long long qsoStep = axisStep(at.qsoAxisMax);
  const double lift = kTextSize * 0.35;  // the baseline that centres a label on its tick
  for (long long tick = 0; tick <= at.qsoAxisMax; tick += qsoStep) {
    const double y = at.qsoY(static_cast<double>(tick));
    // Only the QSO ticks draw lines across the plot, the one at 0 darker as the time axis. The
    // score ticks on the right are labels alone, as their heights need not match these lines.
    svg += line(at.plotLeft, y, at.plotRight, y, tick == 0 ? kAxisColour : "#DDDDDD", tick == 0 ? 1.5 : 1);
    svg += text(at.plotLeft - kTickGap, y + lift, "end", kTextSize, std::to_string(tick), kLabelColour);
  }
  const long long scoreStep = axisStep(at.scoreAxisMax);
  for (long long tick = 0; tick <= at.scoreAxisMax; tick += scoreStep)
    svg += text(at.plotRight + kTickGap, at.scoreY(static_cast<double>(tick)) + lift, "start", kTextSize,
                tickText(tick), kLabelColour);
  svg += text(kSideMargin, at.plotTop - 24, "start", kTextSize, qsosName, kNameColour);
  svg += text(at.width - kSideMargin, at.plotTop - 24, "end", kTextSize, "Score", kNameColour);
}

// Each axis break: the plot cut by a white column, two slanted strokes across the axis at
// its edges.
void drawAxisBreaks(std::string& svg, const ChartLayout& at) {
  for (std::size_t i = 1; i < at.axis.slots.size(); ++i) {
    if (at.axis.slots[i].breaksBefore == at.axis.slots[i - 1].breaksBefore) continue;
    // The break is the strip just before slot i, so its left edge is where slot i - 1 ends. The
    // white column hides the grid and the axis, and so has to be drawn after drawAxes.
    const double from = at.slotLeft(i) - kAxisBreakWidth, to = at.slotLeft(i);
    svg += "<g class=\"axis-break\">\n";
    svg += rect(from + 6, at.plotTop - 1, kAxisBreakWidth - 12, at.plotBottom - at.plotTop + 3, "#FFFFFF");
    for (double x : {from + 6, to - 6})
      svg += line(x - 5, at.plotBottom + 9, x + 5, at.plotBottom - 9, kAxisColour, 2);
    svg += "</g>\n";
  }
}

// The gaps' lengths, upright in their breaks, over the score line.
void drawGapLengths(std::string& svg, const ChartLayout& at) {
  for (std::size_t i = 1; i < at.axis.slots.size(); ++i) {
    if (at.axis.slots[i].breaksBefore == at.axis.slots[i - 1].breaksBefore) continue;
    // The text is turned a quarter left about its own start, so it runs upwards from just above
    // the axis. The added third of the text size moves its baseline to the right and centres it in
    // the break.
    const double x = at.slotLeft(i) - kAxisBreakWidth / 2 + kTextSize * 0.35, y = at.plotBottom - 14;
    // Gap k lies between the runs that have k and k + 1 breaks before them, so the slot before the
    // break gives the index. The white stroke is painted under the letters and keeps them readable
    // over the score line.
    svg += text(x, y, "start", kTextSize, gapText(at.axis.gaps[at.axis.slots[i - 1].breaksBefore]),
                std::string(kLabelColour) + " stroke=\"#FFFFFF\" stroke-width=\"6\" paint-order=\"stroke\" "
                "class=\"gap\" transform=\"rotate(-90 " + number(x) + " " + number(y) + ")\"");
  }
}

// The bars, 160 m at the bottom and the other bands together on top, with a thin white
// seam between segments.
void drawBars(std::string& svg, const ChartLayout& at, const std::vector<std::string>& colours) {
  const double barWidth = at.barWidth();
  for (std::size_t i = 0; i < at.axis.slots.size(); ++i) {
    const TimeSlot& slot = at.axis.slots[i];
    double stacked = 0;
    // Each call stacks on what was drawn before. Counts of 3 and then 2 give one piece from 0 to 3
    // and one from 3 to 5. A count of 0 draws nothing.
    const auto segment = [&](int count, std::string_view colour) {
      if (count == 0) return;
      const double top = at.qsoY(stacked + count);
      svg += rect(at.slotCentre(i) - barWidth / 2, top, barWidth, at.qsoY(stacked) - top, colour,
                  at.slotWidth() >= 12 ? "stroke=\"#FFFFFF\" stroke-width=\"0.8\"" : "");
      stacked += count;
    };
    // The bands without a colour of their own are summed first and drawn once, after the loop, so
    // they form one piece on top.
    int other = 0;
    for (std::size_t column = 0; column < slot.perBand.size(); ++column) {
      if (colours[column] == kOtherBandsColour)
        other += slot.perBand[column];
      else
        segment(slot.perBand[column], colours[column]);
    }
    segment(other, kOtherBandsColour);
  }
}

// The hours or days and the dates or months are placed as separate rows, so a label competes only
// with those of its own row.
void drawLabels(std::string& svg, const ChartLayout& at) {
  const AxisLabels labels = axisLabels(at);
  const auto row = [&](const std::vector<Label>& wanted, double y, const std::string& name) {
    for (const Label& label : placed(wanted))
      svg += text(label.x, y, "middle", kTextSize, label.text, std::string(kLabelColour) + " class=\"" + name + "\"");
  };
  row(labels.fine, at.plotBottom + kLabelRow, labels.fineClass);
  row(labels.coarse, at.plotBottom + 2 * kLabelRow, labels.coarseClass);
  svg += text((at.plotLeft + at.plotRight) / 2, at.plotBottom + 2 * kLabelRow + 44, "middle", kTextSize, labels.name,
              kNameColour);
}

// The score at the end of each slot, from nothing at the start of the first, level across
// each axis break.
void drawScore(std::string& svg, const ChartLayout& at) {
  std::vector<std::pair<double, long long>> points{{at.plotLeft, 0}};
  for (std::size_t i = 0; i < at.axis.slots.size(); ++i) {
    // A second point with the old score at the start of the new run keeps the line flat through
    // the break. Without it the line would slope across the gap up to the end of the next slot.
    if (i > 0 && at.axis.slots[i].breaksBefore != at.axis.slots[i - 1].breaksBefore)
      points.emplace_back(at.slotLeft(i), at.axis.slots[i - 1].scoreAtEnd);
    points.emplace_back(at.slotLeft(i) + at.slotWidth(), at.axis.slots[i].scoreAtEnd);
  }
  const std::string line = scorePoints(at, points);
  // The same line is drawn twice, wide in white and then narrow in colour, which leaves a white
  // edge that sets it off from the bars.
  svg += "<polyline points=\"" + line + "\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"7\" "
         "stroke-linejoin=\"round\"/>\n";
  svg += "<polyline points=\"" + line + "\" fill=\"none\" stroke=\"" + std::string(kScoreLineColour) +
         "\" stroke-width=\"3.5\" stroke-linejoin=\"round\"/>\n";
}

}  // namespace

// SVG paints in the order of the text, so the calls below set what covers what: grid, axis breaks,
// shading, bars, labels, the goal, the score, the gap lengths and last the side axes. Layout and
// legend are worked out from the same report, title and goal, so the places fit the contents.
std::string scoreChartSvg(const rates::RateReport& report, const ChartTitle& title,
                          const std::vector<ScorePoint>& goal) {
  const ChartLayout at = chartLayout(report, title, goal);
  const std::vector<rates::Break> shaded = breaksInPeriod(report);
  const std::string size = "width=\"" + std::to_string(at.width) + "\" height=\"" + std::to_string(at.height) + "\"";
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + size +
                    " viewBox=\"0 0 " + std::to_string(at.width) + " " + std::to_string(at.height) + "\" " +
                    std::string(kFont) + ">\n";
  svg += "<title>" + xmlText(titleText(report, title)) + "</title>\n";
  svg += rect(0, 0, at.width, at.height, "#FFFFFF");
  const std::vector<std::string> lines = titleLines(report, title);
  for (std::size_t i = 0; i < lines.size(); ++i)
    svg += text(at.width / 2.0, 14 + kTitleSize + static_cast<double>(i) * kTitleLine, "middle", kTitleSize, lines[i],
                "font-weight=\"bold\" fill=\"#222222\"");
  drawLegend(svg, legendOf(report, !shaded.empty(), !goal.empty()), at.headerTop);

  drawAxes(svg, at, at.axis.unit == kDay ? "QSOs per day" : "QSOs per hour");
  drawAxisBreaks(svg, at);
  for (const rates::Break& pause : shaded) {
    const double from = xOf(at, pause.from), to = xOf(at, pause.to);
    // At least one unit wide, so that a short break on a long axis can still be seen.
    svg += rect(from, at.plotTop, std::max(to - from, 1.0), at.plotBottom - at.plotTop, kBreakShade,
                "fill-opacity=\"" + std::string(kBreakOpacity) + "\" class=\"break\"");
  }
  drawBars(svg, at, bandColours(report));
  drawLabels(svg, at);

  // The goal's score, dashed, under this run's.
  if (!goal.empty() && !at.axis.slots.empty()) {
    std::vector<std::pair<double, long long>> points;
    for (const ScorePoint& p : goal) points.emplace_back(xOf(at, p.time), p.score);
    svg += "<polyline points=\"" + scorePoints(at, points) + "\" fill=\"none\" stroke=\"" +
           std::string(kGoalLineColour) + "\" stroke-width=\"3\" stroke-dasharray=\"9 6\" class=\"goal\"/>\n";
  }
  if (!at.axis.slots.empty()) {
    drawScore(svg, at);
    drawGapLengths(svg, at);
  } else {
    svg += text((at.plotLeft + at.plotRight) / 2, (at.plotTop + at.plotBottom) / 2, "middle", kTextSize, "No QSOs",
                kLabelColour);
  }
  // The two upright axes come last, so that no bar or shading at the plot's edges covers them.
  svg += line(at.plotLeft, at.plotTop, at.plotLeft, at.plotBottom, kAxisColour, 1.5);
  svg += line(at.plotRight, at.plotTop, at.plotRight, at.plotBottom, kAxisColour, 1.5);
  return svg + "</svg>\n";
}

}  // namespace norvel::host::chart
