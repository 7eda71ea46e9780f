#!/bin/sh
# Installs both libraries, and builds the example against each as an outside project would.
set -eu
cd "$(dirname "$0")/.."
work=$PWD/build/package
rm -rf "$work"

for preset in native win32; do
  toolchain=
  [ $preset = native ] || toolchain=$PWD/cmake/$preset.cmake
  cmake --install build/$preset --prefix "$work/$preset" >/dev/null
  cmake -S examples -B "$work/$preset-example" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_PREFIX_PATH="$work/$preset" >/dev/null
  cmake --build "$work/$preset-example"
done

"$work/native-example/transform_points"

# The Windows program asks the DLL for the undecorated name.
i686-w64-mingw32-objdump -p "$work/win32-example/transform_points.exe" |
  grep -A2 'DLL Name: vokmz3-5.1.dll' | grep -E ' vokm[A-Za-z0-9_]+$'
