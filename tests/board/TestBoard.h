#pragma once
// A platform board for the tests of the board object: it drives one simulated
// "kavra-quarlk" device through a plain driver client, reports the facts a
// test gives it and lets a test choose its components.

#include "core/Board/Board.h"
#include "core/Components/IChannelReservationComponent.h"
#include "driver/SkelDrv/DrvIFCommon/ClockReconstructionDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <functional>
#include <utility>
#include <memory>
#include <mutex>
#include <vector>

// The platform's driver client: a device is OK once its node is open. It
// takes the clock-reconstruction request as the platforms with frame
// accuracy of type 2 do.
class CTestDrvIF : public CStreamDrvIF, public CClockReconstructionDrvIF {
public:
  CTestDrvIF(const char *pDriverName_c, uint32_t FamilyIndex_UL)
      : CStreamDrvIF(FamilyIndex_UL, CDriverDescription(pDriverName_c, 0x06020001, 1, pDriverName_c), 0),
        CClockReconstructionDrvIF(this) {}
  uint32_t Board_IsOK() override { return BoardIsOpened() ? 0 : 0xFFFFFFFE; }

  // Pre-allocated pools: the platform driver reserves a pool side for a
  // queue (answer chosen by the test) and makes its buffers; here they are
  // plain process buffers, and every reservation, release and buffer type
  // asked for is noted.
  struct Reservation {
    uint32_t Pool_UL, Side_UL, Count_UL, FirstSize_UL;
  };
  uint32_t mReserveStatus_UL = SkelDrvProtocol_NS::DRV_STS_FEATURE_NOT_AVAILABLE;
  std::vector<Reservation> mReservations;
  std::vector<std::pair<uint32_t, uint32_t>> mFreedPoolSides;
  std::vector<uint32_t> mBufferTypes;
  // Buffers are made from the caller's thread and from the benchmark's
  // workers (one per direction) at once.
  std::mutex mBufferTypesMutex;
  uint32_t ReservePoolSide(uint32_t Pool_UL, uint32_t Side_UL, uint32_t Count_UL, uint32_t *pSizes_UL) override {
    mReservations.push_back({Pool_UL, Side_UL, Count_UL, pSizes_UL ? pSizes_UL[0] : 0});
    return mReserveStatus_UL;
  }
  uint32_t FreePoolSide(uint32_t Pool_UL, uint32_t Side_UL) override {
    mFreedPoolSides.push_back({Pool_UL, Side_UL});
    return SkelDrvProtocol_NS::DRV_STS_SUCCESS;
  }
  IDMABuffer *CreateDMABuffer(uint32_t Size_UL, IDMABuffer::TYPE Type_E, void *pMemory, int Rdma_i) override {
    {
      std::lock_guard<std::mutex> Lock(mBufferTypesMutex);
      mBufferTypes.push_back(Type_E);
    }
    bool Pool_B = Type_E >= CDMABuffer::GetTypeFromPool(0, 0);
    return CStreamDrvIF::CreateDMABuffer(Size_UL, Pool_B ? IDMABuffer::TYPE_USER_SPACE : Type_E, pMemory, Rdma_i);
  }
};

class CTestBoard : public CBoard {
public:
  static constexpr const char *DRIVER_NAME = "kavra-quarlk";

  explicit CTestBoard(uint32_t FamilyIndex_UL = 0)
      : CBoard(MakeDescription(FamilyIndex_UL), CDriverDescription(DRIVER_NAME, 0x06020001, 1, DRIVER_NAME)) {
    // The tests open it themselves and hand its handle out at once.
    ListHandle(LIST_ONLY);
  }
  ~CTestBoard() override { CloseBoard(); }

  // Component factories of the test: called on every open.
  std::function<std::vector<std::unique_ptr<IChannelReservationComponent>>()> mMakeReservations;
  std::function<void(CTestBoard &)> mMakeSpecificComponents;

  int64_t mTime_LL = 0;
  uint32_t mFrequency_UL = 27000000;
  uint32_t mTimeError_UL = 0;
  uint32_t mResets_UL = 0;
  uint32_t mFrameAccuracy_UL = 0;
  // TX output switches the board was asked for (channel, mode), and the
  // answer it gives.
  std::vector<std::pair<int, uint32_t>> mTxOutputs;
  uint32_t mTxOutputError_UL = 0;

  uint32_t GetBoardTime(int64_t *pTime_LL, uint32_t *pFrequency_UL) override {
    *pTime_LL = mTime_LL;
    *pFrequency_UL = mFrequency_UL;
    return mTimeError_UL;
  }
  uint32_t RearmWatchdog() override { return 0; }
  uint32_t SetBiDirCfg(uint32_t) override { return ZEPERR_NOTSUPPORTED; }
  uint32_t SupportsFrameAccuracyType(uint32_t Type_UL) override { return Type_UL == mFrameAccuracy_UL; }
  uint32_t SetTxOutput(int Tx_i, uint32_t Mode_UL) override {
    mTxOutputs.push_back({Tx_i, Mode_UL});
    return mTxOutputError_UL;
  }
  CSkelDrvIF *DrvIF() { return mpDrvIF.get(); }
  using CBoard::InsertComponent;

protected:
  void CreateDrvIF() override { mpDrvIF = std::make_unique<CTestDrvIF>(DRIVER_NAME, GetBoardDescription().FamilyIndex_UL); }
  void DestroyDrvIF() override { mpDrvIF.reset(); }
  CStreamDrvIF *GetStreamDrvIFByIndex(uint32_t Index_UL) override { return Index_UL == 0 ? mpDrvIF.get() : nullptr; }
  std::vector<std::unique_ptr<IChannelReservationComponent>> CreateChannelReservationComponents() override {
    return mMakeReservations ? mMakeReservations() : std::vector<std::unique_ptr<IChannelReservationComponent>>();
  }
  void CreateBoardSpecificComponents() override {
    if (mMakeSpecificComponents)
      mMakeSpecificComponents(*this);
  }
  uint32_t OnResetBoard() override {
    ++mResets_UL;
    return 0;
  }
  uint32_t ReadBoardType() override { return 7; }
  uint32_t ReadFirmwareRequestedVersion() override { return 0x1234; }
  uint32_t ReadRequestedArmMicrocodeVersion() override { return 0; }
  uint32_t ReadCpldVersion() override { return 3; }
  uint32_t ReadSerialNb(uint32_t *pSerial_UL) override {
    for (uint32_t i = 0; i < 4; ++i)
      pSerial_UL[i] = 100 + i;
    return 0;
  }
  uint32_t ReadSerialNbExt() override { return 0; }
  uint32_t IsLowProfile() override { return 1; }
  uint32_t ReadWatchdogTimerRegister(uint32_t *pPeriodMs_UL) override {
    *pPeriodMs_UL = 0;
    return 0;
  }

private:
  static BoardDescription MakeDescription(uint32_t FamilyIndex_UL) {
    BoardDescription Description_X;
    Description_X.GlobalIndex_UL = FamilyIndex_UL;
    Description_X.FamilyIndex_UL = FamilyIndex_UL;
    return Description_X;
  }
  std::unique_ptr<CTestDrvIF> mpDrvIF;
};

// A test board whose one driver interface is of the test's own kind.
template <class OwnDrvIF> class CTestBoardOf : public CTestBoard {
protected:
  void CreateDrvIF() override {
    mpOwn = std::make_unique<OwnDrvIF>(DRIVER_NAME, GetBoardDescription().FamilyIndex_UL);
  }
  void DestroyDrvIF() override { mpOwn.reset(); }
  CStreamDrvIF *GetStreamDrvIFByIndex(uint32_t Index_UL) override { return Index_UL == 0 ? mpOwn.get() : nullptr; }

private:
  std::unique_ptr<OwnDrvIF> mpOwn;
};
