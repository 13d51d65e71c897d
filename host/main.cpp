// Loads the plug-in beside this program (or the one named on the command line), plays a
// short run through its entry points and prints what it answers.
#include <cstdio>
#include <exception>

#include "loader/HostCalls.h"

namespace {

void addQso(const norvel::StatsEntryPoints& api, const char* call, COleDateTime* time, unsigned hz,
            const char* country, const char* continent, const char* band) {
  norvel::host::QsoCall q;
  q.call = call;
  q.time = time;
  q.frequencyHz = hz;
  q.mode = "BPSK31";
  q.sentReport = q.rcvdReport = "599";
  q.sentExchange = "001";
  q.rcvdExchange = "002";
  q.country = country;
  q.continent = continent;
  q.band = band;
  norvel::host::addData(api, q);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    norvel::PluginLibrary plugin(argc > 1 ? argv[1] : norvel::PluginLibrary::defaultFileName());
    const auto& api = plugin.api();
    std::printf("rule sets: %d, first: \"%s\"\n", api.GetNumberOfSets(), api.GetSetName(0));

    COleDateTime start{45343.6146, kOleDateValid};  // 2024-02-21 14:45
    norvel::host::resetStats(api, {0, "UA3XYZ", &start, &start, "UA", "EU"});
    addQso(api, "DL1ABC", &start, 14070150, "DL", "EU", "20");
    addQso(api, "W1AW", &start, 14071000, "K", "NA", "20");
    addQso(api, "DL1ABC", &start, 7040000, "DL", "EU", "40");
    std::fputs(norvel::host::getResult(api).c_str(), stdout);
    std::printf("\n");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "norvel-host: %s\n", e.what());
    return 1;
  }
}
