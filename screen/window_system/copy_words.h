#pragma once
// Copying a row of pixels: most rows a frame shows are a pillar's edge, a few
// words wide, and a call per row would cost more than the copy.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace glidebox {

// Rows of at most this many words are handled word by word.
constexpr std::size_t kNarrowRow = 16;

inline void CopyWords(std::uint32_t* to, const std::uint32_t* from, std::size_t count) {
  if (count <= kNarrowRow) {
    for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, count * sizeof(std::uint32_t));
  }
}

}  // namespace glidebox
