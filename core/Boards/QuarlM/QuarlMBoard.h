#pragma once
// The board class the two IP platforms share: capability answers from the
// cached board information of the driver interface, firmware and
// MicroBlaze versions, serial number, temperature and board time, MAC
// addresses in the flash, Ethernet counters, the firmware upgrade entry and
// the platform slice of the shared block (the board's multicast group table
// and PTP mode word). The concrete boards create the driver interface and
// the extensions and answer the rest of the IP contract.
//
// State: the platform slice, common to every process that opens the board.
// Thread class: as CBoard; MicroBlaze work holds board mutex 2, the ARM
// version read board mutex 1; capability answers take no lock.

#include "Repository/Dbg/DbgMask.h"
#include "core/Board/Board.h"
#include "core/Ip/IIpBrd.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlM/QuarlMDrvIF.h"

#include <cstdint>

struct QUARLM_SHARED_INFO {
  uint32_t pMulticastGroup_UL[16]; // 0: a free entry
  uint32_t PtpMode_UL;             // 1 after a board reset
};
static_assert(sizeof(QUARLM_SHARED_INFO) == 68, "QuarlM slice layout");

class CQuarlMBoard : public CBoard, public IIpBrd {
public:
  CQuarlMBoard(const BoardDescription &Description_X, const CDriverDescription &Driver_X);
  ~CQuarlMBoard() override;

  virtual CQuarlMDrvIF_NS::CQuarlMDrvIF *GetQuarlMDrvIF() const = 0;
  QUARLM_SHARED_INFO *GetQuarlMSharedInfo() const { return mpQuarlMSharedInfo; }

  // ---- Shared block ------------------------------------------------------------------
  uint32_t GetSharedInfoSize() override;
  void SetSharedInfoPtr(unsigned char *pStart) override;

  // ---- Capabilities (bits of the IP feature word) ----------------------------------------
  uint32_t Board_HasMicroBlaze() const { return Feature(29); }
  uint32_t IP_SupportsARP_IGMP() override { return Feature(0); }
  uint32_t SupportsThumbnails() override { return Feature(1); }
  uint32_t SupportsOnBoardLTC() override { return Feature(2); }
  uint32_t SupportsCompanionLTC() override { return Feature(3); }
  uint32_t SupportsGenlockSelection() override { return Feature(4); }
  uint32_t SupportsLowLatency() override { return Feature(5); }
  uint32_t SupportsLinePadding() override { return Feature(6); }
  uint32_t SupportsFieldMode() override { return Feature(7); }
  virtual uint32_t SupportsADVLP() { return Feature(8); }
  uint32_t SupportsHardwareTimeStamp() override { return Feature(9); }
  uint32_t IsBiDir() override { return Feature(10); }
  uint32_t SupportsInputCsc() override { return Feature(11); }
  uint32_t SupportsOutputCsc() override { return Feature(12); }
  uint32_t SupportsFieldMerging() override { return Feature(13); }
  uint32_t SupportsTemperatureMonitoring() override { return Feature(15); }
  uint32_t SupportsFrameDecimation() override { return Feature(16); }
  uint32_t SupportsRxPhaseMeasure() override { return Feature(17); }
  uint32_t SupportsPerChnTxOffset() override { return Feature(18); }
  uint32_t SupportsHdmiMonitoring() override { return Feature(19); }
  uint32_t SupportsDelayLine() override { return Feature(20); }
  uint32_t SupportsWatchdogRxTxPassthrough() override { return Feature(21); }
  uint32_t IP_SupportsSps() override { return Feature(22); }
  uint32_t IP_SupportsPtp() override { return Feature(23); }
  uint32_t IP_SupportsDHCP() override { return Feature(26); }
  uint32_t IP_SupportsIGMPv3() override { return Feature(27); }
  uint32_t IP_SupportsLLDP() override { return Feature(28); }
  uint32_t IP_GetNbEthernetPorts() override { return IP_SupportsSps() ? 2 : 1; }
  uint32_t SupportsFrameAccuracyType(uint32_t Type_UL) override;
  // No delay line on these boards, and nothing to say about it.
  uint32_t MaxDelayForDelayLine() override { return 0; }

  // ---- Board calls ---------------------------------------------------------------------
  uint32_t GetBoardTime(int64_t *pTime_LL, uint32_t *pFrequency_UL) override;
  uint32_t GetSlotHardwareTimeStamp(CBrdSlot *pSlot, int64_t *pStamp_LL, uint32_t *pFrequency_UL) override;
  uint32_t GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) override;
  uint32_t GetTemperature(uint32_t *pValue_UL) override;
  uint32_t GetBusType(uint32_t *pBusType_UL) override;
  uint32_t RearmWatchdog() override;
  uint32_t SetWatchdogTimer(uint32_t, uint32_t) override;
  uint32_t SetBiDirCfg(uint32_t) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t GetBypassRelay(uint32_t, uint32_t *) override;
  uint32_t SetBypassRelay(uint32_t, uint32_t) override;
  uint32_t GetFPGALoopbackState(uint32_t *, uint32_t) override;
  uint32_t SetFPGALoopback(uint32_t, uint32_t) override;
  uint32_t GetActiveLoopbackState(uint32_t *) override;
  uint32_t SetActiveLoopback(uint32_t) override;
  uint32_t BoardFirmwareUpgrade(uint32_t Type_UL, uint8_t *pImage_UB, uint32_t Size_UL,
                                void (*pProgress)(uint32_t)) override;
  // The LTC companion card's timecode (source 0 only; the others answer a
  // bad argument once the LTC was read).
  uint32_t GetTimeCode(uint32_t Source_UL, int *pLocked_i, float *pRate_f, ZEP_TIMECODE *pTimeCode_X) override;
  uint32_t DetectCompanionCard(uint32_t Type_UL, int *pPresent_i) override;
  // The four configurations of the ST 2110 boards set (0 to 3) can be written.
  uint32_t ValidateInputBoardConfiguration(uint32_t Index_UL) override { return Index_UL < 4 ? 1 : 0; }
  // The bi-directional record of a configuration: 0 and 2 receive (ST 2022
  // 3, ST 2110 4), 1 and 3 transmit; any other index writes configuration 1.
  uint32_t BoardWriteConfig(uint32_t Index_UL) override;
  // Shadow register 62, when the board controls its read-request size.
  uint32_t GetMRRSValue(uint32_t *pValue_UL) override;
  uint32_t SetMRRSValue(uint32_t Value_UL) override;

  // ---- IP contract: MAC addresses, counters, TX stream status ---------------------------
  uint32_t IP_ReadMACAddr(int Custom_i, uint32_t Port_E, uint64_t *pMac_ULL) override;
  uint32_t IP_WriteCustomMACAddr(uint32_t Port_E, uint64_t Mac_ULL) override;
  uint32_t IP_GetPacketCount(uint32_t Port_E, uint32_t Channel_UL, uint32_t *pValue_UL) override;
  uint32_t IP_GetTotalBitrate(uint32_t Port_E, uint32_t Channel_UL, uint32_t *pValue_UL) override;
  uint32_t IP_GetPacketErrorCount(uint32_t Port_E, uint32_t Channel_UL, uint32_t *pValue_UL) override;
  uint32_t IP_GetPacketDiscardedCount(uint32_t Port_E, uint32_t Channel_UL, uint32_t *pValue_UL) override;
  uint32_t IP_ResetEthCount(uint32_t Port_E, uint32_t Channel_UL) override;
  uint32_t IP_GetTXStreamIPStatus(uint32_t StreamType_E, uint8_t Port_UB, IP_STATUS *pStatus_X) override;

  // The port index of a public port: 6 (nothing touched) for a port the
  // board cannot have.
  static uint32_t PortIndex(uint32_t Port_E, uint32_t *pIndex_UL);

protected:
  uint32_t OnResetBoard() override;
  // The reset's register copies: BAR 1 0x08 into 0x18, 0xA0 into 0x100.
  void CopyResetRegisters();
  // The reset's first step: the MicroBlaze revision read into the board
  // part of the shared block (kept as it was when it cannot be read) and
  // the requested microcode version stored beside it.
  void ReadResetMicrocodeVersions();
  uint32_t ReadBoardType() override;
  uint32_t ReadFirmwareRequestedVersion() override { return Info().RequestedFpga_UL; }
  uint32_t ReadFpgaFirmwareVersion() override { return Info().FpgaVersion_UL; }
  uint32_t ReadArmMicrocodeVersion(uint32_t *pVersion_UL) override;
  uint32_t ReadRequestedArmMicrocodeVersion() override { return Info().RequestedArm_UL; }
  // Property 368 of the board information.
  uint32_t ReadRequestedScpMicrocodeVersion() { return Info().RequestedScp_UL; }
  uint32_t ReadCpldVersion() override;
  uint32_t ReadSerialNb(uint32_t *pSerial_UL) override;
  uint32_t ReadSerialNbExt() override { return 0; }
  uint32_t IsLowProfile() override { return 1; }
  uint32_t IsStateChangeEventSupported() override { return 1; }
  uint32_t ReadWatchdogTimerRegister(uint32_t *) override { return 0; }
  uint32_t ReadFabInfo(uint32_t *pWords_UL, uint32_t Count_UL) override;
  uint64_t ZEP2DRV_IntSrc(uint32_t) override { return 0; }
  uint32_t SetIntMask(uint64_t) override { return 0; }
  uint32_t ClrIntMask(uint64_t) override { return 0; }

  // The MicroBlaze revision; 4 without a MicroBlaze, 2 without mutex 2.
  uint32_t ReadScpMicrocodeVersion(uint32_t *pVersion_UL) override;
  // Runs Work under board mutex 2 after the MicroBlaze test (4 without
  // one, 2 without the mutex); Work answers a public code.
  template <class Work> uint32_t OnMicroblaze(Work Do) {
    if (!Board_HasMicroBlaze())
      return ZEPERR_NOTIMPLEMENTED;
    if (LockMutex(BOARD_MUTEX_SCP) != ZEPERR_NOERROR)
      return ZEPERR_OPERATIONFAILED;
    const uint32_t Result_UL = Do();
    UnlockMutex(BOARD_MUTEX_SCP);
    return Result_UL;
  }
  // The same for an operation on one Ethernet port: a bad port answers 6
  // before the MicroBlaze is asked; Work gets the port index.
  template <class Work> uint32_t OnPortMicroblaze(uint32_t Port_E, Work Do) {
    ZEP_HELPER;
    uint32_t Port_UL = 0;
    if (uint32_t Error_UL = PortIndex(Port_E, &Port_UL))
      return Error_UL;
    return OnMicroblaze([&] { return Do(Port_UL); });
  }
  uint32_t Map(uint32_t Status_UL) const { return DrvSts2ZEPErr(Status_UL); }
  // The concrete board's IP status read (QuarlMb: from the status window).
  virtual uint32_t ReadIPStatusLocked(uint32_t Port_UL, uint32_t Channel_UL, IP_CONFIG_STATUS *pStatus_X) = 0;

private:
  const CQuarlMDrvIF_NS::QUARLM_BOARD_INFO &Info() const;
  uint32_t Feature(uint32_t Bit_UL) const { return (Info().IpFeatures_UL >> Bit_UL) & 1; }
  uint32_t EthernetWord(uint32_t Port_E, uint32_t Channel_UL, uint32_t CQuarlMDrvIF_NS::IP_RX_ETH_PHY_STATUS::*pWord,
                        uint32_t *pValue_UL);

  QUARLM_SHARED_INFO *mpQuarlMSharedInfo = nullptr;
};
