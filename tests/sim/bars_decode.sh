#!/usr/bin/env bash
# bars_decode.sh LAUNCHER SIM_BARS
# Captures 1080p 59.94 colour bars from a simulated QuarlA in 8-bit and in
# 10-bit 4:2:2, decodes each file with ffmpeg (rawvideo uyvy422, and the v210
# decoder) and checks the decoded pixels. Without ffmpeg: skipped (77), but
# a failure in CI, which installs it.
set -eu
launcher=$1 bars=$2
if ! command -v ffmpeg >/dev/null; then
  if [ -n "${CI:-}" ]; then
    echo "ffmpeg is missing (CI installs it)" >&2
    exit 1
  fi
  echo "ffmpeg is not installed: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ZEPHRINHD_SIM_NS ZEPHRINHD_SIM_CONFIG
export ZEPHRINHD_SIM_BOARDS="quarla:std=20:signal=bars" ZEPHRINHD_SIM_CLOCK=virtual
decode() {
  ffmpeg -nostdin -hide_banner -loglevel error -y -f "$1" "${@:2}" -video_size 1920x1080 -i "$work/in" \
    -f rawvideo -pix_fmt yuv444p "$work/out.yuv"
}
# The program links the library, which makes its machine-wide named objects
# as it loads: its check runs under the launcher too (a simulated host of its
# own), never on the host's /dev/shm.
"$launcher" "$bars" capture 8 "$work/in"
decode rawvideo -pix_fmt uyvy422
"$launcher" "$bars" check "$work/out.yuv"
"$launcher" "$bars" capture 10 "$work/in"
decode v210
"$launcher" "$bars" check "$work/out.yuv"
