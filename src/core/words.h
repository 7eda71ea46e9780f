// Elements moved as bits through SSE2 registers: words of 4, 8 or 16 bytes, and transposes of
// blocks of them. Only integer loads, stores and unpacks touch a word, so every bit arrives
// unchanged (a signalling NaN stays one) and no floating-point flag is raised, in 32-bit code too,
// where an 8-byte integer would otherwise move as two halves.
#pragma once

#include <emmintrin.h>

#include "core/places.h"
#include "core/sizes.h"

namespace vokm {

using Word = __m128i;

/// The `Bytes` bytes at `address` (4, 8 or 16) in the low bytes of a word. No other byte is read.
template <int Bytes>
Word loadWord(const byte* address) {
  if constexpr (Bytes == 16) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i_u*>(address));
  } else if constexpr (Bytes == 8) {
    return _mm_loadu_si64(address);
  } else {
    static_assert(Bytes == 4);
    return _mm_loadu_si32(address);
  }
}

/// Writes the low `Bytes` bytes of a word (4, 8 or 16) at `address`, and no other byte.
template <int Bytes>
void storeWord(byte* address, Word word) {
  if constexpr (Bytes == 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i_u*>(address), word);
  } else if constexpr (Bytes == 8) {
    _mm_storeu_si64(address, word);
  } else {
    static_assert(Bytes == 4);
    _mm_storeu_si32(address, word);
  }
}

/// As many words as there are lanes of `Bytes` bytes in one.
template <int Bytes>
struct Block {
  Word words[16 / Bytes];

  Word& operator[](int i) { return words[i]; }
  const Word& operator[](int i) const { return words[i]; }
};

/// Transposes a square block of lanes: afterwards lane c of word r holds what lane r of word c
/// held. The lanes are of `Bytes` bytes, 4 or 8, so that the block fills the words.
template <int Bytes>
void transposeLanes(Block<Bytes>& w) {
  if constexpr (Bytes == 8) {
    const Word low = _mm_unpacklo_epi64(w[0], w[1]);
    w[1] = _mm_unpackhi_epi64(w[0], w[1]);
    w[0] = low;
  } else {
    static_assert(Bytes == 4);
    const Word first01 = _mm_unpacklo_epi32(w[0], w[1]), first23 = _mm_unpacklo_epi32(w[2], w[3]);
    const Word last01 = _mm_unpackhi_epi32(w[0], w[1]), last23 = _mm_unpackhi_epi32(w[2], w[3]);
    w[0] = _mm_unpacklo_epi64(first01, first23);
    w[1] = _mm_unpackhi_epi64(first01, first23);
    w[2] = _mm_unpacklo_epi64(last01, last23);
    w[3] = _mm_unpackhi_epi64(last01, last23);
  }
}

/// Words 0 to Rows - 1 of `Width` lanes of `Bytes` bytes, each at address(i), transposed: word c
/// then holds lane c of each word read, in order. No other byte is read.
template <int Bytes, int Rows, int Width>
Block<Bytes> loadTransposed(auto address) {
  Block<Bytes> w;
  forEach(fixed<16 / Bytes>, [&](int i) {
    w[i] = i < Rows ? loadWord<Width * Bytes>(address(i)) : _mm_setzero_si128();
  });
  transposeLanes<Bytes>(w);
  return w;
}

}  // namespace vokm
