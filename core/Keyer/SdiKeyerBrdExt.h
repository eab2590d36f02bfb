#pragma once
// The two sides of the keyer's channel-status check: an SDI input must
// arrive early enough against the genlock reference for the keyer to mix it
// (status bit 0x10 otherwise); a DV input has nothing to check.

#include <cstdint>

class CBoard;
class CKeyerBrd;

class CSdiKeyerBrdExt {
public:
  explicit CSdiKeyerBrdExt(CBoard *pBoard) : mpBoard(pBoard) {}
  virtual ~CSdiKeyerBrdExt() = default;
  uint32_t DetectChnSts(int Rx_i, uint32_t Index_UL, uint32_t *pStatus_UL);

private:
  CKeyerBrd *GetKeyerBrd() const;
  CBoard *mpBoard;
};

class CDvKeyerBrdExt {
public:
  explicit CDvKeyerBrdExt(CBoard *pBoard) : mpBoard(pBoard) {}
  virtual ~CDvKeyerBrdExt() = default;
  uint32_t DetectChnSts(int Rx_i, uint32_t Index_UL, uint32_t *pStatus_UL);

private:
  CBoard *mpBoard;
};
