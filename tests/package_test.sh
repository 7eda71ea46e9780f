#!/bin/sh
# Installs both libraries, builds the example against each as an outside project would, runs the
# native one and reads the imports of the Windows one. Says in one line what held.
set -eu
cd "$(dirname "$0")/.."
work=$PWD/build/package
rm -rf "$work"
mkdir -p "$work"
fail() { echo "package test failed: $1" >&2; exit 1; }
# Shows the output of a step only when the step fails.
quietly() { "$@" >"$work/step.log" 2>&1 || { cat "$work/step.log" >&2; fail "$*"; }; }

for preset in native win32; do
  toolchain=
  [ $preset = native ] || toolchain=$PWD/cmake/$preset.cmake
  quietly cmake --install build/$preset --prefix "$work/$preset"
  quietly cmake -S examples -B "$work/$preset-example" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$work/$preset"
  quietly cmake --build "$work/$preset-example"
done

points=$("$work/native-example/transform_points") || fail "the native example failed"
[ "$points" = "particle 1: (1, 0, 0) -> (0, 1, 0)
particle 2: (0, 2, 0) -> (-2, 0, 0)
particle 3: (1, 2, 3) -> (-2, 1, 3)" ] || fail "the native example printed other points: $points"

# The Windows program asks the DLL for the undecorated name.
i686-w64-mingw32-objdump -p "$work/win32-example/transform_points.exe" |
  grep -A2 'DLL Name: vokmz3-5.1.dll' | grep -qE '[[:space:]]vokmMul_mva_32f$' ||
  fail "the Windows example does not import vokmMul_mva_32f from vokmz3-5.1.dll by that name"

echo "package test passed: both installed libraries build the example as an outside project;" \
  "natively it rotates its points as it should, and for Windows it imports vokmMul_mva_32f" \
  "from vokmz3-5.1.dll by its undecorated name"
