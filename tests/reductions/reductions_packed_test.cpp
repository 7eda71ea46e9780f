#include "support/packed_paths.h"
#include "support/spacing.h"

namespace vokm::test {
namespace {

TEST(FrobNorm, ObjectsSideBySideGiveTheBitsOfEachAlone) {
  for (const auto& [name, layout] : kernelsMatching("FrobNorm_ma_..f(_P|_L)?", Spacing::either)) {
    for (const int n : {3, 4, 6}) expectPackedAsAlone(name, n, 12 * 64 + 5, layout);
  }
}

}  // namespace
}  // namespace vokm::test
