#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz in build-fuzz/ (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for FUZZ_SECONDS seconds from its
# corpus in tests/fuzz/corpus/<target>/. New inputs go to a scratch folder, so
# the kept corpora change only by hand. Uses clang's libFuzzer when clang can
# link it, else g++ with a plain random-input driver. Arguments name the targets
# to run (e.g. `scripts/fuzz.sh tile_map`); without any, all of them run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-20}"
jobs="${JOBS:-2}"

compiler=g++
probe="$(mktemp -d)"
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe/probe.cpp"
if command -v clang++ >/dev/null 2>&1 &&
   clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
  compiler=clang++
fi
rm -rf "$probe"
echo "fuzz: building with $compiler"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$compiler" \
  -DTROUPE_FUZZ=ON -DTROUPE_SANITIZE=ON -DTROUPE_TESTS=OFF >/dev/null
targets=(replay json_overrides key_names save_value game_archive image_header tile_map controller_input sprite_sheet)
if [ $# -gt 0 ]; then targets=("$@"); fi
cmake --build "$build" -j "$jobs" --target "${targets[@]/%/_fuzz}"
mkdir -p "$build/artifacts"

for target in "${targets[@]}"; do
  scratch="$(mktemp -d)"
  echo "fuzz: $target for $seconds s"
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/artifacts/" \
    -print_final_stats=1 "$scratch" "$root/tests/fuzz/corpus/$target"
  rm -rf "$scratch"
done
echo "fuzz: ${targets[*]} ran without a crash"
