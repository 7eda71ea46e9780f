// One call of any export, with its operands laid out in guarded memory.
//
//   Call call("vokmTranspose_ma_32f_P", Sizes(3).with("height", 2), layouts::strided);
//   call.write("src", {{1, 2, 3}, {4, 5, 6}});
//   EXPECT_EQ(call.run({.x87Precision = 64}), vokOk);
//   EXPECT_EQ(call.read("dst", 1), (Dense{{1, 4}, {2, 5}, {3, 6}}));
#pragma once

#include <list>
#include <map>
#include <string>

#include "support/dense.h"
#include "support/exports.h"
#include "support/region.h"

namespace vokm::test {

/// One value for all the sizes of a call, and exceptions by name. `count` is 2 unless named.
/// A size that must agree with a named one follows it.
struct Sizes {
  Sizes(int all) : all(all) {}
  Sizes with(const std::string& name, int value) const;

  int all;
  std::map<std::string, int> named;
};

/// How an operand lies in memory. Gaps count elements. The default is packed, on a 16-byte
/// boundary.
struct Layout {
  int elemGap = 0, rowGap = 0, objGap = 0;
  int shift = 0;       // in elements; a shift also reverses the tables of pointers
  int offset = 0;      // bytes between the operand and the guard page
  bool atEnd = false;  // the operand ends at the guard page, instead of starting at one
  bool columnMajor = false;
};

namespace layouts {
inline constexpr Layout packed{};
inline constexpr Layout padded{.rowGap = 1, .objGap = 3, .shift = 2};
inline constexpr Layout strided{.elemGap = 1, .rowGap = 1, .objGap = 1, .shift = 5};
}  // namespace layouts

class Call {
 public:
  /// Sources start as random numbers between -1 and 1, and destinations as NaNs. `exceptions` gives
  /// single operands a layout of their own.
  Call(const std::string& name, const Sizes& sizes, Layout layout = {},
       const std::map<std::string, Layout>& exceptions = {});

  /// Makes the call. Expects it to change no byte but those of its destinations and work space, and
  /// none at all if it rejects its arguments.
  VokResult run(Controls controls = {});

  /// An argument by its name in the header, to read or to replace.
  Argument& argument(const std::string& parameter) { return arguments_.at(parameter); }
  int count() const { return info.has("count") ? size("count") : 1; }
  int size(const std::string& nameOrNumber) const;
  double epsilon() const { return info.elementSize() == 4 ? 0x1p-23 : 0x1p-52; }

  // Elements are those of the operand as used, so those of a `t` operand are transposed. A single
  // operand is the same for every k, and a scalar argument is a 1 x 1 operand.
  Dense read(const std::string& operand, int k = 0) const;
  void write(const std::string& operand, int k, const Dense& m);
  /// Every object.
  void write(const std::string& operand, const Dense& m);
  /// Every element of every object.
  void fill(const std::string& operand, double value);
  std::byte* address(const std::string& operand, int k, int r, int c) const;

  /// Describes `operand` by the very arguments of `other`, as far as both have them.
  void alias(const std::string& operand, const std::string& other);
  /// The table of a `_P` or `_L` operand.
  std::byte** table(const std::string& operand) const;
  /// Whether the last run left object k as it was.
  bool untouched(const std::string& operand, int k = 0) const;
  /// Writes a pattern of `seed` over every byte that the objects of `operand` own, each object's
  /// its own, so that a result left unwritten, or written at another object's place, shows.
  void scribble(const std::string& operand, unsigned seed);
  /// Every byte that object k owns, element by element.
  std::vector<std::byte> bytes(const std::string& operand, int k = 0) const;

  const Export& info;

 private:
  void layOut(const OperandInfo& o, const Layout& layout);
  int part(const OperandInfo& o, const char* suffix) const;
  int elementSize(const OperandInfo& o) const;
  int objects(const OperandInfo& o) const { return o.isArray ? count() : 1; }
  Dense shapeOf(const OperandInfo& o) const;
  /// Of every stored element of object k, row by row.
  std::vector<std::byte*> addresses(const OperandInfo& o, int k) const;
  /// The bytes that belong to object k.
  std::vector<std::span<std::byte>> pieces(const OperandInfo& o, int k) const;

  std::map<std::string, Argument> arguments_;
  std::list<Region> regions_;
};

}  // namespace vokm::test
