#pragma once
// What the first family's SDI boards with a keyer (QuarlA, QuarlC) share:
// the driver interface's life and the board count, the SDI extension and,
// on a board with a keyer, the keyer extension, the SDI channel-reservation
// component, the genlock event tracker, the platform block in front of the
// board's shared block, the firmware update and the temperature read, and
// the answers their boards give alike. The platform classes add what their
// driver interface and feature words decide.
//
// State: the platform block pointer (null until SetSharedInfoPtr). Thread
// class: as CBoard.

#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/Boards/QuarlCommon/QuarlFirstFamily.h"
#include "core/Components/EventUserTrackerComponent.h"
#include "core/Keyer/KeyerBrd.h"
#include "core/Keyer/KeyerBrdExt.h"
#include "core/Sdi/ISdiBrd.h"
#include "core/Sdi/SdiBrdExt.h"
#include "core/Sdi/SdiChannelReservationComponent.h"

#include <cstdint>
#include <memory>
#include <vector>

template <class TDrvIF, class TShared> class CQuarlSdiBoardOn : public CBoard, public CKeyerBrd, public ISdiBrd {
public:
  static constexpr uint32_t BRDEXT_ID = 0x02000000;
  static constexpr uint32_t VERSION_WORD = 0x06020001;

  CQuarlSdiBoardOn(const BoardDescription &Description_X, const CDriverDescription &Driver_X)
      : CBoard(Description_X, Driver_X) {}

  static uint32_t GetNbOfBoard() { return TDrvIF::GetNbBoard(); }
  TShared *GetPlatformSharedInfo() { return mpShared_X; }

  // ---- Shared block: the platform block, then the board core's ----------------------
  uint32_t GetSharedInfoSize() override {
    return static_cast<uint32_t>(Get64bitPaddedSize(sizeof(TShared))) + CBoard::GetSharedInfoSize();
  }
  void SetSharedInfoPtr(unsigned char *pStart) override {
    mpShared_X = reinterpret_cast<TShared *>(pStart);
    CBoard::SetSharedInfoPtr(pStart + Get64bitPaddedSize(sizeof(TShared)));
  }

  // ---- Board calls these boards answer alike -------------------------------------------
  uint32_t GetDfltBrdExtId() const override { return BRDEXT_ID; }
  uint32_t SupportsHardwareTimeStamp() override { return 1; }
  uint32_t GetTemperature(uint32_t *pValue_UL) override {
    return QuarlFirstFamily_NS::ReadTemperature(mpDrvIF_X.get(), pValue_UL);
  }
  // Type 0 the FPGA image, type 1 the ARM microcode.
  uint32_t BoardFirmwareUpgrade(uint32_t Type_UL, uint8_t *pImage_UB, uint32_t Size_UL,
                                void (*pProgress)(uint32_t)) override {
    ZEP_OPERATION;
    return QuarlFirstFamily_NS::FirmwareUpgrade(mpDrvIF_X.get(), Type_UL, pImage_UB, Size_UL, pProgress, true);
  }
  CSkelDrvIF *KEYER_GetStreamDrvIF() override { return GetDrvIF(STREAM_TYPE_NONE); }
  uint32_t KEYER_GetKeyerCtlReg() override { return 20; }
  uint32_t KEYER_GetBlenderModeAdditiveBit() const override { return 1; }
  uint32_t KEYER_GetBlenderModeAlphaOnYBit() const override { return 2; }
  uint32_t KEYER_GetCtlBitKeyShrink() const override { return 0; }
  // The boards have no palette.
  uint32_t KEYER_SetPaletteTableParamA(uint32_t) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t KEYER_SetPaletteTableParamD(uint32_t) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t SDI_OnlineGenlockOffset() override { return 1; }
  uint32_t SDI_CardSupportsUsEuClockMixing() override { return 1; }
  uint32_t SDI_SupportsSecondaryANCPlaylists() override { return 1; }
  uint32_t SDI_SupportsRawProcessingMode() override { return 1; }
  uint32_t SDI_SetBlackBurstDetectionEnable(uint32_t, uint32_t) override { return 0; }
  // The CRC check starts at line 0 and covers 4 lines.
  uint32_t SDI_SupportsCheckCrcLine(uint32_t *pFirst_UL, uint32_t *pCount_UL) override {
    if (pFirst_UL)
      *pFirst_UL = 0;
    if (pCount_UL)
      *pCount_UL = 4;
    return 1;
  }
  // The divisor the master timing generator of a circuit runs (0: 1/1,
  // 1: 1/1.001); 2 when unknown.
  uint32_t SDI_GetMtgClockDivisor(uint32_t Circuit_UL) override {
    if (!mpShared_X || Circuit_UL > 1)
      return 2;
    const uint32_t Divisor_UL = mpShared_X->pMtgClkDiv_UL[Circuit_UL];
    return Divisor_UL <= 1 ? Divisor_UL : 2;
  }
  // The second link's channel offset of a dual interface, by interface
  // only: 1 for the HD, SD and 3G level A pairs, 4 for the 3G level B
  // dual-link and the 6G and 12G pairs.
  uint32_t SDI_GetDualInterfaceChannelOffset(uint32_t Interface_UL, uint32_t) override {
    switch (Interface_UL) {
    case ZEP_INTERFACE_HD_DUAL:
    case ZEP_INTERFACE_SD_DUAL:
    case ZEP_INTERFACE_3G_A_DUAL: return 1;
    case ZEP_INTERFACE_6G_2081_10_DUAL:
    case ZEP_INTERFACE_12G_2082_10_DUAL: return 4;
    default:
      return Interface_UL >= ZEP_INTERFACE_3G_B_DL_425_1_DUAL && Interface_UL <= ZEP_INTERFACE_4X3G_B_DL_425_5_DUAL ? 4
                                                                                                                 : 0;
    }
  }

protected:
  void CreateDrvIF() override { mpDrvIF_X = std::make_unique<TDrvIF>(GetBoardDescription()); }
  void DestroyDrvIF() override { mpDrvIF_X.reset(); }
  CStreamDrvIF *GetStreamDrvIFByIndex(uint32_t Index_UL) override {
    return Index_UL == 0 ? mpDrvIF_X.get() : nullptr;
  }
  void CreateBrdExts() override {
    AddBrdExt(std::make_unique<CSdiBrdExt>(this, this), {BRDEXT_ID});
    if (KEYER_HasKeyer())
      AddBrdExt(std::make_unique<CKeyerBrdExt>(this, this), {BRDEXT_ID_KEYER});
  }
  std::vector<std::unique_ptr<IChannelReservationComponent>> CreateChannelReservationComponents() override {
    std::vector<std::unique_ptr<IChannelReservationComponent>> List;
    List.push_back(std::make_unique<CSdiChannelReservationComponent>(this, this));
    return List;
  }
  // The genlock event tracker of circuit 0, where the board has the circuit.
  void CreateBoardSpecificComponents() override {
    if (SDI_HasGenlockCircuitry())
      InsertComponent<IEventUserTrackerComponent>(std::make_unique<EventUserTrackerComponent>(*this, 0, BRDEXT_ID),
                                                  0);
  }
  uint32_t ReadSerialNbExt() override { return 0; }
  uint32_t IsLowProfile() override { return 1; }
  uint32_t SupportsRxPhaseMeasure() override { return 1; }
  uint32_t SupportsFieldMerging() override { return 1; }
  uint32_t SupportsTemperatureMonitoring() override { return 1; }
  uint32_t IsStateChangeEventSupported() override { return 1; }
  uint64_t ZEP2DRV_IntSrc(uint32_t) override { return 0; }
  uint32_t SetIntMask(uint64_t) override { return 0; }
  uint32_t ClrIntMask(uint64_t) override { return 0; }
  uint32_t SupportsWatchdogRxTxPassthrough() override { return NumberOfRelay() != 0; }

  uint32_t Map(uint32_t Status_UL) const { return DrvSts2ZEPErr(Status_UL); }

  std::unique_ptr<TDrvIF> mpDrvIF_X;
  TShared *mpShared_X = nullptr;
};
