#include <vokm.h>

static_assert(sizeof(VokResult) == 4 && sizeof(int) == 4);

const VokVersionRecord* VOKM_CALL vokmGetLibVersion(void) {
  static constexpr VokVersionRecord record = {
      .versionMajor = 5,
      .versionMinor = 1,
      .buildMajor = 80,
      .buildNumber = 151,
      .cpuCode = "z3",
      .fileName = "vokmz3-5.1.dll",
      .versionText = "v5.1",
      .buildDate = "Mar  7 2006",
  };
  return &record;
}
