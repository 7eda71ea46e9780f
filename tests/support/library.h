// The library under test: the shared object in tests/native, the DLL in tests/windows.
#pragma once

#include <vokm.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>

namespace vokm::test {

/// One argument as it is passed: its bits, and 4 or 8 for its width on a 32-bit stack.
struct Word {
  uint64_t bits;
  int width;
};

using TypedCall = int (*)(void* function, std::span<const Word> arguments);

/// Calls a function of the type F that the header declares.
template <class F>
int callAs(void* function, std::span<const Word> arguments) {
  const auto read = [&]<class P>(P parameter, size_t i) {
    std::memcpy(&parameter, &arguments[i].bits, sizeof parameter);
    return parameter;
  };
  return [&]<class... P>(VokResult (*typed)(P...)) {
    return [&]<size_t... I>(std::index_sequence<I...>) { return typed(read(P{}, I)...); }
    (std::index_sequence_for<P...>{});
  }(reinterpret_cast<F*>(function));
}

/// The address of an export, or null.
void* findSymbol(const std::string& name);

/// Calls an export in the library's calling convention.
int invoke(void* function, TypedCall typed, std::span<const Word> arguments);

}  // namespace vokm::test
