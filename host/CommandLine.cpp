#include "host/CommandLine.h"

#include "host/HostDate.h"

namespace norvel::host {

const char* const kUsage =
    "usage: norvel-host [options] LOG.adi\n"
    "Scores an ADIF log through the plug-in, calling its entry points as the logging host does.\n"
    "\n"
    "  --check             list duplicates, new multipliers, rejected exchanges and calls\n"
    "                      without a country, by record number, before the summary\n"
    "  --json              print the summary's numbers (and the check counts) as JSON\n"
    "  --report            report mode: the plug-in asks for the Cabrillo header and writes\n"
    "                      CALL.cbr in the working folder\n"
    "  --cty FILE          country file in the cty.dat format (default: cty.dat beside this\n"
    "                      program; on Linux else /usr/share/hamradio-files/cty.dat)\n"
    "  --no-cty            take country and continent from the log's DXCC and CONT fields\n"
    "  --call CALL         own callsign (default: the log's STATION_CALLSIGN or OPERATOR)\n"
    "  --country ID        own country (default: resolved from the own callsign)\n"
    "  --continent CC      own continent (default: resolved from the own callsign)\n"
    "  --start DATE        contest start, YYYY-MM-DD[ HH:MM[:SS]] UTC (default: the first QSO)\n"
    "  --plugin FILE       the plug-in library (default: the one beside this program)\n"
    "  --help              this text\n";

Options parseCommandLine(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> logs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.erase(eq);
    }
    const auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
      return args[++i];
    };
    const auto flag = [&](bool& target) {
      if (inlineValue) throw UsageError(name + " takes no value");
      target = true;
    };
    if (name == "--check") flag(o.check);
    else if (name == "--json") flag(o.json);
    else if (name == "--report") flag(o.report);
    else if (name == "--no-cty") flag(o.logCountries);
    else if (name == "--help" || name == "-h") flag(o.help);
    else if (name == "--cty") o.countryFile = value();
    else if (name == "--plugin") o.pluginPath = value();
    else if (name == "--call") o.call = value();
    else if (name == "--country") o.country = value();
    else if (name == "--continent") o.continent = value();
    else if (name == "--start") {
      try {
        o.start = isoDateTime(value());
      } catch (const std::invalid_argument& e) {
        throw UsageError(std::string("--start: ") + e.what());
      }
    } else if (name.starts_with("-")) {
      throw UsageError("unknown option " + name);
    } else {
      logs.push_back(args[i]);
    }
  }
  if (o.help) return o;
  if (logs.size() != 1) throw UsageError(logs.empty() ? "no log given" : "more than one log given");
  if (o.logCountries && !o.countryFile.empty()) throw UsageError("--cty and --no-cty exclude each other");
  o.logPath = logs.front();
  return o;
}

}  // namespace norvel::host
