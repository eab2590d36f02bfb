#pragma once
// QuarlF board models: what identification declares for each, one row of
// QuarlFModels.def per model (the kernel object and the simulated device
// read the same table).

#include <stdint.h>

namespace QuarlFModels_NS {

// The channel types a model declares on top of the defaults.
enum QF_TYPES { QFT_NONE, QFT_ASI, QFT_EVEN_RXTX, QFT_EVEN_RX, QFT_EVEN_TX, QFT_P2, QFT_EVERY2, QFT_EVERY4, QFT_ALL9 };

struct QF_MODEL {
  uint32_t Model_UL, BoardType_UL, FwExpected_UL;
  int32_t Rx_i, Tx_i;
  QF_TYPES Types_e;
  uint32_t Caps358_UL, Caps363_UL;
  int32_t V362_i;
  uint32_t V364_UL, V365_UL, V367_UL;
  const char *pName_c;
};

// The board time clock identification declares for a model (property 369):
// 250 MHz on the models of the 12G four-channel product but the two-channel
// one (97), 27 MHz on the others.
constexpr uint32_t QF_CLOCK_DEFAULT_HZ = 27000000, QF_CLOCK_PRODUCT5_HZ = 250000000;
constexpr uint32_t RefClockHz(const QF_MODEL &Row_X) {
  return Row_X.Types_e == QFT_ALL9 && Row_X.Model_UL != 97 ? QF_CLOCK_PRODUCT5_HZ : QF_CLOCK_DEFAULT_HZ;
}

constexpr QF_MODEL GL_pQuarlFModel_X[] = {
#define QUARLF_MODEL(M, T, F, R, X, Y, C1, C2, V2, V4, V5, V7, N) {M, T, F, R, X, Y, C1, C2, V2, V4, V5, V7, N},
#include "kernel/QuarlF/QuarlFModels.def"
#undef QUARLF_MODEL
};

} // namespace QuarlFModels_NS
