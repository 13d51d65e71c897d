#include "PeExports.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace norvel::testing {
namespace {

struct Image {
  std::vector<unsigned char> bytes;
  struct Section {
    std::uint32_t rva, size, fileOffset;
  };
  std::vector<Section> sections;

  template <class T>
  T at(std::size_t offset) const {
    if (offset + sizeof(T) > bytes.size()) throw std::runtime_error("PE file is truncated");
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
  }
  std::size_t fileOffset(std::uint32_t rva) const {
    for (const auto& s : sections) {
      if (rva >= s.rva && rva < s.rva + s.size) return rva - s.rva + s.fileOffset;
    }
    throw std::runtime_error("RVA outside every section");
  }
  std::string textAt(std::uint32_t rva) const {
    std::size_t at = fileOffset(rva);
    std::string s;
    while (at < bytes.size() && bytes[at] != 0) s.push_back(static_cast<char>(bytes[at++]));
    return s;
  }
};

}  // namespace

PeExports readPeExports(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  Image image;
  image.bytes.assign(std::istreambuf_iterator<char>(in), {});

  const auto pe = image.at<std::uint32_t>(0x3c);
  if (image.at<std::uint32_t>(pe) != 0x00004550) throw std::runtime_error("no PE signature");
  const auto sectionCount = image.at<std::uint16_t>(pe + 6);
  const auto optionalSize = image.at<std::uint16_t>(pe + 20);
  const std::size_t optional = pe + 24;
  if (image.at<std::uint16_t>(optional) != 0x10b) throw std::runtime_error("not a 32-bit image");
  const auto exportRva = image.at<std::uint32_t>(optional + 96);  // data directory 0

  const std::size_t sectionTable = optional + optionalSize;
  for (std::size_t i = 0; i < sectionCount; ++i) {
    const std::size_t s = sectionTable + i * 40;
    const auto virtualSize = image.at<std::uint32_t>(s + 8);
    const auto rawSize = image.at<std::uint32_t>(s + 16);
    image.sections.push_back(
        {image.at<std::uint32_t>(s + 12), virtualSize > rawSize ? virtualSize : rawSize, image.at<std::uint32_t>(s + 20)});
  }

  const std::size_t dir = image.fileOffset(exportRva);
  PeExports result;
  result.moduleName = image.textAt(image.at<std::uint32_t>(dir + 12));
  const auto nameCount = image.at<std::uint32_t>(dir + 24);
  const std::size_t functions = image.fileOffset(image.at<std::uint32_t>(dir + 28));
  const std::size_t names = image.fileOffset(image.at<std::uint32_t>(dir + 32));
  const std::size_t ordinals = image.fileOffset(image.at<std::uint32_t>(dir + 36));
  for (std::uint32_t i = 0; i < nameCount; ++i) {
    const auto name = image.textAt(image.at<std::uint32_t>(names + 4 * i));
    const auto ordinal = image.at<std::uint16_t>(ordinals + 2 * i);
    result.addressOf[name] = image.at<std::uint32_t>(functions + 4u * ordinal);
  }
  return result;
}

}  // namespace norvel::testing
