#include "report/HeaderSetup.h"

#include <algorithm>
#include <utility>

#include "report/LineBreaks.h"
#include "report/StationSettings.h"
#include "text/Text.h"

namespace norvel {
namespace {

// Bytes a Windows file name cannot hold: a drive or stream colon, wildcards, redirections
// and control characters.
bool unfitForFileName(char c) {
  return static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos;
}

// Windows opens a device for such a name whatever extension follows it ("CON.cbr",
// "NUL .x.cbr"), so the test is on the part before the first dot, less trailing blanks.
std::size_t deviceNameLength(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  for (const char* device : {"CON", "PRN", "AUX", "NUL"}) {
    if (equalsIgnoringAsciiCase(stem, device)) return stem.size();
  }
  const bool port = stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9' &&
                    (equalsIgnoringAsciiCase(stem.substr(0, 3), "COM") || equalsIgnoringAsciiCase(stem.substr(0, 3), "LPT"));
  return port ? stem.size() : 0;
}

// Every one-line field of the header, where it came in.
void keepOnOneLine(HeaderDialogFields& fields) {
  for (std::string* field : {&fields.callsign, &fields.category, &fields.club, &fields.contest, &fields.email,
                             &fields.name, &fields.operators}) {
    *field = oneLineField(*field);
  }
}

}  // namespace

std::string oneLineField(std::string_view text) {
  std::string line(text.substr(0, text.find('\0')));
  line.resize(joinLineBreaks(line.data(), line.size()));
  return line;
}

std::string reportFileBase(std::string_view callsign) {
  std::string base(trimmed(ReplaceAll(ReplaceAll(callsign, "/", "_"), "\\", "_"), kWhiteSpace));
  std::replace_if(base.begin(), base.end(), unfitForFileName, '_');
  if (base.empty()) return "TOLKA";
  if (const std::size_t device = deviceNameLength(base)) base.insert(device, "_");
  return base;
}

std::string printForm(std::string_view stored, std::string_view tag) {
  return ReplaceAll(ReplaceAll(stored, "<CR>", "\r\n" + std::string(tag)), "<LF>", "");
}

bool setUpHeader(CCabrilloLog& header, SettingsStore& settings, HeaderDialog& dialog, std::string_view ownCall) {
  header.callsign = ownCall;
  header.fileBase = reportFileBase(header.callsign);
  header.operators = settings.read(station::kOperators, header.callsign);
  header.name = settings.read(station::kName, "");
  header.address = station::decodeLines(settings.read(station::kAddress, ""));
  header.claimed = settings.read(station::kClaimed, "");
  // The contest is always this one, and the category starts from the usual entry.
  header.contest = kContestName;
  header.category = kDefaultCategory;
  header.email = settings.read(station::kEmail, "");
  header.club = settings.read(station::kClub, "");
  header.soapbox = station::decodeLines(settings.read(station::kSoapBox, ""));
  keepOnOneLine(header);

  // The dialog edits a copy, so that a cancelled one leaves the header as loaded.
  HeaderDialogFields edited = header;
  const bool confirmed = dialog.edit(edited);
  keepOnOneLine(edited);
  if (confirmed) {
    // CLAIMED is shown for information: the score is the one the run computes.
    edited.claimed = header.claimed;
    static_cast<HeaderDialogFields&>(header) = std::move(edited);
  }

  const std::string address = station::encodeLines(header.address);
  const std::string soapbox = station::encodeLines(header.soapbox);
  if (confirmed) {
    // One replacement, so that a reader never meets some of these keys new and some old.
    settings.writeAll({{station::kOperators, header.operators},
                       {station::kName, header.name},
                       {station::kAddress, address},
                       {station::kCategory, header.category},
                       {station::kContest, header.contest},
                       {station::kEmail, header.email},
                       {station::kClub, header.club},
                       {station::kSoapBox, soapbox}});
  }
  // A cancelled dialog still leads to a report, whose lines must all be tagged.
  header.soapbox = printForm(soapbox, "SOAPBOX: ");
  header.address = printForm(address, "ADDRESS: ");
  return confirmed;
}

}  // namespace norvel
