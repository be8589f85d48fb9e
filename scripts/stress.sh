#!/usr/bin/env bash
# Looks for tests that depend on the machine's speed: runs the full plain and sanitizer suites
# several times, each beside a CPU load of one busy process per core, and reports every failure.
# Not part of CI. Usage: scripts/stress.sh [ROUNDS] (3 by default).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-3}"
"$root/scripts/setup.sh"

jobs="$(nproc 2>/dev/null || echo 4)"
log="$root/build-stress"
mkdir -p "$log"

build() {
    local dir="$1"; shift
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCASINO_DEVELOPER_TOOLS=ON "$@" >/dev/null
    cmake --build "$dir" -j"$jobs" >/dev/null
}

load_pids=()
start_load() {
    for _ in $(seq "$jobs"); do
        (while :; do :; done) &
        load_pids+=("$!")
    done
}
stop_load() {
    if ((${#load_pids[@]})); then
        kill "${load_pids[@]}" 2>/dev/null || true
        wait "${load_pids[@]}" 2>/dev/null || true
    fi
    load_pids=()
}
trap stop_load EXIT

echo "== building the plain and the sanitizer suites"
build "$root/build" -DCASINO_SANITIZE=OFF
build "$root/build-asan" -DCASINO_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

runs=0
failed_runs=0
summary=()
for round in $(seq "$rounds"); do
    for suite in build build-asan; do
        runs=$((runs + 1))
        out="$log/$suite-$round.log"
        start_load
        began=$(date +%s)
        status=0
        (cd "$root/$suite" && ctest --output-on-failure -j"$jobs" --timeout 300) >"$out" 2>&1 || status=$?
        took=$(($(date +%s) - began))
        stop_load
        failures="$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (.*)$/\1/p' "$out" | tr '\n' ' ')"
        if ((status != 0)); then
            failed_runs=$((failed_runs + 1))
            line="round $round $suite: FAILED in ${took} s: ${failures:-see $out}"
        else
            line="round $round $suite: passed in ${took} s"
        fi
        echo "$line"
        summary+=("$line")
    done
done

echo "== $runs runs beside $jobs busy processes, $failed_runs failed (logs in $log)"
printf '%s\n' "${summary[@]}"
((failed_runs == 0))
