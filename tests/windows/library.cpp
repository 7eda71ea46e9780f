// The test suite's access to the library, through the loader.
#include "support/library.h"

#include <gtest/gtest.h>

#include "windows/dll.h"

namespace vokm::test {

void* findSymbol(const std::string& name) {
  const Dll& dll = Dll::get();
  return dll.ordinals.contains(name) ? dll.byOrdinal(dll.ordinals.at(name)) : nullptr;
}

int invoke(void* function, TypedCall, std::span<const Word> arguments) {
  std::vector<uint32_t> words;
  for (const Word& argument : arguments) {
    words.push_back(argument.bits);
    if (argument.width == 8) words.push_back(argument.bits >> 32);
  }
  int bytesLeft = 0;
  const int result = callStandard(function, words, &bytesLeft);
  EXPECT_EQ(bytesLeft, 0) << "the callee did not remove exactly its arguments";
  return result;
}

}  // namespace vokm::test
