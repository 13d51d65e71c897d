#include "report/CabrilloWriter.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/ReplaceFile.h"
#include "report/LineBreaks.h"
#include "store/OleDate.h"
#include "text/Printf.h"

namespace norvel {
namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Binary mode: the template is copied byte for byte. The C library opens files with
// sharing allowed, so an editor holding the template open does not stop the report.
File openFile(const std::string& name, const char* mode) { return File(std::fopen(name.c_str(), mode), std::fclose); }

// Something other than a file stands at the name (a folder, a device, a FIFO), looked at
// before opening: a device would be read forever, and opening a FIFO waits for a peer,
// with the host's window frozen meanwhile.
bool notAFile(const std::string& name) {
  std::error_code ignored;
  const auto status = std::filesystem::status(name, ignored);
  return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

// The template, open for reading; a missing one is created empty so that the operator
// finds where to put extra header lines. Nothing when it can neither be read nor created.
File openTemplate() {
  File none(nullptr, std::fclose);
  if (notAFile(kTemplateFileName)) return none;
  File in = openFile(kTemplateFileName, "rb");
  if (in) return in;
  // Append mode creates the file without truncating one that appeared meanwhile.
  if (!openFile(kTemplateFileName, "ab")) return none;
  return openFile(kTemplateFileName, "rb");
}

// A QSO line: frequency, mode, date column, the own call's column, then the QSO's texts.
constexpr const char* kQsoLine = "QSO: %5i %2s %s %s %-3.*s %-6.*s %-13.*s %-3.*s %.*s\r\n";

// A text as printf takes it with "%.*s": its length, then its bytes.
int lengthOf(std::string_view text) { return static_cast<int>(text.size()); }

// Lays out QSO lines, formatting what repeats from line to line once: the own call's
// column for the whole report, and the date column while the minute stays the same.
class QsoLineFormat {
 public:
  explicit QsoLineFormat(std::string_view sentCall) {
    appendf(sentColumn_, "%-13s", std::string(sentCall).c_str());
  }

  // The line formatted into the room bytes at out; its length as snprintf counts it (room
  // or more when it did not fit, negative when it cannot be formatted).
  int format(char* out, std::size_t room, const QsoView& q) {
    return std::snprintf(out, room, kQsoLine, static_cast<int>(q.frequencyKHz), modeCode(q.mode), dateColumn(q.time),
                         sentColumn_.c_str(), lengthOf(q.sentReport), q.sentReport.data(), lengthOf(q.sentExchange),
                         q.sentExchange.data(), lengthOf(q.call), q.call.data(), lengthOf(q.rcvdReport),
                         q.rcvdReport.data(), lengthOf(q.rcvdExchange), q.rcvdExchange.data());
  }

 private:
  const char* dateColumn(const COleDateTime& time) {
    const auto t = toCivilTime(time);
    if (!t) return "";
    const bool sameMinute = minute_ && minute_->year == t->year && minute_->month == t->month &&
                            minute_->day == t->day && minute_->hour == t->hour && minute_->minute == t->minute;
    if (!sameMinute) {
      std::snprintf(date_, sizeof date_, "%04d-%02d-%02d %02d%02d", t->year, t->month, t->day, t->hour, t->minute);
      minute_ = t;
    }
    return date_;
  }

  std::string sentColumn_;
  std::optional<CivilTime> minute_;
  char date_[32] = {};
};

// A formatted line of length bytes, ended by CR LF, with any line break of its texts made
// a blank; its new length.
std::size_t keptOnOneLine(char* line, std::size_t length) {
  const std::size_t text = length - 2;
  if (!std::memchr(line, '\r', text) && !std::memchr(line, '\n', text)) return length;
  const std::size_t joined = joinLineBreaks(line, text);
  line[joined] = '\r';
  line[joined + 1] = '\n';
  return joined + 2;
}

// The report's bytes on their way to the file, in blocks: the file is written as the
// lines are formatted, never held whole.
class ReportStream {
 public:
  explicit ReportStream(FileReplacement& file) : file_(file), buffer_(new char[kBufferSize]) {}

  void put(std::string_view bytes) {
    if (bytes.size() > kBufferSize - used_) flush();
    if (bytes.size() >= kBufferSize) {
      failed_ = !file_.write(bytes) || failed_;
      return;
    }
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }

  // "TAG: value" with any line break in the value made a blank.
  void putLine(std::string_view tag, std::string_view value) {
    std::string line;
    line.reserve(tag.size() + value.size() + 2);
    line.append(tag).append(value);
    line.resize(tag.size() + joinLineBreaks(line.data() + tag.size(), value.size()));
    line += "\r\n";
    put(line);
  }

  // A multi-line value in its printed form, whose lines are joined by CR LF and the tag:
  // each line is put with its tag, so that nothing else can start a line.
  void putTaggedLines(std::string_view tag, std::string_view printed) {
    const std::string separator = "\r\n" + std::string(tag);
    for (;;) {
      const std::size_t end = printed.find(separator);
      putLine(tag, printed.substr(0, end));
      if (end == std::string_view::npos) return;
      printed.remove_prefix(end + separator.size());
    }
  }

  // Formats the line once, straight into the block; only a line longer than the room
  // kept for it (texts of kilobytes) is formatted again into a text of its own size.
  void putQso(const QsoView& q, QsoLineFormat& lines) {
    if (kBufferSize - used_ < kLineRoom) flush();
    char* at = buffer_.get() + used_;
    const int length = lines.format(at, kBufferSize - used_, q);
    if (length < 0) {
      failed_ = true;
      return;
    }
    if (static_cast<std::size_t>(length) < kBufferSize - used_) {
      used_ += keptOnOneLine(at, static_cast<std::size_t>(length));
      return;
    }
    std::string line(static_cast<std::size_t>(length) + 1, '\0');
    lines.format(line.data(), line.size(), q);
    line.resize(keptOnOneLine(line.data(), static_cast<std::size_t>(length)));
    put(line);
  }

  // True when every byte reached the file.
  bool finish() {
    flush();
    return !failed_;
  }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;
  static constexpr std::size_t kLineRoom = 512;

  void flush() {
    if (used_ > 0) failed_ = !file_.write({buffer_.get(), used_}) || failed_;
    used_ = 0;
  }

  FileReplacement& file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

void writeHeader(ReportStream& out, const CCabrilloLog& header, std::int32_t claimedScore) {
  out.put("START-OF-LOG: 2.0\r\n");
  out.putLine("CALLSIGN: ", header.callsign);
  out.putLine("CATEGORY: ", header.category);
  out.putLine("CLAIMED-SCORE: ", std::to_string(claimedScore));
  out.putLine("CLUB: ", header.club);
  // The contest line names this contest whatever the operator typed in the dialog.
  out.put("CONTEST: NORVEL WW DX CONTEST\r\n");
  out.put("CREATED-BY: MixW \r\n");
  out.putLine("NAME: ", header.name);
  out.putTaggedLines("ADDRESS: ", header.address);
  out.putLine("OPERATORS: ", header.operators);
  out.putLine("EMAIL: ", header.email);
  out.putTaggedLines("SOAPBOX: ", header.soapbox);
}

void copyTemplate(std::FILE* in, ReportStream& out) {
  char block[4096];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, in)) > 0) out.put({block, got});
}

// The earlier report stays in place until the new one is whole on the disk.
bool writeReport(const std::string& fileName, const CCabrilloLog& header, const CQsoArray& qsos,
                 std::int32_t claimedScore) {
  if (notAFile(fileName)) return false;
  const std::string trialPrefix = fileName + kReportTrialInfix;
  removeStaleFile(fileName + kOldReportTrialSuffix);
  removeStaleTrials(trialPrefix);
  const File templateFile = openTemplate();
  FileReplacement file(fileName, trialPrefix);
  if (!file.isOpen()) return false;
  ReportStream out(file);
  writeHeader(out, header, claimedScore);
  if (templateFile) copyTemplate(templateFile.get(), out);
  QsoLineFormat lines(header.callsign);
  for (const QsoView qso : qsos) out.putQso(qso, lines);
  out.put("END-OF-LOG:\r\n");
  return out.finish() && file.commit();
}

}  // namespace

const char* modeCode(std::string_view mode) {
  if (mode == "BPSK31") return "PS";
  if (mode == "BPSK63" || mode == "BPSK62") return "PM";
  if (mode == "BPSK125") return "PO";
  return "??";
}

std::string cabrilloDateTime(const COleDateTime& time) {
  const auto t = toCivilTime(time);
  if (!t) return {};
  std::string text;
  appendf(text, "%04d-%02d-%02d %02d%02d", t->year, t->month, t->day, t->hour, t->minute);
  return text;
}

std::string qsoLine(const QsoView& qso, std::string_view sentCall) {
  QsoLineFormat lines(sentCall);
  const int length = lines.format(nullptr, 0, qso);
  if (length <= 0) return {};
  std::string line(static_cast<std::size_t>(length) + 1, '\0');
  lines.format(line.data(), line.size(), qso);
  line.resize(keptOnOneLine(line.data(), static_cast<std::size_t>(length)));
  return line;
}

bool produceReport(const CCabrilloLog& header, const CQsoArray& qsos, std::int32_t claimedScore,
                   MessageSink& messages) {
  const std::string fileName = header.fileBase + ".cbr";
  // A report that cannot get the memory it needs is not produced; the run's summary,
  // already made, must still reach the host.
  bool written = false;
  try {
    written = writeReport(fileName, header, qsos, claimedScore);
  } catch (const std::exception&) {
    written = false;
  }
  try {
    if (written) {
      messages.show("File produced: " + fileName, "Output", MessageKind::Information);
    } else {
      messages.show("File not produced: " + fileName, "Output", MessageKind::Error);
    }
  } catch (const std::exception&) {
    // Not even the message could be built: the operator finds no new file.
  }
  return written;
}

}  // namespace norvel
