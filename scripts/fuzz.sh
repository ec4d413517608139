#!/bin/sh
# Builds the libFuzzer targets with clang (tests/fuzz) in a build folder of their own and runs each
# for SECONDS (default 60) over its seed corpus. Inputs that find new paths are kept in
# BUILD/corpus/NAME (the seeds in tests/fuzz/corpus stay as checked in); an input that breaks a
# target is saved in BUILD/findings/NAME and makes the run fail after every target has run.
#   sh scripts/fuzz.sh [SECONDS]        FUZZ_BUILD=build-fuzz  JOBS=<cores>
set -u
SECONDS_EACH=${1:-60}
BUILD=${FUZZ_BUILD:-build-fuzz}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cd "$(dirname "$0")/.." || exit 1

# A folder whose configuration never finished (no build file) is configured again.
if [ ! -f "$BUILD/build.ninja" ] && [ ! -f "$BUILD/Makefile" ]; then
  generator="Unix Makefiles"
  command -v ninja >/dev/null 2>&1 && generator=Ninja
  cmake -S . -B "$BUILD" -G "$generator" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=/usr/bin/clang -DCMAKE_CXX_COMPILER=/usr/bin/clang++ \
    -DPLIXA_FUZZ=ON -DPLIXA_TESTS=OFF -DPLIXA_BENCH=OFF >/dev/null || exit 1
fi
cmake --build "$BUILD" --target fuzz_targets -j "$JOBS" || exit 1

failed=""
for target in "$BUILD"/fuzz/fuzz_*; do
  name=${target##*/fuzz_}
  mkdir -p "$BUILD/corpus/$name" "$BUILD/findings/$name" "$BUILD/logs"
  log="$BUILD/logs/$name.log"
  "$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$BUILD/findings/$name/" "$BUILD/corpus/$name" "tests/fuzz/corpus/$name" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  corpus=$(ls "$BUILD/corpus/$name" | wc -l)
  if [ $status -eq 0 ]; then
    echo "fuzz $name: ${runs:-0} runs in ${SECONDS_EACH} s, $corpus inputs kept, nothing found"
  else
    echo "fuzz $name: FOUND a failing input after ${runs:-?} runs (status $status); see $log and $BUILD/findings/$name/"
    grep -E "^(property does not hold|SUMMARY|==[0-9]+==ERROR)|runtime error" "$log" | head -5
    failed="$failed $name"
  fi
done
[ -z "$failed" ] || { echo "fuzz: failing targets:$failed"; exit 1; }
