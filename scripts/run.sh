#!/usr/bin/env bash
# Builds the headless host and runs it on its built-in defaults. Installs what is missing first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="$(nproc 2>/dev/null || echo 4)"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCASINO_DEVELOPER_TOOLS=ON >/dev/null
cmake --build "$root/build" -j"$jobs" --target casino_host
exec "$root/build/host/casino_host" "$@"
