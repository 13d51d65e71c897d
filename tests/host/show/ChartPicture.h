// The score chart drawn by a real SVG renderer: librsvg's rsvg-convert makes the PNG,
// ImageMagick turns it into plain pixels. With NORVEL_CHART_PICTURES set to a folder, each
// PNG is also left there, to be looked at.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace norvel::host::testing {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  std::array<int, 3> at(double x, double y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The SVG drawn by librsvg, as RGB pixels (binary PPM, read here); none if it cannot be drawn.
inline Picture rendered(const std::string& svg, const std::string& name) {
  std::ofstream(name + ".svg", std::ios::binary) << svg;
  const std::string render = std::string(NORVEL_RSVG_CONVERT) + " -b white -o " + name + ".png " + name + ".svg";
  const std::string plain = std::string(NORVEL_IMAGEMAGICK_CONVERT) + " " + name + ".png -depth 8 " + name + ".ppm";
  Picture picture;
  if (std::system(render.c_str()) != 0 || std::system(plain.c_str()) != 0) return picture;
  if (const char* keep = std::getenv("NORVEL_CHART_PICTURES")) {
    std::error_code ignored;
    std::filesystem::copy_file(name + ".png", std::filesystem::path(keep) / (name + ".png"),
                               std::filesystem::copy_options::overwrite_existing, ignored);
  }
  const std::string ppm = slurp(name + ".ppm");
  int maxValue = 0, consumed = 0;
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &picture.width, &picture.height, &maxValue, &consumed) != 3 ||
      maxValue != 255)
    return {};
  const std::size_t start = static_cast<std::size_t>(consumed) + 1;  // one blank after the header
  picture.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(start), ppm.end());
  if (picture.rgb.size() < static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3)
    return {};
  return picture;
}

}  // namespace norvel::host::testing
