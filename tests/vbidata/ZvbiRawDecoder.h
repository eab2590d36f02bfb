#pragma once
// libzvbi's raw decoder over the VBI lines of a 625 or 525-line system (the
// lines of both fields that carry teletext, WSS and captions), luma only,
// one byte a sample at 13.5 MHz: the tests cross-check the library's lines
// with it.

#include <gtest/gtest.h>
#include <libzvbi.h>

#include <cstdint>
#include <cstring>
#include <vector>

// A raw decoder for one field's VBI lines of a 625 or 525-line system.
struct RawDecoder {
  explicit RawDecoder(int Scanning, unsigned int Services) {
    vbi_raw_decoder_init(&Rd);
    Rd.scanning = Scanning;
    Rd.sampling_format = VBI_PIXFMT_YUV420;
    Rd.sampling_rate = 13500000;
    Rd.bytes_per_line = 720;
    Rd.offset = 128;
    Rd.start[0] = Scanning == 625 ? 7 : 10;
    Rd.count[0] = Scanning == 625 ? 17 : 12;
    Rd.start[1] = Scanning == 625 ? 320 : 273;
    Rd.count[1] = Rd.count[0];
    Rd.synchronous = 1;
    EXPECT_EQ(Services, vbi_raw_decoder_add_services(&Rd, Services, 0));
    Raw.assign(static_cast<size_t>(Rd.count[0] + Rd.count[1]) * 720, 16);
  }
  ~RawDecoder() { vbi_raw_decoder_destroy(&Rd); }
  void Put(int Line, const std::vector<uint8_t>& Row) {
    const int Index = Line >= Rd.start[1] ? Rd.count[0] + Line - Rd.start[1] : Line - Rd.start[0];
    std::memcpy(&Raw[static_cast<size_t>(Index) * 720], Row.data(), 720);
  }
  std::vector<vbi_sliced> Decode() {
    std::vector<vbi_sliced> Out(64);
    Out.resize(static_cast<size_t>(vbi_raw_decode(&Rd, Raw.data(), Out.data())));
    return Out;
  }
  vbi_raw_decoder Rd;
  std::vector<uint8_t> Raw;
};
