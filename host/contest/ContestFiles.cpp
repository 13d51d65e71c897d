#include "host/contest/ContestFiles.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "host/os/Utf8Path.h"

namespace norvel::host {
namespace {

namespace fs = std::filesystem;

// Why what stands at path is no file a log can be read from; empty for a file. A pipe would
// keep the check waiting for a writer.
std::string notAFile(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error) return fs::exists(fs::symlink_status(path, error)) ? "a link to nothing" : "no such file";
  switch (status.type()) {
    case fs::file_type::regular: return {};
    case fs::file_type::directory: return "a folder";
    case fs::file_type::fifo: return "a pipe, not a file";
    case fs::file_type::socket: return "a socket, not a file";
    default: return "a device, not a file";
  }
}

class Listing {
 public:
  void add(const fs::path& path) {
    const std::string text = utf8Text(path);
    if (std::string why = notAFile(path); !why.empty()) {
      listed_.leftOut.push_back({text, why});
      return;
    }
    std::error_code error;
    const fs::path same = fs::weakly_canonical(path, error);
    if (!seen_.insert(error ? path : same).second) return;
    listed_.files.push_back(text);
  }

  void addFolder(const fs::path& folder) {
    std::vector<fs::path> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
      names.push_back(it->path());
    if (error) {
      listed_.leftOut.push_back({utf8Text(folder), "cannot list the folder: " + error.message()});
      return;
    }
    std::sort(names.begin(), names.end(), [](const fs::path& a, const fs::path& b) { return utf8Text(a) < utf8Text(b); });
    for (const fs::path& name : names) add(name);
  }

  ContestFiles take() { return std::move(listed_); }

 private:
  ContestFiles listed_;
  std::set<fs::path> seen_;
};

}  // namespace

ContestFiles contestFiles(const std::vector<std::string>& arguments) {
  Listing listing;
  for (const std::string& argument : arguments) {
    const fs::path path = utf8Path(argument);
    std::error_code error;
    if (fs::is_directory(path, error)) {
      listing.addFolder(path);
    } else {
      listing.add(path);
    }
  }
  return listing.take();
}

}  // namespace norvel::host
