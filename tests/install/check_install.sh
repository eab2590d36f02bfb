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

# pkg-config
export PKG_CONFIG_PATH="$libdir/pkgconfig"
test "$(pkg-config --modversion zephrinhd)" = "6.32.1"
test "$(pkg-config --modversion zephrinhd_vbidata)" = "6.32.1"
cc -std=c99 -Wall -Wextra -Werror -pedantic $(pkg-config --cflags zephrinhd) \
  "$src/consumer.c" -o "$work/consumer_pc" $(pkg-config --libs zephrinhd)
LD_LIBRARY_PATH="$libdir" "$work/consumer_pc"
cc -std=c99 -Wall -Wextra -Werror -pedantic $(pkg-config --cflags zephrinhd_audio) \
  "$src/consumer_audio.c" -o "$work/consumer_audio_pc" $(pkg-config --libs zephrinhd_audio)
LD_LIBRARY_PATH="$libdir" "$work/consumer_audio_pc"
cc -std=c99 -Wall -Wextra -Werror -pedantic $(pkg-config --cflags zephrinhd_vbi) \
  "$src/consumer_vbi.c" -o "$work/consumer_vbi_pc" $(pkg-config --libs zephrinhd_vbi)
LD_LIBRARY_PATH="$libdir" "$work/consumer_vbi_pc"
cc -std=c99 -Wall -Wextra -Werror -pedantic $(pkg-config --cflags zephrinhd_vbidata) \
  "$src/consumer_vbidata.c" -o "$work/consumer_vbidata_pc" $(pkg-config --libs zephrinhd_vbidata)
LD_LIBRARY_PATH="$libdir" "$work/consumer_vbidata_pc"

# find_package(ZephrinHD)
cmake -S "$src/consumer_cmake" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake" >/dev/null
LD_LIBRARY_PATH="$libdir" "$work/cmake/consumer_c"
LD_LIBRARY_PATH="$libdir" "$work/cmake/consumer_cxx"
LD_LIBRARY_PATH="$libdir" "$work/cmake/consumer_audio"
LD_LIBRARY_PATH="$libdir" "$work/cmake/consumer_vbi"
LD_LIBRARY_PATH="$libdir" "$work/cmake/consumer_vbidata"
echo "installed SDK is usable"
