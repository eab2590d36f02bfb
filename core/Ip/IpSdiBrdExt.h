#pragma once
// The ST 2022-6 board extension, registered under 0x02000000 and 0x05000000:
// the SDI extension of an SDI-over-IP board, plus the IP network manager
// and the ST 2022-5 FEC settings of every TX channel. Its streams
// (CIp2022Stream) are SDI streams that also answer the IP and ST 2022
// stream properties.
//
// State: the FEC slice comes first in the extension's share of the board
// shared block, then the manager's slice, then the SDI extension's.
//
// Thread class: FEC setters take the board lock (named board mutex 0) for
// store and send; getters read without it.

#include "core/Ip/IIpBrd.h"
#include "core/Ip/IpStreamBrdManager.h"
#include "core/Sdi/SdiBrdExt.h"

#include <cstdint>

struct IPSDIBRDEXT_SHAREDINFO {
  uint32_t pTXFECEnabled_B[IP_NB_CHANNELS];
  uint32_t pTXFECLevelB_B[IP_NB_CHANNELS];
  uint32_t pTXFECBlockAligned_B[IP_NB_CHANNELS];
  uint8_t pTXFECColumnSize_UB[IP_NB_CHANNELS];
  uint8_t pTXFECRowSize_UB[IP_NB_CHANNELS];
};
static_assert(sizeof(IPSDIBRDEXT_SHAREDINFO) == 28672, "FEC slice layout");

class CIpSdiBrdExt : public CSdiBrdExt, public IIpBrdExt {
public:
  static constexpr uint8_t DEFAULT_FEC_SIZE = 77;

  CIpSdiBrdExt(CBoard *pBoard, ISdiBrd *pSdiBrd);
  ~CIpSdiBrdExt() override;

  // The ST 2022-6 extension of a board handle, or null.
  static CIpSdiBrdExt *ValidateHandle(void *BoardHandle);
  IIp2022Brd *GetIp2022Brd() const;
  CIpStreamBrdManager *GetIpStreamBrdManager() override { return &mManager; }
  IPSDIBRDEXT_SHAREDINFO *GetFecSharedInfo() const { return mpFec_X; }

  // ---- Slots of the bases ---------------------------------------------------------------
  uint32_t SetBoardProperty(uint32_t Property_UL, uint32_t Value_UL) override;
  uint32_t GetBoardProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) override;
  uint32_t GetBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL) override;
  uint32_t GetSharedInfoSize() override;
  void SetSharedInfoPtr(unsigned char *pStart) override;
  uint32_t ResetBrdExt() override;
  std::string GetDebugInformation() override;
  // The channel's counters, the FEC combination (33), then the SDI part.
  uint32_t InitStream(uint32_t Record_UL, uint32_t BufQ_UL, uint32_t LinkedBufQ_UL, uint32_t Preload_UL,
                      uint32_t Depth_UL, int Flag_i) override;

  // ---- FEC of a TX channel, keyed by stream record ---------------------------------------
  // Stream lock, store, send the channel's FEC configuration. Flags are kept
  // as given (the board takes only 1 as set); a column count of 0 and a row
  // count below 4 give 6 and store nothing.
  uint32_t SetTXChannelFEC(uint32_t Record_UL, int Value_i);
  uint32_t SetTXChannelFECLevelB(uint32_t Record_UL, int Value_i);
  uint32_t SetTXChannelFECBlockAligned(uint32_t Record_UL, int Value_i);
  uint32_t SetTXChannelFECColumnSize(uint32_t Record_UL, uint8_t Value_UB);
  uint32_t SetTXChannelFECRowSize(uint32_t Record_UL, uint8_t Value_UB);
  uint32_t SetTXChannelFECConfig(uint32_t StreamType_UL);
  // The stored value and 0; a null pointer writes nothing.
  uint32_t GetTXChannelFEC(uint32_t Record_UL, uint32_t *pValue_UL);
  uint32_t GetTXChannelFECLevelB(uint32_t Record_UL, uint32_t *pValue_UL);
  uint32_t GetTXChannelFECBlockAligned(uint32_t Record_UL, uint32_t *pValue_UL);
  uint32_t GetTXChannelFECColumnSize(uint32_t Record_UL, uint32_t *pValue_UL);
  uint32_t GetTXChannelFECRowSize(uint32_t Record_UL, uint32_t *pValue_UL);
  uint32_t Get2022RXChannelStatus(uint32_t Record_UL, IP_2022_RXCHANNEL_STS *pStatus_X);
  uint32_t GetRXChannelFECStatus(uint32_t Record_UL, IP_2022_RXCHANNELFEC_STS *pStatus_X);
  // 0, or 33 for a combination the board cannot send.
  uint32_t CheckIpFecParameters(uint32_t StreamType_UL);

protected:
  std::unique_ptr<CBrdStream> CreateStream(uint32_t Record_UL, void *pUser) override;

private:
  template <class Store> uint32_t StoreFec(uint32_t Record_UL, Store Action);
  template <class Read> uint32_t ReadFec(uint32_t Record_UL, uint32_t *pValue_UL, Read Get);

  IPSDIBRDEXT_SHAREDINFO *mpFec_X = nullptr;
  CIpStreamBrdManager mManager;
};
