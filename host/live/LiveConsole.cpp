// norvel-host --follow on the console: to a pipe or a file (and on Windows) the plain lines
// that scripts read; on a terminal the live screen, with the typed line its own.
#include <optional>

#include "host/live/LiveRun.h"
#include "host/live/LiveScreen.h"
#include "host/os/Console.h"
#include "host/os/Terminal.h"

namespace norvel::host {

int runLive(const LiveSettings& settings) {
  follow::StopSignal stop;
  stop.catchInterrupt();
  const auto print = [](std::FILE* stream) { return [stream](std::string_view text) { writeConsole(stream, text); }; };
  const std::optional<TerminalSize> size = terminalSize(stdout);
  const TerminalAbilities can = terminalAbilities();
  const bool keys = size && can.cursor && settings.readInput && isTerminal(stdin);
  // Each line typed before the end is a call to check. Without the screen's own line, the
  // header form of --report reads the terminal: a reader of standard input would take the
  // operator's answers, so there Ctrl-C alone ends the run.
  if (settings.readInput && !keys && !(settings.score.report && isTerminal(stdin))) stop.stopAtEndOf(stdin, true);
  if (!size) return followLog(settings, {print(stdout), print(stderr)}, stop);

  follow::LiveScreen screen({.verbose = settings.verbose,
                             .mults = settings.figures.mults,
                             .rates = settings.print.rates,
                             .input = keys,
                             .can = can},
                            *size, [](std::string_view bytes) { writeTerminal(stdout, bytes); });
  std::optional<TerminalSession> terminal;
  if (can.cursor) {
    TerminalSession::Handlers handlers;
    if (keys) {
      handlers.keys = [&screen, &stop](std::string_view bytes) {
        follow::TypedLine::Entered entered = screen.keys(bytes);
        for (std::string& line : entered.lines) stop.addLine(std::move(line));
        if (entered.ended) stop.requestStop();
      };
    }
    handlers.inputEnded = [&stop] { stop.requestStop(); };
    handlers.resized = [&screen] {
      if (const auto now = terminalSize(stdout)) screen.resize(*now);
    };
    terminal.emplace(std::move(handlers), follow::LiveScreen::resetBytes());
  }
  const auto onScreen = [&screen](std::string_view text) { screen.text(text); };
  LiveOutput output{onScreen, isTerminal(stderr) ? LiveOutput::Write(onScreen) : LiveOutput::Write(print(stderr))};
  output.qso = [&screen](const Qso& q, long long score, long long change) { screen.qso(q, score, change); };
  output.window = [&screen](std::string_view missing, const std::vector<std::string>& rates) {
    screen.window(missing, rates);
  };
  // The final summary as lines below the screen's last, and the terminal as it was for the
  // header form of --report.
  const auto takeDown = [&terminal, &screen] {
    terminal.reset();
    screen.close();
  };
  output.finishing = takeDown;
  const int code = followLog(settings, output, stop);
  takeDown();
  return code;
}

}  // namespace norvel::host
