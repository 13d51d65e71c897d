#include "store/TextArena.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace norvel {

std::size_t CTextArena::readLongLength(const char*& at, std::size_t first) {
  std::size_t n = first & 0x7F;
  unsigned shift = 7;
  unsigned char byte;
  do {
    byte = static_cast<unsigned char>(*at++);
    n |= static_cast<std::size_t>(byte & 0x7F) << shift;
    shift += 7;
  } while (byte & 0x80);
  return n;
}

CTextArena::Position CTextArena::reserve(std::size_t bytes) {
  std::uint32_t chunk = end_.chunk, offset = end_.offset;
  if (chunk < chunks_.size() && bytes <= room(chunk, offset)) return positionOf(chunk, offset);
  if (offset > 0) ++chunk;
  if (chunk >= kMostChunks) throw std::bad_alloc();
  if (chunk == chunks_.size() || chunks_[chunk].size < bytes) {
    // A chunk past the end holds nothing that is kept, so a small one can be replaced.
    Chunk fresh;
    fresh.size = std::max<std::size_t>(bytes, kChunkBytes);
    fresh.bytes = std::make_unique_for_overwrite<char[]>(fresh.size);
    if (chunk == chunks_.size()) {
      chunks_.push_back(std::move(fresh));
    } else {
      chunks_[chunk] = std::move(fresh);
    }
  }
  end_ = {chunk, 0};
  return positionOf(chunk, 0);
}

char* CTextArena::startRun(Position at, std::size_t bytes) {
  cutAfter(at, bytes);
  return chunks_[at >> kOffsetBits].bytes.get() + (at & kOffsetMask);
}

CTextArena::Position CTextArena::Packer::move(Position from, std::size_t bytes) {
  const std::uint32_t chunk = from >> kOffsetBits, offset = from & kOffsetMask;
  // The packer never passes the run it moves: where it writes comes before where it reads,
  // so a run that does not fit behind the last one kept fits at the start of a later chunk.
  if (bytes > arena_.room(at_.chunk, at_.offset)) at_ = {at_.chunk + 1, 0};
  auto& chunks = arena_.chunks_;
  if (at_.chunk != chunk && bytes > chunks[at_.chunk].size) {
    // A run too long for a plain chunk is alone in its own: the chunk moves instead. What
    // the two held before it has all been moved already.
    std::swap(chunks[at_.chunk], chunks[chunk]);
  } else if (at_.chunk != chunk || at_.offset != offset) {
    std::memmove(chunks[at_.chunk].bytes.get() + at_.offset, chunks[chunk].bytes.get() + offset, bytes);
  }
  const Position to = positionOf(at_.chunk, at_.offset);
  at_.offset += static_cast<std::uint32_t>(bytes);
  return to;
}

}  // namespace norvel
