#!/bin/sh
# The trace census: builds a tree whose libraries and kernel objects write
# every trace line whatever the debug mask (ZEPHRINHD_TRACE_EVERYTHING), runs
# the whole suite in it and lists every distinct function name the lines carry,
# each with the source files that wrote it under that name.
#
#   tools/trace_census.sh [tree]      (default tree: build-census)
#
# JOBS sets the parallel build and test jobs (default 6); CTEST_ARGS adds ctest
# arguments (a -R to take part of the suite). Results in the tree:
# trace-census.txt ("name<TAB>source" lines) and trace-census-names.txt.
# Tests that compare trace output fail in such a tree; that is expected.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-$src/build-census}
jobs=${JOBS:-6}

cmake -S "$src" -B "$tree" -G Ninja -DZEPHRINHD_TRACE_EVERYTHING=ON -DZEPHRINHD_BUILD_TESTS=ON -DZEPHRINHD_BUILD_BENCH=OFF \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$tree" -j "$jobs"

# A library line: "... ZEP [name] [source:line] message"; an error text read
# back has the same "[name] [source:line] " form. A kernel object's line:
# "driver index [name] message".
# shellcheck disable=SC2086
ctest --test-dir "$tree" -j "$jobs" -V ${CTEST_ARGS:-} 2>&1 |
  grep -aoE '\[[A-Za-z_0-9~:()]+\] \[[A-Za-z_0-9.+-]+:[0-9]+\] |(^|: )[a-z][a-z0-9-]* [0-9]+ \[[A-Za-z_0-9~:()]+\] ' |
  sed -E 's/^\[([^]]+)\] \[([^]:]+):[0-9]+\] $/\1\t\2/; s/^(: )?[a-z][a-z0-9-]* [0-9]+ \[([^]]+)\] $/\2\tkernel object/' |
  LC_ALL=C sort -u >"$tree/trace-census.txt"
cut -f1 "$tree/trace-census.txt" | LC_ALL=C sort -u >"$tree/trace-census-names.txt"
echo "$(wc -l <"$tree/trace-census-names.txt") names, $(wc -l <"$tree/trace-census.txt") name and source pairs:" \
  "$tree/trace-census.txt"
if grep -q '^operator()' "$tree/trace-census-names.txt"; then
  echo "a line names operator():" >&2
  grep '^operator()' "$tree/trace-census.txt" >&2
  exit 1
fi
