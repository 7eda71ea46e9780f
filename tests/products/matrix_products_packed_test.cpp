#include "support/packed_paths.h"
#include "support/spacing.h"

namespace vokm::test {
namespace {

// The 64f products of squares that round as the x87 unit does may go packed, one object to a
// check, where that gives the same bits. Their kernels are those of arrays on both sides, of their
// pointer forms, of every other spacing, and of two transposes by an array.
TEST(MatrixProducts, PackedObjectsGiveTheBitsOfEachAlone) {
  const std::pair<const char*, Spacing> kernels[] = {
      {"Mul_[mt]a[mt]a_64f(_P)?", Spacing::either},
      {"Mul_([mt]a[mt]a_64f_L|([mt]a[mt]|[mt][mt]a)_64f(_L)?)", Spacing::scattered},
      {"Mul_tta_64f", Spacing::adjacent}};
  for (const auto& [pattern, spacing] : kernels) {
    for (const auto& [name, layout] : kernelsMatching(pattern, spacing)) {
      for (const int n : {3, 4, 6}) expectPackedAsAlone(name, n, 3 * 64 + 5, layout, Alone::onX87);
    }
  }
}

}  // namespace
}  // namespace vokm::test
