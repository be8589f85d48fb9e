#!/usr/bin/env bash
# Builds everything and runs every test twice: a plain build, then one under AddressSanitizer
# and UBSan, both with the developer tools. Then a release build without them: the game library
# and its tests only, with the check that nothing of the tools is left in the library. Installs
# what is missing first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"

jobs="$(nproc 2>/dev/null || echo 4)"

run_suite() {
    local dir="$1"; shift
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 300)
}

echo "== plain build"
run_suite "$root/build" -DCASINO_SANITIZE=OFF -DCASINO_DEVELOPER_TOOLS=ON
echo "== AddressSanitizer + UBSan build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite "$root/build-asan" -DCASINO_SANITIZE=ON -DCASINO_DEVELOPER_TOOLS=ON
echo "== release build without the developer tools"
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DCASINO_SANITIZE=OFF \
    -DCASINO_DEVELOPER_TOOLS=OFF -DCASINO_BENCH=OFF >/dev/null
cmake --build "$root/build-release" -j"$jobs" --target game_tests release_checks
(cd "$root/build-release" && ctest --output-on-failure -j"$jobs" --timeout 300 -L '^game$')
echo "== all tests passed"
