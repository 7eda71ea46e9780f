#!/bin/sh
# The native library exports the DLL's names and nothing else, imports nothing, and has no writable
# data. Arguments: the library, and the DLL's export list.
set -eu
fail() { echo "$1" >&2; exit 1; }

symbols=$(nm -D --format=just-symbols "$1" | sort)
expected=$(sed -n 's/^\(vokm[^@]*\)@.*/\1/p' "$2" | sort)
[ "$symbols" = "$expected" ] || fail "the dynamic symbols are not exactly the exports"
if readelf -d "$1" | grep NEEDED; then fail "it depends on another library"; fi
if readelf -SW "$1" | grep -E ' \.t?(data|bss) '; then fail "it has writable data"; fi
