#pragma once
// The family base of the Brenn board classes (BrennA, BrennB): the driver
// interface they hold, the capability bits of its board information, the
// first opener's reset around the platform's own step, and the readers and
// maintenance calls both boards answer alike (versions, serial number,
// temperature, DIP switches, bus type, firmware update). The platforms add
// their extensions, channels and refusals.
//
// State: the driver interface only. Thread class: as CBoard.

#include "core/Board/Board.h"
#include "core/Boards/BrennCommon/BrennBoardCommon.h"
#include "driver/Repository/DrvIF/Features/TemperatureDrvIF.h"

#include <cstdint>
#include <memory>

template <class TDrvIF> class CBrennBoardOn : public CBoard {
public:
  CBrennBoardOn(const BoardDescription &Description_X, const CDriverDescription &Driver_X)
      : CBoard(Description_X, Driver_X) {}

  // The driver interface as the family type, and its parts.
  CBrennDrvIF_NS::CBrennDrvIF *GetBrennDrvIF() { return mpDrvIF_X.get(); }
  IBoardIdentification *GetBoardIdDrvIF() { return mpDrvIF_X ? mpDrvIF_X->GetIBoardIdentification() : nullptr; }
  IFlash *GetFlashDrvIF() { return mpDrvIF_X ? mpDrvIF_X->GetIFlash() : nullptr; }
  IFabInfo *GetFabInfoDrvIF() { return mpDrvIF_X ? mpDrvIF_X->GetIFabInfo() : nullptr; }
  ITemperatureDrvIF *GetTemperatureDrvIF() { return mpDrvIF_X ? mpDrvIF_X->GetITemperatureDrvIF() : nullptr; }

  uint32_t GetTemperature(uint32_t *pValue_UL) override {
    return BrennBoard_NS::ReadTemperature(mpDrvIF_X.get(), pValue_UL);
  }
  uint32_t GetBusType(uint32_t *pBusType_UL) override { return BrennBoard_NS::ReadBusType(mpDrvIF_X.get(), pBusType_UL); }
  uint32_t GetDipSwitchAddr(uint32_t *pAddress_UL) override {
    return BrennBoard_NS::ReadDipSwitch(mpDrvIF_X.get(), pAddress_UL);
  }
  uint32_t BoardFirmwareUpgrade(uint32_t Type_UL, uint8_t *pImage_UB, uint32_t Size_UL,
                                void (*pProgress)(uint32_t)) override {
    ZEP_OPERATION;
    return BrennBoard_NS::FirmwareUpgrade(mpDrvIF_X.get(), Type_UL, pImage_UB, Size_UL, pProgress);
  }
  // The boards have neither loopback relay.
  uint32_t GetFPGALoopbackState(uint32_t *, uint32_t) override { ZEP_OPERATION; return NoRelay("FPGA loopback relay not available"); }
  uint32_t SetFPGALoopback(uint32_t, uint32_t) override { ZEP_OPERATION; return NoRelay("FPGA loopback relay not available"); }
  uint32_t GetActiveLoopbackState(uint32_t *) override { ZEP_OPERATION; return NoRelay("Active loopback relay not available"); }
  uint32_t SetActiveLoopback(uint32_t) override { ZEP_OPERATION; return NoRelay("Active loopback relay not available"); }

protected:
  using WORD = BrennBoard_NS::WORD;
  static constexpr WORD mA = BrennBoard_NS::mA, mB = BrennBoard_NS::mB;

  void DestroyDrvIF() override { mpDrvIF_X.reset(); }
  CStreamDrvIF *GetStreamDrvIFByIndex(uint32_t Index_UL) override {
    return Index_UL == 0 ? mpDrvIF_X.get() : nullptr;
  }
  // The microcode version into the shared block, the platform's
  // OnResetStep, the register acknowledgements.
  uint32_t OnResetBoard() override {
    return BrennBoard_NS::ResetBoard(mpDrvIF_X.get(), GetBoardSharedInfo(), [this] { return OnResetStep(); });
  }
  // The platform's own step of the first opener's reset (default none).
  virtual uint32_t OnResetStep() { return ZEPERR_NOERROR; }
  uint32_t ReadFirmwareRequestedVersion() override {
    return mpDrvIF_X ? mpDrvIF_X->Board_GetInfo()->RequestedFpgaFirmwareVersion_UL : 0;
  }
  uint32_t ReadFpgaFirmwareVersion() override { return mpDrvIF_X ? mpDrvIF_X->Board_GetInfo()->FpgaFirmwareVersion_UL : 0; }
  uint32_t ReadArmMicrocodeVersion(uint32_t *pVersion_UL) override {
    return BrennBoard_NS::ReadArmMicrocodeVersion(pVersion_UL);
  }
  uint32_t ReadRequestedArmMicrocodeVersion() override { return 0xFFFFFFFF; }
  uint32_t ReadCpldVersion() override { return 0xFFFFFFFF; }
  uint32_t ReadSerialNb(uint32_t *pSerial_UL) override { return BrennBoard_NS::ReadSerialNb(mpDrvIF_X.get(), pSerial_UL); }
  uint32_t IsLowProfile() override { return 1; }

  uint32_t Feature(WORD Word_E, uint32_t Bit_UL) const { return BrennBoard_NS::Feature(mpDrvIF_X.get(), Word_E, Bit_UL); }
  uint32_t Map(uint32_t Status_UL) const { return DrvSts2ZEPErr(Status_UL); }

  std::unique_ptr<TDrvIF> mpDrvIF_X;

private:
  static uint32_t NoRelay(const char *pText_c, const char *pCaller_c = __builtin_FUNCTION()) {
    return BrennBoard_NS::NoRelay(pText_c, pCaller_c);
  }
};
