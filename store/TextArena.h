// Texts kept back to back in chunks that never move, each as its length and its bytes. A
// position names where a run of texts begins. Runs are laid down in order, so that the room of removed runs can be
// closed up in one pass from the front, in place, without asking for memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "store/ShortText.h"

namespace norvel {

class CTextArena {
 public:
  using Position = std::uint32_t;

  // What a text takes in a run.
  static std::size_t bytesFor(std::string_view text) { return lengthBytes(text.size()) + text.size(); }
  // Lays the text at `at`; where the next one goes.
  static char* put(char* at, std::string_view text) {
    std::size_t n = text.size();
    for (; n >= 0x80; n >>= 7) *at++ = static_cast<char>(0x80 | (n & 0x7F));
    *at++ = static_cast<char>(n);
    short_text::copyText(at, text.data(), text.size());
    return at + text.size();
  }
  // Reads the text at `at` into `text`; where the next one lies.
  static const char* read(const char* at, std::string_view& text) {
    std::size_t n = static_cast<unsigned char>(*at++);
    if (n >= 0x80) n = readLongLength(at, n);
    text = {at, n};
    return at + n;
  }

  // Where a run of `bytes` will begin: room at the end, in a new chunk when the last one is
  // full. May throw std::bad_alloc, and then nothing that was written has changed.
  Position reserve(std::size_t bytes);
  // The room reserve gave, to be written; the run then ends the arena.
  char* startRun(Position at, std::size_t bytes);
  const char* bytes(Position at) const { return chunks_[at >> kOffsetBits].bytes.get() + (at & kOffsetMask); }
  // Everything from the run at `at` on is given back (the chunks stay, to be reused).
  void cutBefore(Position at) { end_ = {at >> kOffsetBits, at & kOffsetMask}; }
  // Everything after the run at `at`, of `bytes`, is given back.
  void cutAfter(Position at, std::size_t bytes) { end_ = {at >> kOffsetBits, (at & kOffsetMask) + static_cast<std::uint32_t>(bytes)}; }
  void clear() { end_ = {}; }

 private:
  struct Cursor {
    std::uint32_t chunk = 0, offset = 0;
  };

 public:
  // Closes up the room of runs no longer wanted: each run kept is moved, in the order
  // they were laid down, to where the last one kept ends; the arena then ends there.
  class Packer {
   public:
    explicit Packer(CTextArena& arena) : arena_(arena) {}
    Position move(Position from, std::size_t bytes);
    void finish() { arena_.end_ = at_; }

   private:
    CTextArena& arena_;
    Cursor at_;
  };

 private:
  // Runs start below 4 KB into a chunk; a longer run has a chunk of its own size.
  static constexpr unsigned kOffsetBits = 12;
  static constexpr std::uint32_t kChunkBytes = std::uint32_t{1} << kOffsetBits;
  static constexpr std::uint32_t kOffsetMask = kChunkBytes - 1;
  static constexpr std::size_t kMostChunks = std::size_t{1} << (32 - kOffsetBits);

  // The rest of a length of 128 or more, whose first byte was `first`.
  static std::size_t readLongLength(const char*& at, std::size_t first);
  static std::size_t lengthBytes(std::size_t n) {
    std::size_t bytes = 1;
    for (; n >= 0x80; n >>= 7) ++bytes;
    return bytes;
  }
  struct Chunk {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
  };
  // How much a run starting at `offset` in the chunk may take: a whole chunk from its start,
  // else what is left of the first 4 KB.
  std::size_t room(std::uint32_t chunk, std::uint32_t offset) const {
    return offset == 0 ? chunks_[chunk].size : offset < kChunkBytes ? kChunkBytes - offset : 0;
  }
  static Position positionOf(std::uint32_t chunk, std::uint32_t offset) { return chunk << kOffsetBits | offset; }

  std::vector<Chunk> chunks_;
  Cursor end_;
};

}  // namespace norvel
