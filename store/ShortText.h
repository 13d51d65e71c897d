// The store's hash and comparison of short host texts (calls, bands, countries): up to
// eight bytes are read in one or two loads, overlapping, without a loop over bytes or a call.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace norvel::short_text {

inline constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

template <class Word>
std::uint64_t load(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

inline std::uint64_t step(std::uint64_t h, std::uint64_t word) {
  h = (h ^ word) * kMultiplier;
  return h ^ (h >> 29);
}

// Longer texts eight bytes at a time; the length goes in too.
inline std::uint64_t mix(std::uint64_t h, std::string_view s) {
  const char* p = s.data();
  std::size_t n = s.size();
  std::uint64_t last = 0;
  if (n > 8) {
    for (; n > 8; p += 8, n -= 8) h = step(h, load<std::uint64_t>(p));
    last = load<std::uint64_t>(p + n - 8);
  } else if (n >= 4) {
    last = load<std::uint32_t>(p) | load<std::uint32_t>(p + n - 4) << 32;
  } else if (n > 0) {
    last = static_cast<unsigned char>(p[0]) | static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
           static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
  }
  return step(h ^ s.size(), last);
}

// The text in one word: up to eight bytes as they are, beside the length; longer ones mixed.
inline std::uint64_t fold(std::string_view s) {
  if (s.size() > 8) return mix(0, s);
  const char* p = s.data();
  const std::size_t n = s.size();
  std::uint64_t word = 0;
  if (n >= 4) {
    word = load<std::uint32_t>(p + n - 4) | load<std::uint32_t>(p) << 32;
  } else if (n > 0) {
    word = static_cast<unsigned char>(p[n - 1]) | static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
           static_cast<std::uint64_t>(static_cast<unsigned char>(p[0])) << 16;
  }
  return word + n * kMultiplier;
}

// The two halves of the full product of a and b, one laid over the other: every bit of the
// result depends on every bit of both.
inline std::uint64_t multiplyFold(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ using Wide = unsigned __int128;
  const Wide product = static_cast<Wide>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
#else
  // Four 32-bit products: what a 32-bit processor multiplies in one instruction each.
  const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32, bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
  const std::uint64_t low = aLow * bLow, cross1 = aHigh * bLow, cross2 = aLow * bHigh, high = aHigh * bHigh;
  const std::uint64_t middle = (low >> 32) + (cross1 & 0xFFFFFFFFu) + (cross2 & 0xFFFFFFFFu);
  return ((low & 0xFFFFFFFFu) | middle << 32) ^ (high + (cross1 >> 32) + (cross2 >> 32) + (middle >> 32));
#endif
}

// A hash of one text or of two, for picking slots: a single multiplication of short texts.
inline std::uint32_t hashOf(std::string_view text) {
  const std::uint64_t h = multiplyFold(fold(text) ^ 0xA0761D6478BD642Full, 0xE7037ED1A0B428DBull);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}
inline std::uint32_t hashOf(std::string_view first, std::string_view second) {
  const std::uint64_t h = multiplyFold(fold(first) ^ 0xA0761D6478BD642Full, fold(second) ^ 0xE7037ED1A0B428DBull);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Byte for byte, as operator== on texts, without a library call for the short ones.
inline bool sameText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char *p = a.data(), *q = b.data();
  if (n >= 8) {
    if (n > 16) return std::memcmp(p, q, n) == 0;
    return ((load<std::uint64_t>(p) ^ load<std::uint64_t>(q)) | (load<std::uint64_t>(p + n - 8) ^ load<std::uint64_t>(q + n - 8))) == 0;
  }
  if (n >= 4) {
    return ((load<std::uint32_t>(p) ^ load<std::uint32_t>(q)) | (load<std::uint32_t>(p + n - 4) ^ load<std::uint32_t>(q + n - 4))) == 0;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != q[i]) return false;
  }
  return true;
}

// Copies n bytes, as memcpy, without a library call for the short ones.
inline void copyText(char* to, const char* from, std::size_t n) {
  if (n >= 8 && n <= 16) {
    const std::uint64_t head = load<std::uint64_t>(from), tail = load<std::uint64_t>(from + n - 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4 && n < 8) {
    const auto head = static_cast<std::uint32_t>(load<std::uint32_t>(from));
    const auto tail = static_cast<std::uint32_t>(load<std::uint32_t>(from + n - 4));
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n < 4) {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, n);
  }
}

}  // namespace norvel::short_text
