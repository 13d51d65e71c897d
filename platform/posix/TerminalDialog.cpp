#include "platform/posix/TerminalDialog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>
#include <vector>

#include "text/Text.h"

namespace norvel {
namespace {

using Field = std::string HeaderDialogFields::*;

struct FormField {
  const char* label;
  Field field;
  bool multiLine;
  const char* note = nullptr;  // said beside the label
};

// Top to bottom, as the Windows dialog shows them. The report claims the score the run
// computes, whatever is typed at CLAIMED.
constexpr FormField kForm[] = {
    {"CONTEST", &HeaderDialogFields::contest, false},
    {"CALLSIGN", &HeaderDialogFields::callsign, false},
    {"CLAIMED", &HeaderDialogFields::claimed, false, "shown, not kept: the report claims the score the plug-in computes"},
    {"CATEGORY", &HeaderDialogFields::category, false},
    {"NAME", &HeaderDialogFields::name, false},
    {"ADDRESS", &HeaderDialogFields::address, true},
    {"OPERATORS", &HeaderDialogFields::operators, false},
    {"CLUB", &HeaderDialogFields::club, false},
    {"SOAPBOX", &HeaderDialogFields::soapbox, true},
    {"E-MAIL", &HeaderDialogFields::email, false},
};

constexpr std::string_view kEmpties = "-";

std::vector<std::string> sortedCategories(const HeaderDialogOffer& offer) {
  std::vector<std::string> list(offer.categories);
  std::sort(list.begin(), list.end());
  return list;
}

// The number of a listed category picks it; anything else is taken as typed.
std::string categoryAnswer(const std::string& answer, const std::vector<std::string>& listed) {
  const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  if (answer.empty() || answer.size() > 2 || !std::all_of(answer.begin(), answer.end(), digit)) return answer;
  const auto n = static_cast<std::size_t>(std::stoi(answer));
  return n >= 1 && n <= listed.size() ? listed[n - 1] : answer;
}

// Several lines, as the Windows edit box gives them: joined by CR LF.
std::optional<std::string> readLines(const FormIo& io, std::string first) {
  std::string text = std::move(first);
  for (;;) {
    io.write("        > ");
    auto line = io.readLine();
    if (!line) return std::nullopt;
    if (line->empty()) return text;
    text += "\r\n" + *line;
  }
}

void showLines(const FormIo& io, const std::string& text) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", from);
    io.write("  | " + text.substr(from, end - from) + "\n");
    if (end == std::string::npos) return;
    from = end + 2;
  }
}

bool askField(const FormIo& io, const FormField& f, std::string& value, const std::vector<std::string>& categories) {
  if (f.multiLine) {
    if (value.empty()) {
      io.write(std::string(f.label) + ", now empty\n");
    } else {
      io.write(std::string(f.label) + ", now:\n");
      showLines(io, value);
    }
    io.write(std::string(f.label) + " (Enter keeps, or type new lines and end with an empty one): ");
  } else {
    if (f.field == &HeaderDialogFields::category) {
      for (std::size_t i = 0; i < categories.size(); ++i) {
        io.write("  " + std::to_string(i + 1) + " " + categories[i] + "\n");
      }
    }
    io.write(std::string(f.label) + (f.note ? std::string(" (") + f.note + ")" : "") + " [" + value + "]: ");
  }
  auto answer = io.readLine();
  if (!answer) return false;
  if (answer->empty()) return true;
  if (*answer == kEmpties) {
    value.clear();
    return true;
  }
  if (f.multiLine) {
    auto lines = readLines(io, *answer);
    if (!lines) return false;
    value = *lines;
  } else {
    value = f.field == &HeaderDialogFields::category ? categoryAnswer(*answer, categories) : *answer;
  }
  return true;
}

std::optional<std::string> readFdLine(int fd) {
  std::string line;
  for (;;) {
    char c;
    const ssize_t got = ::read(fd, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return line.empty() ? std::nullopt : std::optional<std::string>(line);
    if (c == '\n') break;
    line += c;
  }
  return line;
}

void writeFd(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace

bool runHeaderForm(HeaderDialogFields& fields, const HeaderDialogOffer& offer, const FormIo& io) {
  const auto categories = sortedCategories(offer);
  HeaderDialogFields edited = fields;
  io.write(offer.title + "\nEnter keeps a value, \"-\" empties it.\n");
  for (const FormField& f : kForm) {
    if (!askField(io, f, edited.*f.field, categories)) return false;
  }
  for (;;) {
    io.write("OK or Cancel [OK]: ");
    const auto answer = io.readLine();
    if (!answer) return false;
    const std::string choice = asciiLower(*answer);
    if (choice.empty() || choice == "ok" || choice == "o") break;
    if (choice == "cancel" || choice == "c") return false;
  }
  fields = std::move(edited);
  return true;
}

bool TerminalDialog::edit(HeaderDialogFields& fields) {
  if (!::isatty(inputFd_)) return false;
  const FormIo io{[this] { return readFdLine(inputFd_); }, [this](std::string_view text) { writeFd(outputFd_, text); }};
  return runHeaderForm(fields, offer_, io);
}

}  // namespace norvel
