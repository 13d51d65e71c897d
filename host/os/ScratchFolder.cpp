/*
 * Makes a randomly named folder under the system's temporary one and removes it with its contents
 * on destruction.
 */
#include "host/os/ScratchFolder.h"

#include <chrono>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

namespace norvel::host {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  std::random_device seed;
  std::mt19937_64 random(seed() ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const fs::path candidate = fs::temp_directory_path() / ("norvel-run-" + std::to_string(random() % 1000000000000ULL));
    // False means the folder already exists, so another name is tried; other failures throw from
    // here at once.
    if (fs::create_directory(candidate)) path_ = candidate;
  }
  if (path_.empty()) throw std::runtime_error("cannot make a temporary folder for the plug-in");
  std::ofstream(path_ / "Plugins", std::ios::binary);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace norvel::host
