#include "support/packed_paths.h"
#include "support/spacing.h"

namespace vokm::test {
namespace {

TEST(Det, ObjectsSideBySideGiveTheBitsOfEachAlone) {
  for (const auto& [name, layout] : kernelsMatching("Det_ma_..f(_P|_L)?", Spacing::either)) {
    for (const int n : {3, 4, 5, 6}) expectPackedAsAlone(name, n, 4 * 64 + 5, layout);
  }
}

}  // namespace
}  // namespace vokm::test
