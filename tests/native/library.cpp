#include "support/library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace vokm::test {

void* findSymbol(const std::string& name) {
  static void* const library = dlopen(VOKM_LIBRARY, RTLD_NOW);
  if (!library) throw std::runtime_error("cannot load " VOKM_LIBRARY);
  return dlsym(library, name.c_str());
}

int invoke(void* function, TypedCall typed, std::span<const Word> arguments) {
  return typed(function, arguments);
}

}  // namespace vokm::test
