// Elements moved as bits through SSE2 registers: words of 4, 8 or 16 bytes, and transposes of
// squares of them. Only loads, stores and shuffles touch a word, so every bit arrives unchanged (a
// signalling NaN stays one) and no floating-point flag is raised, in 32-bit code too, where an
// 8-byte integer would otherwise move as two halves.
#pragma once

#include <emmintrin.h>

#include <array>
#include <type_traits>
#include <utility>

#include "core/places.h"
#include "core/sizes.h"

namespace vokm {

/// A word as the intrinsics take it, which may alias an object of any type.
using Word = __m128i;

/// A word as a value holds it: the same bits as `Word`, without its leave to alias, as a type that
/// may be a template argument or the element of an array.
using HeldWord [[gnu::vector_size(16)]] = long long;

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

/// `loadWord`, as a word of W: packs of floats or doubles are read whole as such.
template <class W, int Bytes>
W loadAs(const byte* address) {
  if constexpr (Bytes == 16 && !std::is_integral_v<std::remove_cvref_t<decltype(W{}[0])>>) {
    return loadFrom<W>(address);
  } else {
    return W(loadWord<Bytes>(address));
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

/// As many words as there are lanes of `Bytes` bytes in one: a square of lanes, which
/// `transposeLanes` transposes. A word may also be held as a pack of
/// floats or doubles, so that the transposes of values that arithmetic takes next stay among the
/// floating-point shuffles; they move bits unchanged as well.
template <int Bytes, class W = HeldWord>
struct WordSquare {
  W words[16 / Bytes];

  W& operator[](int i) { return words[i]; }
  const W& operator[](int i) const { return words[i]; }
};

/// Transposes a square of lanes: afterwards lane c of word r holds what lane r of word c held. The
/// lanes are of `Bytes` bytes, 4 or 8, so that the square fills the words. Integer words
/// go through integer unpacks, packs of floats or doubles through the floating-point shuffles: the
/// same moves of bits either way, each in the domain of the instructions that use the words next.
template <int Bytes, class W>
void transposeLanes(WordSquare<Bytes, W>& w) {
  using Own = std::remove_cvref_t<decltype(w[0][0])>;
  if constexpr (std::is_integral_v<Own>) {
    // Intrinsics are called, never passed: they have no address.
    const auto low = [](auto a, auto b) { return W(_mm_unpacklo_epi64(Word(a), Word(b))); };
    const auto high = [](auto a, auto b) { return W(_mm_unpackhi_epi64(Word(a), Word(b))); };
    if constexpr (Bytes == 8) {
      const W first = low(w[0], w[1]);
      w[1] = high(w[0], w[1]);
      w[0] = first;
    } else {
      static_assert(Bytes == 4);
      const Word a = Word(w[0]), b = Word(w[1]), c = Word(w[2]), d = Word(w[3]);
      const Word first01 = _mm_unpacklo_epi32(a, b), first23 = _mm_unpacklo_epi32(c, d);
      const Word last01 = _mm_unpackhi_epi32(a, b), last23 = _mm_unpackhi_epi32(c, d);
      w[0] = low(first01, first23);
      w[1] = high(first01, first23);
      w[2] = low(last01, last23);
      w[3] = high(last01, last23);
    }
  } else {
    static_assert(sizeof(Own) == Bytes);
    const auto pick = []<int... I>(W a, W b) { return W(__builtin_shufflevector(a, b, I...)); };
    if constexpr (Bytes == 8) {
      const W a = w[0], b = w[1];
      w[0] = pick.template operator()<0, 2>(a, b);
      w[1] = pick.template operator()<1, 3>(a, b);
    } else {
      static_assert(Bytes == 4);
      const W ab01 = pick.template operator()<0, 4, 1, 5>(w[0], w[1]);
      const W cd01 = pick.template operator()<0, 4, 1, 5>(w[2], w[3]);
      const W ab23 = pick.template operator()<2, 6, 3, 7>(w[0], w[1]);
      const W cd23 = pick.template operator()<2, 6, 3, 7>(w[2], w[3]);
      w[0] = pick.template operator()<0, 1, 4, 5>(ab01, cd01);
      w[1] = pick.template operator()<2, 3, 6, 7>(ab01, cd01);
      w[2] = pick.template operator()<0, 1, 4, 5>(ab23, cd23);
      w[3] = pick.template operator()<2, 3, 6, 7>(ab23, cd23);
    }
  }
}

/// The pairs of floats at address(0), ..., address(3), transposed: word 0 holds the first float of
/// each pair, in order, and word 1 the second. Two pairs go into one word, by an 8-byte load and a
/// load into its upper half, and each word of the result is one shuffle of two of those. A column
/// so costs what it costs in a transposed square of four (a load into an upper half counts as a
/// shuffle), but in one round of shuffles instead of two, and in three registers instead of four
/// and temporaries. No other byte is read.
template <class W>
std::array<W, 2> loadPairsTransposed(auto address) {
  const auto twoPairs = [&](int i) {
    const __m128 low = _mm_castsi128_ps(loadWord<8>(address(i)));
    return _mm_loadh_pi(low, reinterpret_cast<const __m64*>(address(i + 1)));
  };
  const __m128 first = twoPairs(0), last = twoPairs(2);
  return {W(_mm_shuffle_ps(first, last, 0x88)), W(_mm_shuffle_ps(first, last, 0xDD))};
}

/// Words 0 to Rows - 1 of `Width` lanes of `Bytes` bytes, each at address(i), transposed: word c
/// then holds lane c of each word read, in order, and its spare lanes repeat those, as word i takes
/// the place of a word i + Rows that is not read. No other byte is read.
template <int Bytes, int Rows, int Width, class W = HeldWord>
WordSquare<Bytes, W> loadTransposed(auto address) {
  WordSquare<Bytes, W> w;
  forEach(fixed<16 / Bytes>,
          [&](int i) { w[i] = i < Rows ? loadAs<W, Width * Bytes>(address(i)) : w[i % Rows]; });
  transposeLanes(w);
  return w;
}

/// The lanes of a word of `Bytes` bytes each, as a type that shuffles take. The floating-point
/// shuffles move bits unchanged too, and the compiler finds shorter sequences of them.
template <int Bytes>
using LanesOf = std::conditional_t<Bytes == 4, float __attribute__((vector_size(16))),
                                   double __attribute__((vector_size(16)))>;

/// A run of `Elements` lanes of `Bytes` bytes, rearranged so that lane e comes from lane
/// `Order::of(e)`: in words of 16 bytes and a shorter last one, word w taking its lanes from the
/// words `first(w)` and `second(w)` read. A spare lane of the last word repeats its lane 0.
template <int Bytes, int Elements, class Order>
struct RunOrder {
  static constexpr int lanes = 16 / Bytes, words = (Elements + lanes - 1) / lanes;

  static constexpr int bytesOf(int w) {
    return (Elements - w * lanes < lanes ? Elements - w * lanes : lanes) * Bytes;
  }
  static constexpr int source(int w, int l) {
    return Order::of(w * lanes + l < Elements ? w * lanes + l : w * lanes);
  }
  static constexpr int first(int w) { return source(w, 0) / lanes; }
  static constexpr int second(int w) {
    for (int l = 0; l < lanes; ++l) {
      if (source(w, l) / lanes != first(w)) return source(w, l) / lanes;
    }
    return first(w);
  }
  /// Whether each word comes from two words read at most, and the last one moves as a word.
  static constexpr bool fits = [] {
    for (int w = 0; w < words; ++w) {
      if (bytesOf(w) != 4 && bytesOf(w) != 8 && bytesOf(w) != 16) return false;
      for (int l = 0; l < lanes; ++l) {
        const int word = source(w, l) / lanes;
        if (word != first(w) && word != second(w)) return false;
      }
    }
    return true;
  }();
};

/// Writes the run of `RunOrder` from `to` on, from the run read from `from` on. Every word read is
/// read before the first is written, so the two runs must not share storage. No other byte is read
/// or written, and the lanes move unchanged.
template <class Run>
void permuteRun(const byte* from, byte* to) requires Run::fits {
  using W = LanesOf<16 / Run::lanes>;
  W read[Run::words];
  forEach(fixed<Run::words>,
          [&]<int I>(Fixed<I>) { read[I] = W(loadWord<Run::bytesOf(I)>(from + I * 16)); });
  forEach(fixed<Run::words>, [&]<int I>(Fixed<I>) {
    constexpr auto wordOf = [](int l) { return Run::source(I, l) / Run::lanes; };
    constexpr auto laneOf = [](int l) { return Run::source(I, l) % Run::lanes; };
    W word;
    if constexpr (Run::lanes == 2) {
      word = __builtin_shufflevector(read[wordOf(0)], read[Run::second(I)], laneOf(0),
                                     (wordOf(1) == wordOf(0) ? 0 : 2) + laneOf(1));
    } else {
      // Each half of the word in lanes of one word: a word read, or lanes of two words read put
      // together; then one shuffle of the two halves. The compiler's own sequence for the whole
      // order measured longer.
      const auto half = [&]<int H>(Fixed<H>) -> W {
        constexpr int a = wordOf(2 * H), b = wordOf(2 * H + 1);
        if constexpr (a == b) {
          return read[a];
        } else {
          return __builtin_shufflevector(read[a], read[b], laneOf(2 * H), laneOf(2 * H),
                                         4 + laneOf(2 * H + 1), 4 + laneOf(2 * H + 1));
        }
      };
      // The lane of its half that holds lane l of the word.
      constexpr auto inHalf = [=](int l) {
        const int h = l / 2 * 2;
        return wordOf(h) == wordOf(h + 1) ? laneOf(l) : l % 2 * 2;
      };
      word = __builtin_shufflevector(half(fixed<0>), half(fixed<1>), inHalf(0), inHalf(1),
                                     4 + inHalf(2), 4 + inHalf(3));
    }
    storeWord<Run::bytesOf(I)>(to + I * 16, Word(word));
  });
}

}  // namespace vokm
