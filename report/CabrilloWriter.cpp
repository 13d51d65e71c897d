#include "report/CabrilloWriter.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "store/OleDate.h"
#include "text/Printf.h"

namespace norvel {
namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Binary modes throughout: the lines carry their own CR LF and the template is copied
// byte for byte. The C library opens files with sharing allowed, so an editor or viewer
// holding either file open does not stop the report.
File openFile(const std::string& name, const char* mode) { return File(std::fopen(name.c_str(), mode), std::fclose); }

// Something other than a file stands at the name (a folder, a device, a FIFO), looked at
// before opening: a device would be read forever, and opening a FIFO waits for a peer,
// with the host's window frozen meanwhile.
bool notAFile(const std::string& name) {
  std::error_code ignored;
  const auto status = std::filesystem::status(name, ignored);
  return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

// The template's content; a missing template is created empty so that the operator finds
// where to put extra header lines. Nothing when it can neither be read nor created.
std::string readTemplate() {
  if (notAFile(kTemplateFileName)) return {};
  File in = openFile(kTemplateFileName, "rb");
  if (!in) {
    // Append mode creates the file without truncating one that appeared meanwhile.
    if (!openFile(kTemplateFileName, "ab")) return {};
    in = openFile(kTemplateFileName, "rb");
    if (!in) return {};
  }
  std::string bytes;
  char block[4096];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, in.get())) > 0) bytes.append(block, got);
  return bytes;
}

bool writeWhole(std::FILE* out, std::string_view bytes) {
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
  return std::fclose(out) == 0 && written;
}

// Opening the report truncates the earlier one, so a full disk would cost it. The disk
// first takes the whole report under a name of its own; where no such file can be made (a
// folder that takes no new files, the name in use), the report is written as before.
bool diskHolds(const std::string& name, std::string_view bytes) {
  const std::string trial = name + ".new";
  std::error_code ignored;
  if (std::filesystem::exists(std::filesystem::symlink_status(trial, ignored))) return true;
  std::FILE* out = std::fopen(trial.c_str(), "wb");
  if (!out) return true;
  const bool held = writeWhole(out, bytes);
  std::remove(trial.c_str());
  return held;
}

bool writeFile(const std::string& name, std::string_view bytes) {
  if (notAFile(name) || !diskHolds(name, bytes)) return false;
  std::FILE* out = std::fopen(name.c_str(), "wb");
  return out && writeWhole(out, bytes);
}

void appendLine(std::string& out, std::string_view label, std::string_view value) {
  out.append(label).append(value).append("\r\n");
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

std::string qsoLine(const CQsoRecord& qso, std::string_view sentCall) {
  const std::string call(sentCall);
  std::string line;
  appendf(line, "QSO: %5i %2s %s %-13s %-3s %-6s %-13s %-3s %s\r\n", static_cast<int>(qso.frequencyKHz),
          modeCode(qso.mode), cabrilloDateTime(qso.time).c_str(), call.c_str(), qso.sentReport.c_str(),
          qso.sentExchange.c_str(), qso.call.c_str(), qso.rcvdReport.c_str(), qso.rcvdExchange.c_str());
  return line;
}

std::string cabrilloLog(const CCabrilloLog& header, const CQsoArray& qsos, std::int32_t claimedScore,
                        std::string_view templateBytes) {
  std::string log = "START-OF-LOG: 2.0\r\n";
  appendLine(log, "CALLSIGN: ", header.callsign);
  appendLine(log, "CATEGORY: ", header.category);
  appendLine(log, "CLAIMED-SCORE: ", std::to_string(claimedScore));
  appendLine(log, "CLUB: ", header.club);
  // The contest line names this contest whatever the operator typed in the dialog.
  log += "CONTEST: NORVEL WW DX CONTEST\r\n";
  log += "CREATED-BY: MixW \r\n";
  appendLine(log, "NAME: ", header.name);
  appendLine(log, "ADDRESS: ", header.address);
  appendLine(log, "OPERATORS: ", header.operators);
  appendLine(log, "EMAIL: ", header.email);
  appendLine(log, "SOAPBOX: ", header.soapbox);
  log += templateBytes;
  for (const CQsoRecord& qso : qsos) log += qsoLine(qso, header.callsign);
  log += "END-OF-LOG:\r\n";
  return log;
}

bool produceReport(const CCabrilloLog& header, const CQsoArray& qsos, std::int32_t claimedScore,
                   MessageSink& messages) {
  const std::string fileName = header.fileBase + ".cbr";
  const std::string templateBytes = readTemplate();
  const bool written = writeFile(fileName, cabrilloLog(header, qsos, claimedScore, templateBytes));
  if (written) {
    messages.show("File produced: " + fileName, "Output", MessageKind::Information);
  } else {
    messages.show("File not produced: " + fileName, "Output", MessageKind::Error);
  }
  return written;
}

}  // namespace norvel
