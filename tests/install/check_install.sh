#!/usr/bin/env bash
# check_install.sh BUILD_DIR SOURCE_DIR WORK_BASE
# Works in a fresh directory of its own next to WORK_BASE (removed at the
# end), so that two runs never share one.
set -euo pipefail
build=$1 src=$2
mkdir -p "$(dirname "$3")"
work=$(mktemp -d "$3.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

# The library carries its soname and the links an application expects.
libdir=$(ls -d "$prefix"/lib*/ | head -n 1)
test -L "$libdir/libzephrinhd.so"
test -L "$libdir/libzephrinhd.so.6"
test -f "$libdir/libzephrinhd.so.6.32.1"
soname=$(objdump -p "$libdir/libzephrinhd.so.6.32.1" | awk '/SONAME/ {print $2}')
test "$soname" = "libzephrinhd.so.6"
test -L "$libdir/libzephrinhd_audio.so.6"
soname=$(objdump -p "$libdir/libzephrinhd_audio.so.6.32.1" | awk '/SONAME/ {print $2}')
test "$soname" = "libzephrinhd_audio.so.6"
test -L "$libdir/libzephrinhd_vbi.so.6"
soname=$(objdump -p "$libdir/libzephrinhd_vbi.so.6.32.1" | awk '/SONAME/ {print $2}')
test "$soname" = "libzephrinhd_vbi.so.6"
test -L "$libdir/libzephrinhd_vbidata.so.6"
soname=$(objdump -p "$libdir/libzephrinhd_vbidata.so.6.32.1" | awk '/SONAME/ {print $2}')
test "$soname" = "libzephrinhd_vbidata.so.6"

# The installed programs find their libraries through their own run path,
# from this prefix, with no library path set: each program alone and under
# the installed launcher (which finds its preloaded library next to itself),
# reporting a simulated board.
(
  unset LD_LIBRARY_PATH LD_PRELOAD ZEPHRINHD_SIM_NS ZEPHRINHD_SIM_LIBRARY
  for program in "$prefix"/bin/* "$libdir"/libzephrinhd*.so.6; do
    if ldd "$program" | grep -q "not found"; then
      echo "$program misses a library:" >&2
      ldd "$program" >&2
      exit 1
    fi
  done
  "$prefix/bin/zephrinhd-sim" --help >/dev/null
  # The version comes first; the report of the machine follows it.
  output=$(ZEPHRINHD_SIM_BOARDS=quarla "$prefix/bin/zephrinhd-sim" "$prefix/bin/troubleshooter" --version)
  test "${output%%$'\n'*}" = "2.1.0" || { echo "troubleshooter --version printed: $output" >&2; exit 1; }
  report=$(ZEPHRINHD_SIM_BOARDS=quarla "$prefix/bin/zephrinhd-sim" "$prefix/bin/troubleshooter" info)
  grep -q "Detected 1 devices (1 boards" <<<"$report" || { echo "$report" >&2; exit 1; }
  boards=$(ZEPHRINHD_SIM_BOARDS=quarla "$prefix/bin/zephrinhd-sim" "$prefix/bin/zephrinhd-boards")
  grep -q "^board 0: ZephrinHD board type 1$" <<<"$boards" || { echo "$boards" >&2; exit 1; }
)

# The consumers load the installed library, which makes its machine-wide named
# objects as it loads: each runs on a simulated host of its own (the installed
# launcher's namespace, removed when it ends), never on the host's /dev/shm.
run_consumer() {
  env -u ZEPHRINHD_SIM_NS LD_LIBRARY_PATH="$libdir" ZEPHRINHD_SIM_BOARDS=quarla "$prefix/bin/zephrinhd-sim" "$@"
}

# pkg-config
export PKG_CONFIG_PATH="$libdir/pkgconfig"
test "$(pkg-config --modversion zephrinhd)" = "6.32.1"
test "$(pkg-config --modversion zephrinhd_vbidata)" = "6.32.1"
cc -std=c99 -Wall -Wextra -Werror -pedantic $(pkg-config --cflags zephrinhd) \
  "$src/consumer.c" -o "$work/consumer_pc" $(pkg-config --libs zephrinhd)
run_consumer "$work/consumer_pc"
cc -std=c99 -Wall -Wextra -Werror -pedantic $(pkg-config --cflags zephrinhd_audio) \
  "$src/consumer_audio.c" -o "$work/consumer_audio_pc" $(pkg-config --libs zephrinhd_audio)
run_consumer "$work/consumer_audio_pc"
cc -std=c99 -Wall -Wextra -Werror -pedantic $(pkg-config --cflags zephrinhd_vbi) \
  "$src/consumer_vbi.c" -o "$work/consumer_vbi_pc" $(pkg-config --libs zephrinhd_vbi)
run_consumer "$work/consumer_vbi_pc"
cc -std=c99 -Wall -Wextra -Werror -pedantic $(pkg-config --cflags zephrinhd_vbidata) \
  "$src/consumer_vbidata.c" -o "$work/consumer_vbidata_pc" $(pkg-config --libs zephrinhd_vbidata)
run_consumer "$work/consumer_vbidata_pc"

# find_package(ZephrinHD)
cmake -S "$src/consumer_cmake" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake" >/dev/null
run_consumer "$work/cmake/consumer_c"
run_consumer "$work/cmake/consumer_cxx"
run_consumer "$work/cmake/consumer_audio"
run_consumer "$work/cmake/consumer_vbi"
run_consumer "$work/cmake/consumer_vbidata"
echo "installed SDK is usable"
