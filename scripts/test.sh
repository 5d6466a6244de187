#!/usr/bin/env bash
# Installs what is missing, builds Morvella with its tests, and runs every test: once in a normal
# build, once built with AddressSanitizer and UndefinedBehaviorSanitizer, and the audio thread's
# tests once more under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --tests
jobs=$(nproc)

# Every C++ file as the project's .clang-format lays it out.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVELLA_BUILD_TESTS=ON -DMORVELLA_WERROR=ON
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

# The sanitized builds reuse the resources generated above instead of making them again.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVELLA_BUILD_TESTS=ON -DMORVELLA_WERROR=ON \
  -DMORVELLA_SANITIZE=ON -DMORVELLA_RESOURCE_DIR="$PWD/build/resources"
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs")

# ThreadSanitizer: only the tests that hand data between the main thread, the decoder and the
# audio callback (the build holds nothing else).
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVELLA_BUILD_TESTS=ON -DMORVELLA_WERROR=ON \
  -DMORVELLA_SANITIZE_THREADS=ON -DMORVELLA_RESOURCE_DIR="$PWD/build/resources"
cmake --build build-tsan -j "$jobs"
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j "$jobs")
