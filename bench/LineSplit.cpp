#include "bench/LineSplit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace norvel::bench {
namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Each QSO line's words, their bytes summed so that none of the work can be left out.
void splitQsoLines(std::string_view text, std::uint64_t& lines, std::uint64_t& sum) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.starts_with("QSO:")) continue;
    words.clear();
    for (std::size_t p = 4; p < line.size();) {
      while (p < line.size() && blank(line[p])) ++p;
      const std::size_t from = p;
      while (p < line.size() && !blank(line[p])) ++p;
      if (p > from) words.push_back(line.substr(from, p - from));
    }
    ++lines;
    for (const std::string_view w : words) sum += w.size() + static_cast<unsigned char>(w.front());
  }
}

}  // namespace

int splitLinesMain(int argc, char** argv) {
  if (argc < 3) return 2;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(argv[2]))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::uint64_t lines = 0, sum = 0;
  std::string text;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    text.resize(static_cast<std::size_t>(std::filesystem::file_size(file)));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    splitQsoLines(text, lines, sum);
  }
  std::printf("%llu QSO lines, %llu\n", static_cast<unsigned long long>(lines), static_cast<unsigned long long>(sum));
  return lines > 0 ? 0 : 1;
}

}  // namespace norvel::bench
