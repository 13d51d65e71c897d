#include "host/os/DataFolders.h"

#include "loader/ProgramFolder.h"

namespace norvel::host {

std::vector<std::filesystem::path> dataFilePlaces(const char* name) {
  std::vector<std::filesystem::path> places{programFolder() / name};
#if !defined(_WIN32)
  places.push_back(std::filesystem::path("/usr/share/hamradio-files") / name);
#endif
  return places;
}

}  // namespace norvel::host
