#pragma once
// Timing generators of the VESA Coordinated Video Timings (normal blanking,
// reduced blanking v1 and v2) and of the VESA Generalized Timing Formula.
// Pure functions: they compute a raster from a picture size and a refresh.

#include <cstdint>

// The raster a generator computes. Horizontal positions are pixels, vertical
// ones lines; the vertical values describe the whole frame.
struct __mode {
  int32_t hr;      // h active
  int32_t hss;     // h sync start
  int32_t hse;     // h sync end
  int32_t hfl;     // h total
  int32_t vr;      // v active
  int32_t vss;     // v sync start
  int32_t vse;     // v sync end
  int32_t vfl;     // v total
  float pclk;      // pixel clock, MHz
  float h_freq;    // line frequency, kHz
  float v_freq;    // requested refresh, Hz
  float real_v_rate; // refresh the raster actually gives, Hz
  int32_t rb;      // reduced-blanking kind: 0 none, 1 v1, 2 v2
  int32_t in;      // interlaced
};

// Both return the requested refresh. Reduced is 0 (normal blanking), 1 or 2.
float CVTvert_refresh(int hPixels, int vLines, float refresh, int interlaced, int reduced, int margins,
                      __mode *pMode);
float GTFvert_refresh(int hPixels, int vLines, float refresh, int interlaced, int margins, __mode *pMode);
