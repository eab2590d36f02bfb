#pragma once
// The board object: the object behind a board handle, one per opened handle
// (several handles of one or several processes may name the same board).
//
// The base class holds the public, non-virtual entry points: it validates,
// checks the board's state, takes the named board mutexes, maps the board's
// shared block and keeps the books (handle numbers, components). A platform
// class derives from it, owns its driver interface(s) (composition: a board
// never is a driver client) and implements the protected hooks below.
//
// State machine (per object):
//   constructed --OpenBoard ok--> open --CloseBoard--> closed --> destroyed
//   constructed --OpenBoard fails--> closed (everything built was released)
// CloseBoard is safe in every state, also on a half-opened object.
// Across processes the board has no state beyond its shared block and the
// driver's properties: the first opener (driver reference count 1) checks
// the board and resets the shared state, later openers only attach.
//
// Thread class: OpenBoard and CloseBoard run under the library mutex; the
// per-handle state is not guarded against concurrent calls on one handle;
// work on the shared board state takes the board lock (mutex 0).
//
// Hook contract for platform classes (all called by the base only):
//   CreateDrvIF()           create and open the platform's driver interface(s);
//                           report failure through GetBoardIsOpened()
//   DestroyDrvIF()          delete them; safe when none exists
//   GetNbDrvIF()            the number of driver interfaces (default 1)
//   GetStreamDrvIFByIndex() driver interface i, null when not created
//   PreOpenBoard()          first step of OpenBoard (companion devices);
//                           a non-zero error code fails the open (default 0)
//   CreateChannelReservationComponents()   the board's channel reservation
//   CreateBoardSpecificComponents()        further components (default none)
//   SupportsFrameAccuracyType()            frame accuracy the board offers
//   Read*/IsLowProfile                     board facts written by the reset
//   PreResetBoard()         platform part of the first opener's reset,
//                           before the base part (default 0)
//   OnResetBoard()          platform part of the first opener's reset,
//                           after the base part (default 0)
//   GetSharedInfoSize/SetSharedInfoPtr     a platform block goes in front:
//                           see core/Board/BoardSharedBlock.h
//   board view (GetBoardIsOpened, GetBoardIsOK, GetBoardState, ...): default
//                           to driver interface 0; platforms with several
//                           devices combine them
//   GetBoardTime, RearmWatchdog, SetBiDirCfg, DetectCompanionCard,
//   SetStartTime            the platform's answers to the board calls

#include "ZephrinHD.h"
#include "Repository/OS/DTFileMap.h"
#include "core/Api/HandleTag.h"
#include "driver/SkelDrv/DrvIFCommon/BoardDescription.h"
#include "core/Board/BoardMutexMap.h"
#include "core/Board/BoardSharedInfo.h"
#include "core/BrdExt/BrdExt.h"
#include "core/Components/ComponentMap.h"
#include "core/FwUpgrade/FwUpgrade.h"
#include "core/Components/IChannelReservationComponent.h"
#include "core/Components/IClockReconstructionComponent.h"
#include "driver/SkelDrv/DrvIFCommon/BoardModelName.h"
#include "driver/SkelDrv/DrvIFCommon/DriverDescription.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

#include <map>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IFlash;
class CTimerTickEvent;
class IDelayedStreamStarterComponent;
class CBrdSlot;
class CBrdStream;
class CStreamingBrdExt;
class IDvBrd;
class IRxDvBrd;
class ITxDvBrd;
class CKeyerBrd;
class ISdiBrd;

class CBoard : public Trelvane::Api::CHandleTag {
  // The library's device walks open a board's driver interface alone.
  friend class CApi;
  // The SDI extension asks the board's own support queries (not the
  // exported capability call, whose lines would show inside its own).
  friend class CSdiBrdExt;
  // The stream settings and the genlock circuits ask the board's own support
  // queries (not the exported capability call, whose lines would show inside
  // their callers' own).
  friend class CStreamingBrdExt;
  friend class CGenlockComponent;

public:
  enum : uint32_t {
    BOARD_SIGNATURE = Trelvane::Api::HANDLE_TAG_BOARD,
    // Board states the driver reports (property 9).
    BOARD_STATE_READY = 0,
    BOARD_STATE_FW_DRIVER_MISMATCH = 1,
    BOARD_STATE_NEEDS_RESTART = 3,
    BOARD_STATE_NEEDS_SHUTDOWN = 5,
    // Frame accuracy with a delayed start sent to the driver.
    FRAME_ACCURACY_DELAYED_START = 2,
  };

  CBoard(const BoardDescription &Description_X, const CDriverDescription &Driver_X);
  ~CBoard() override;
  CBoard(const CBoard &) = delete;
  CBoard &operator=(const CBoard &) = delete;

  // ---- Handles and status codes -------------------------------------------
  // The board behind a handle, or null (null handle, not a board).
  static CBoard *ValidateHandle(void *Handle);
  // The one mapping of driver statuses to error codes.
  static uint32_t DrvSts2ZEPErr(uint32_t Status_UL);

  // ---- Open and close -----------------------------------------------------
  // Opens the board as handle number Index_UL of the global numbering.
  // The event and mask are only traced. Reserved_i must be 0. pRefCount_UL,
  // when given, receives the driver's reference count. Force_i opens a board
  // in any state. A failure leaves nothing open.
  uint32_t OpenBoard(uint32_t Index_UL, void *OnStateChangeEvent_h, uint32_t StateChangeMask_UL, int Reserved_i,
                     uint32_t *pRefCount_UL, int Force_i);
  // Releases everything the open built; always 0.
  uint32_t CloseBoard();
  // First opener only: re-initialises the shared board part from the driver
  // and resets the components (and the platform through OnResetBoard).
  uint32_t ResetBoard();
  // Every stream of every streaming extension of the board in this process;
  // the first failing extension ends it with its result.
  uint32_t DestroyAllStreams();
  // The stream records of every streaming extension, in identifier order,
  // given back; the first failure ends it with its result.
  uint32_t DestroyAllMemoryMappedSharedStreams();

  // ---- Shared block -------------------------------------------------------
  // Size of the whole block and its slicing: platforms put their own block in
  // front and call the base for the rest.
  virtual uint32_t GetSharedInfoSize();
  virtual void SetSharedInfoPtr(unsigned char *pStart);
  // The board part; null while the block is not mapped.
  BOARD_SHAREDINFO *GetBoardSharedInfo() const { return mpBoardSharedInfo_X; }
  // Increments the shared handle counter and returns the new value.
  uint32_t GetNxtGuid();
  uint32_t GetHandleNumber() const { return mHandleNumber_UL; }

  // ---- Named board mutexes ------------------------------------------------
  uint32_t CreateAndOpenMutex(uint32_t BoardNumber_UL, BOARD_MUTEXES_ID Id_E, int Destroy_i);
  uint32_t LockMutex(BOARD_MUTEXES_ID Id_E);
  uint32_t UnlockMutex(BOARD_MUTEXES_ID Id_E);
  uint32_t LockBoard() { return LockMutex(BOARD_MUTEX_BOARD_LOCK); }
  uint32_t UnlockBoard() { return UnlockMutex(BOARD_MUTEX_BOARD_LOCK); }
  CBoardMutexMap &GetMutexMap() { return mMutexes_X; }

  // ---- Components -----------------------------------------------------------
  template <class T> void InsertComponent(std::unique_ptr<T> pComponent, uint32_t Index_UL) {
    mComponents_X.Put<T>(std::move(pComponent), Index_UL);
  }
  template <class T> T *GetComponent(uint32_t Index_UL) const { return mComponents_X.GetComponent<T>(Index_UL); }
  template <class T> T &GetValidComponent(uint32_t Index_UL) const {
    return mComponents_X.GetValidComponent<T>(Index_UL);
  }
  const CComponentMap &GetComponentMap() const { return mComponents_X; }

  // ---- PCIe location --------------------------------------------------------
  // The NUMA node of the board named by its PCIe identification text, -1
  // when unknown.
  static int32_t GetNUMANode(const char *pPCIeIdString_c);
  // The "numa_node" file of the first PCI device on a bus, or empty.
  static std::string FindPCIeFileSysPath(uint16_t Bus_UW);
  // The same, looking in another PCI device directory (ends with '/').
  static int32_t GetNUMANodeFromDir(const char *pDevicesDir_c, const char *pPCIeIdString_c);
  static std::string FindPCIeFileSysPathInDir(const char *pDevicesDir_c, uint16_t Bus_UW);
  // Copies the 64-byte identification text of the shared block (7 for null).
  uint32_t PCIeIdentificationString(char *pText_c) const;

  // ---- Facts and driver view --------------------------------------------------
  uint32_t GetBoardIndex() const { return mBoardIndex_UL; } // global index given to OpenBoard
  const char *GetDriverName() const { return mDriver_X.mpDriverName_c; }
  const CDriverDescription &GetDriverBoardDescription() const { return mDriver_X; }
  const BoardDescription &GetBoardDescription() const { return mDescription_X; }
  uint32_t GetFamilyFirstIndex() const { return mFamilyFirstIndex_UL; }
  const char *GetBoardDisplayName() const { return mpBoardName_c; }
  uint32_t GetProcessNumber() const { return mProcessNumber_UL; }
  uint32_t GetNbOfLogicalRx() const;
  uint32_t GetNbOfLogicalTx() const;
  void SetUserData(void *pData) { mpUserData = pData; }
  void *GetUserData() const { return mpUserData; }
  // The driver's reference count (property 8): 39 without a driver
  // interface, 7 for a null pointer.
  virtual uint32_t GetOpenedHandleCounter(uint32_t *pCount_UL);
  // Driver property 10, mapped error code.
  virtual uint32_t GetBoardModel(SKEL_BOARD_MODEL_TYPE &Model_UL);
  // The board's index among its driver's nodes (property 161).
  virtual uint32_t GetBoardIndex(uint32_t &Index_UL);
  virtual uint32_t GetBoardNoAwakeRefCount(uint32_t &Count_UL);
  virtual uint32_t GetBoardIsOpened();
  virtual uint32_t GetBoardIsOK();
  virtual uint32_t GetBoardState();
  virtual uint32_t GetBoardComponentRegisterKeyStatus();
  virtual uint32_t GetBoardFailsafeState();
  virtual uint32_t GetBoardIsAwakening();
  virtual uint32_t GetBoardIsRemoved();
  virtual uint32_t GetBoardIsLowPowerMode();
  virtual uint32_t GetBoardIsVACCompatible();
  // The driver interface serving a stream type; the default is interface 0.
  virtual CSkelDrvIF *GetDrvIF(uint32_t StreamType_UL);

  // ---- Board properties -----------------------------------------------------------
  // Core identifiers (0x01000000 to 0x01000083) are the board's; every other
  // identifier belongs to a board extension (9 without one). A null value
  // pointer answers 7 (6 for the reference count) before anything is read.
  uint32_t GetBoardProperty(uint32_t Id_UL, int AllowSignalDetection_B, uint32_t *pValue_UL);
  uint32_t SetBoardProperty(uint32_t Id_UL, uint32_t Value_UL);

  // ---- Board calls answered by the platform -----------------------------------
  virtual uint32_t GetBoardTime(int64_t *pTime_LL, uint32_t *pFrequency_UL) = 0;
  virtual uint32_t RearmWatchdog() = 0;
  virtual uint32_t SetBiDirCfg(uint32_t Config_UL) = 0;
  virtual uint32_t SupportsFrameAccuracyType(uint32_t Type_UL) = 0;
  // Default: no companion cards (4).
  virtual uint32_t DetectCompanionCard(uint32_t CardType_UL, int *pPresent_i);
  // Boards with frame accuracy of type 2: corrects the start time, stores it
  // in the shared block and sends it (8 on other boards).
  virtual uint32_t SetStartTime(int64_t StartTime_LL);

  // ---- Board extensions and streams (core/Board/BoardStreams.cpp) ----------
  // Extension stored under exactly Id_UL, or null (with an information line).
  CBrdExt *GetBrdExt(uint32_t Id_UL) const;
  // The same lookup with no line: an extension handle check writes only its
  // own refusal.
  CBrdExt *FindBrdExt(uint32_t Id_UL) const {
    auto It = mBrdExts.find(Id_UL);
    return It == mBrdExts.end() ? nullptr : It->second;
  }
  const std::map<uint32_t, CBrdExt *> &GetBrdExtMap() const { return mBrdExts; }
  // Routes the creation to the streaming extension of the processing mode's
  // family (the default extension below 0x01000000); 16 with a stream.
  uint32_t CreateStream(uint32_t StreamType_UL, uint32_t ProcMode_UL, uint32_t *pConfigFlag_B, CBrdStream **ppStream,
                        void *pUser);
  virtual uint32_t GetStreamState(uint32_t Record_UL, uint32_t ExtId_UL, uint32_t *pUsed_B, uint32_t *pState_E,
                                  uint32_t *pProcMode_UL, uint32_t *pStreamType_E, uint32_t *pProcessId_UL);
  virtual uint32_t GetStreamProperty(uint32_t Record_UL, uint32_t ExtId_UL, uint32_t Property_UL,
                                     int AllowSignalDetection_B, uint32_t *pValue_UL);
  virtual uint32_t GetStreamIndexAndBaseFromStreamType(uint32_t StreamType_UL, uint32_t *pRecord_UL,
                                                       uint32_t *pExtId_UL);
  // Sums over the streaming extensions (0xFFFFFFFF: any channel).
  uint32_t GetStartedStreamCnt();
  // Initialised handles of the stream types set to one low-latency mode.
  uint32_t GetStartedLowLatencyStreamCnt(uint32_t Mode_UL);
  uint32_t GetStartedTxStreamCnt(uint32_t Tx_UL);
  uint32_t GetOpenedRxStreamCnt(uint32_t Rx_UL);
  uint32_t GetOpenedTxStreamCnt(uint32_t Tx_UL);
  // The buffer packing stored for a stream type by the first streaming
  // extension (in identifier order); NB_ZEP_BUFPACKINGS when there is none.
  uint32_t GetBufPkg(uint32_t StreamType_UL);
  // The stream type holding a channel (callers pass indexes below 12).
  uint32_t GetChnStreamType(bool Rx_B, uint32_t Channel_UL) const;
  void SetChnStreamType(bool Rx_B, uint32_t Channel_UL, uint32_t StreamType_UL);
  // Channel type (_ZEP_CHANNELTYPE), 16 for an index above 11.
  uint32_t GetChnType(bool Rx_B, uint32_t Channel_UL) const;
  // Channel mode, 2 for an index above 11.
  uint32_t GetChnMode(uint32_t Channel_UL) const;
  // Driver property of a channel's type: 41 + n (RX), 53 + n (TX) for
  // channels 0 to 11, 0xFFFFFFFF for any other index.
  static uint32_t GetChnTypePropertyIdx(bool Rx_B, uint32_t Channel_UL);
  // Channel mode for the driver: 0 (SDI) and 1 (ASI) as they are, else 2.
  static uint32_t CORE2DRV_ChnMode(uint32_t Mode_UL);
  virtual uint32_t SetChnMode(uint32_t Channel_UL, uint32_t Mode_UL);
  // Core channel properties (status, type, mode); other identifiers go to
  // the extension of their family (9 without one). core/Board/BoardChannels.cpp
  uint32_t GetChannelProperty(uint32_t Direction_UL, uint32_t Channel_UL, uint32_t Property_UL,
                              int AllowSignalDetection_B, uint32_t *pValue_UL);
  uint32_t SetChannelProperty(uint32_t Direction_UL, uint32_t Channel_UL, uint32_t Property_UL, uint32_t Value_UL);
  // The extension answering a family channel property; null when the board
  // has none of that family.
  CBrdExt *ChannelPropertyExt(uint32_t Property_UL) const;
  uint32_t DetectChnSts(bool Rx_B, uint32_t Channel_UL, uint32_t *pStatus_UL);
  // Channels that turn from RX to TX (base: not supported).
  virtual uint32_t IsDynamicBiDirActived();
  virtual uint32_t IsDynamicBiDirSupported();
  virtual uint32_t IsDynamicBiDir12GSupported();
  // TX channel of a stream type (hardware-process types: RX index plus the
  // platform's offset), 0xFFFFFFFF for none.
  uint32_t GetTxIdxEx(uint32_t StreamType_UL);
  uint32_t GetProcessGuid() const { return mProcessNumber_UL; }
  uint32_t GetMaxBufferQueueDepth() const;
  // On-board buffers (BoardOnBoardBuffers.cpp): the sets waiting on the
  // board for the TX channel of a type, and the board's on-board depth.
  uint32_t GetNbOnBoardBuffers(uint32_t StreamType_UL, uint32_t *pCount_UL);
  // The index board TX channel Tx has on the driver interface that serves
  // it, where the channel's driver properties are numbered; the same index
  // on a board of one driver interface.
  virtual uint32_t DrvIFTxIdx(uint32_t Tx_UL) { return Tx_UL; }
  virtual uint32_t GetNumberOnBoardBuffers(uint32_t StreamType_UL, uint32_t *pCount_UL);
  virtual uint32_t NumberOnBoardBuffers();
  // Data-block low latency on the platforms that have it (base: 64).
  virtual uint32_t IsSlotFullyCaptured(CBrdSlot *, int *) { return ZEPERR_NOTSUPPORTED; }
  virtual uint32_t GetBufferFilling(CBrdSlot *, uint32_t /*DataType*/, uint32_t /*Rx*/, uint32_t /*BufferHandle*/,
                                    uint32_t *, SkelDrvProtocol_NS::_BUFFER_INFO *) {
    return ZEPERR_NOTSUPPORTED;
  }
  virtual uint32_t SetBufferFilling(CBrdSlot *, uint32_t /*DataType*/, uint32_t /*Tx*/, uint32_t /*Filling*/,
                                    int /*Final*/) {
    return ZEPERR_NOTSUPPORTED;
  }
  uint32_t GetNbOfPhysicalRx() const;
  uint32_t GetNbOfPhysicalTx() const;
  // The stream driver interface serving a stream type, or null.
  CStreamDrvIF *GetStreamDrvIF(uint32_t StreamType_UL);
  // Stream types already opened that exclude this one (default: none).
  virtual std::vector<uint32_t> GetExclusiveStreamTypes(uint32_t) { return {}; }
  // Extension of processing modes without family (default: the lowest
  // identifier of the map).
  virtual uint32_t GetDfltBrdExtId() const;
  virtual uint32_t GetTxIdxOffsetForHwProcessing(uint32_t) { return 0; }
  // The platform's part of the data path (defaults: nothing to do).
  virtual uint32_t UpdateTxBufferInfo(SkelDrvProtocol_NS::_BUFFER_INFO *, const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *,
                                      uint32_t /*LowLatencyMode*/, uint32_t /*Subframe*/) {
    return 0;
  }
  virtual uint32_t GetSlotRXSubframeIndex(CBrdSlot *, uint32_t *) { return 0; }
  // Programs what a TX channel outputs (_ZEP_OUTPUTMODE: stream, test
  // pattern, none). Platforms with the setting override it; the base has no
  // output switch to program (4).
  virtual uint32_t SetTxOutput(int Tx_i, uint32_t Mode_UL);
  // The board's time stamp of a received slot and its frequency; platforms
  // that stamp their frames answer (base: 4).
  virtual uint32_t GetSlotHardwareTimeStamp(CBrdSlot *, int64_t *, uint32_t *) { return ZEPERR_NOTIMPLEMENTED; }
  // Writes the driver properties of a TX channel before its first start (TX
  // index, _CORE_DATA_FORMAT, RX index of a receive-modify-transmit type or
  // 0xFFFFFFFF, low-latency mode, then values the platform interprets).
  // Default: the platform has nothing to write.
  virtual uint32_t FillTXDriverProperties(int /*Tx*/, uint32_t /*DataFormat*/, uint32_t /*Rx*/,
                                          uint32_t /*LowLatencyMode*/, int, uint32_t, uint32_t, uint8_t) {
    return 0;
  }
  // The board's DV contract views; null by default (the DV code then casts
  // the board object).
  virtual IDvBrd *GetDvBrd() { return nullptr; }
  virtual IRxDvBrd *GetRXDvBrd() { return nullptr; }
  virtual ITxDvBrd *GetTXDvBrd() { return nullptr; }
  // The keyer companion object of a board that composes one; null by
  // default (the keyer code then casts the board object).
  virtual CKeyerBrd *GetKeyerBrd() { return nullptr; }
  // The SDI contract of a board that composes one; null by default.
  virtual ISdiBrd *GetSdiBrd() { return nullptr; }
  // Mirroring of one transmit stream onto another (source, mirror): a
  // board that mirrors overrides both; the base mirrors nothing.
  virtual uint32_t ConfigureTXMirroring(bool, uint32_t, uint32_t) { return ZEPERR_NOTSUPPORTED; }
  virtual void ResetTXMirroring() {}
  // Switching the data-block mode on needs a platform that has low latency.
  virtual uint32_t EnableLowLatencyDataBlock(int On_i) {
    return (!On_i || SupportsLowLatency()) ? ZEPERR_NOERROR : ZEPERR_INVALIDHANDLE;
  }
  virtual uint32_t ResetNextAvailableDDRAddressForDescriptors();
  // Next free on-board address for the DMA descriptors of the data-block
  // mode (base: the board part's word; the stream type chooses the device on
  // platforms with several).
  virtual uint32_t GetNextAvailableDDRAddressForDescriptors(uint32_t StreamType_UL);
  virtual uint32_t SetNextAvailableDDRAddressForDescriptors(uint32_t Address_UL, uint32_t StreamType_UL);
  // The LTC captured with a slot's buffer (base: 4).
  virtual uint32_t GetSlotTimeCode(CBrdSlot *, ZEP_TIMECODE *) { return ZEPERR_NOTIMPLEMENTED; }
  // The LTC input of a timecode source (_ZEP_TIMECODE_SOURCE): its lock (1
  // locked), frame rate and timecode (base: 4).
  virtual uint32_t GetTimeCode(uint32_t, int *, float *, ZEP_TIMECODE *) { return ZEPERR_NOTIMPLEMENTED; }
  virtual uint32_t SupportsFieldMode() { return 0; }
  virtual uint32_t SupportsLowLatency() { return 0; }
  virtual uint32_t SupportsHardwareTimeStamp() { return 0; }

  // ---- Clock reconstruction and delayed start (BoardDelayedStart.cpp) --------
  enum : uint32_t {
    // The stream type that names no particular stream.
    STREAM_TYPE_NONE = 63,
  };
  // The library object's clock reconstruction; null without one.
  static IClockReconstructionComponent *GetClockReconstructionComponent();
  // Gives the driver the reconstructed line (slope with 40 fraction bits,
  // offset in µs): 8 without frame accuracy of type 2, 4 without a driver
  // interface, else the mapped driver status.
  virtual uint32_t SendClockReconstructionParameters(uint64_t Slope_ULL, int64_t Offset_LL);
  // The shared start time in reference µs, -1 for none.
  int64_t GetDelayedStartTime() const;
  // 8 without frame accuracy of type 2.
  uint32_t SetDelayedStartTime(int64_t StartTime_LL);
  // Stores New_LL only while the start time is still Expected_LL: what the
  // starter's pass read. A time a program sets meanwhile stays.
  bool ReplaceDelayedStartTime(int64_t Expected_LL, int64_t New_LL);
  // Sends the shared start time for every started frame-accurate stream.
  virtual uint32_t SendDelayedStartTime();
  // The starter that serves board TX channel Tx and the channel's index for
  // it; the base has one starter for all its channels (null: none).
  virtual IDelayedStreamStarterComponent *DelayedStarterOfTx(uint32_t Tx_UL, uint32_t *pLocalTx_UL);
  // The board's interrupt period in µs; the base has none (8).
  virtual uint32_t GetDelayedStreamStarterInterruptPeriod(uint64_t *pPeriod_ULL);
  // Whether a TX channel is ready for a frame-accurate start (base: not ready).
  virtual uint32_t TxReadyForFrameAccurate(uint32_t Type_UL, uint32_t TxIndex_UL);
  uint32_t AllFrameAccurateTxStartedAndReady(uint32_t Type_UL);
  // ---- Setup lock and state-change events ----------------------------------------
  // The setup lock and the state-change counters live in the board part and
  // change only under the board lock (mutex 0).
  uint32_t SetSetupLock(int Lock_B);
  // 16 when another handle holds the setup lock; 20 when OnlineForbidden_B
  // and a TX stream of the board is initialised; else 0.
  uint32_t IsAbleToSetParam(bool OnlineForbidden_B);
  // Whether a TX stream of the board is initialised, and whether any stream
  // of the board is started (any process): from the shared stream records.
  virtual bool HasInitialisedTxStream() { return GetStartedTxStreamCnt(0xFFFFFFFF) != 0; }
  virtual bool HasStartedStream() { return GetStartedStreamCnt() != 0; }
  // A blocking PCIe benchmark runs: streams can neither open nor start.
  bool PcieBenchmarkingBlocksStreams();
  // The board lock plus IsAbleToSetParam; keeps the lock only on success.
  uint32_t LockBoardToSetParam(bool OnlineForbidden_B);
  // The driver event state changes of this handle are delivered to; the
  // caller keeps it open while the board is open (null: none).
  void SetStateChangeDrvEvent(DRVEVENT *pEvent_X) { mpStateChangeDrvEvent_X = pEvent_X; }
  uint32_t SetStateChangeEventMask(uint32_t Mask_UL);
  uint32_t GetStateChangeEventMask() const { return mStateChangeMask_UL; }
  virtual uint32_t SetSystemTimeType(uint32_t Type_UL);
  static uint32_t ZEP2DRV_SystemTimeType(uint32_t Type_UL);
  uint32_t SetLowLatencyAncBlockSize(uint32_t Size_UL, bool Internal_B);
  uint32_t GetLowLatencyAncBlockSize() const;

  // ---- Board capabilities ------------------------------------------------------------
  // Core capabilities from the platform's queries; the SDI, keyer, ASI, IP
  // and DV families from the family's board extension (absent: 0, result
  // 0); any other identifier: 0 and 59. A null value pointer gives 7.
  virtual uint32_t GetBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL);
  // Whether the driver reports a buffer packing (properties 176 and 177).
  virtual uint32_t GetBoardCapBufferPacking(uint32_t Packing_UL, int *pCapable_B);
  virtual uint32_t GetBoardCapTimerSource(uint32_t Source_UL, int *pCapable_B);
  uint32_t TimeCodeSourceAvailability(uint32_t Source_UL);

  // ---- Register access and low-level access recording -----------------------------
  // Register of driver interface DrvIF_UL (6 when the board has none).
  virtual uint32_t GetHwRegister(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL, uint32_t DrvIF_UL);
  virtual uint32_t SetHwRegister(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL, uint32_t DrvIF_UL);
  // The driver interface a register access names by index (base: the main
  // one under index 0; null: none).
  virtual CSkelDrvIF *RegisterDrvIF(uint32_t DrvIF_UL);
  // Recording in the main driver interface; records are kept per thread.
  virtual void StartLowLevelAccessesRecording();
  virtual void StopLowLevelAccessesRecording();
  virtual ZEP_LOW_LEVEL_RECORD_LIST GetLowLevelAccessesRecords();
  // One list per driver interface of the board.
  virtual std::vector<ZEP_LOW_LEVEL_RECORD_LIST> GetLowLevelAccessesRecordsEx();

  // The board's debug text: its board part, then every extension's text.
  // ZEPERR_BADSIZE with the size needed when the buffer is too small.
  uint32_t GetDebugBoardInfo(char *pText_c, uint32_t *pSize_UL);

  // ---- Maintenance services (base answers; platforms override) --------------------
  // Firmware types: 0 FPGA, 1 ARM microcode, 2 SCP microcode, 3 second FPGA,
  // 4 PCIe switch, 5 PCIe switch configuration.
  virtual uint32_t GetFwVersion(uint32_t Type_UL);
  virtual uint32_t GetRequestedFwVersion(uint32_t Type_UL);
  virtual uint32_t GetBoardDeviceComponentNeedRestartStatus(uint32_t Type_UL);
  virtual uint32_t GetBoardDeviceComponentNeedShutdownStatus(uint32_t Type_UL);
  virtual uint32_t IsFwCheckDisabled(uint32_t Type_UL);
  static uint32_t FWTypeBitShiftValue(uint32_t Type_UL);
  // The driver version text of the board part ("" while it is not mapped).
  const char *GetDriverStringVersion() const;
  std::string GetDriverNameString() const { return GetDriverName() ? GetDriverName() : ""; }
  // The product version from the fabrication words (0 when none says so).
  uint32_t GetProductVersion();
  uint32_t GetBoardModelULong() const;
  // The model kept in the board's shared block (read from the driver at
  // open, written by SetBoardModel); GetBoardModel(&) asks the driver.
  SKEL_BOARD_MODEL_TYPE GetBoardModel() const { return GetBoardModelULong(); }
  virtual uint32_t SetBoardModel(uint32_t Model_UL);
  uint32_t IsRxUhd10BitLinePadding128Support() const;
  static uint32_t BusType2NbOfLanes(uint32_t BusType_UL);
  static uint32_t StreamBusType2ZepBusType(uint32_t BusType_UL);
  virtual uint32_t GetBoardFailsafeEnabled(uint32_t) { return GetBoardFailsafeState(); }
  uint32_t GetRefCnt(uint32_t *pCount_UL);
  virtual uint32_t StreamGetChannelUnderrunCount(bool Rx_B, uint32_t Index_UL, uint32_t *pValue_UL);
  virtual uint32_t StreamGetChannelDmaAbortedCount(bool Rx_B, uint32_t Index_UL, uint32_t *pValue_UL);
  virtual uint32_t StreamGetChannelStatus(bool Rx_B, uint32_t Index_UL, uint32_t *pValue_UL);
  // Fan: 64 without fan control, 11 when the setup is locked by another handle.
  uint32_t ApplyFanSpeedMode(uint32_t Mode_UL);
  uint32_t ApplyFanSpeedTemperature(uint32_t Temperature_UL);
  uint32_t GetCurrentFanSpeedMode(uint32_t *pMode_UL);
  uint32_t GetCurrentFanSpeedTemp(uint32_t *pTemperature_UL);
  // Watchdog types: 0 RX-TX passthrough (bypass relays), 1 TX tristate.
  virtual uint32_t SetWatchdogType(uint32_t Type_UL);
  void SetWatchdogTimerValue(uint32_t PeriodMs_UL);
  uint32_t GetWatchdogType() const;
  virtual uint32_t WatchdogHasTriggered(uint32_t *pTriggered_UL);
  virtual uint32_t GetDipSwitchAddr(uint32_t *pAddress_UL);
  virtual uint32_t GetDbgInfo(uint32_t *pFirst_UL, uint32_t *pSecond_UL);
  virtual uint32_t ReadScpMicrocodeVersion(uint32_t *pVersion_UL);
  virtual uint32_t IsOsci148MHzMounted(uint32_t *pMounted_UL);
  virtual uint32_t GetThumbnailsBufPackForStreamBufPack(uint32_t Packing_UL, uint32_t *pPacking_UL);
  // The channel paired with Channel_X while dynamic bi-directional channels
  // are active (base: the channel itself).
  virtual CHN_AVAILABILITY_CHANNEL GetDynamicBiDirAssociatedChannel(const CHN_AVAILABILITY_CHANNEL &Channel_X) {
    return Channel_X;
  }
  // Timer ticks: whether a tick source (0 genlock tick, 1 TX0 timing
  // generator) exists, and the interrupt sources its ticks raise.
  virtual uint32_t SupportsTickEvent(uint32_t) { return 0; }
  virtual uint64_t GetTickEventIntSrc(uint32_t) { return 0; }
  // The timer of a tick source, null when the platform has none.
  virtual CTimerTickEvent *GetTimerTickEvent(uint32_t Source_UL);
  // Starts the timer of a source: 4 for a source without ticks, 11 when
  // it already runs; the handle receives the timer.
  uint32_t StartTimerTickEvent(uint32_t Source_UL, void **pHandle);
  virtual uint32_t SupportsControlMRRS() { return 0; }
  virtual uint32_t SupportsFirmwareLoopback() { return 0; }
  virtual uint32_t SupportsFullThumbnailsRatios() { return 0; }
  virtual uint32_t SupportsControlFanSpeed() { return 0; }
  virtual uint32_t IsConfigurableThumbnailsSupported();
  virtual uint32_t SupportsThumbnailsFrameDecimation();
  // Any of the board's answers asked by the library on its way (a stream's
  // start, validation or property, the channel reservations, the delay
  // setting's maximum, the GPIO and active-loopback counts): a board without
  // the feature says so in the trace only, and the caller's own refusal, if
  // any, gives the reason.
  uint32_t AskQuietly(uint32_t (CBoard::*pQuestion)());
  virtual uint32_t NumberOfActiveLoopBack();
  virtual uint32_t NumberOfGpio();
  virtual uint32_t MaxDelayForDelayLine();
  virtual uint32_t IsBoardConfigurable();
  virtual uint32_t IsSt2110BoardConfigurable();
  // Index_UL: the configuration inside the board's set (0xFFFFFFFF none).
  virtual uint32_t ValidateInputBoardConfiguration(uint32_t Index_UL);
  virtual uint32_t BoardWriteConfig(uint32_t Index_UL);
  // Writes one firmware part (board firmware types, see GetFwVersion):
  // payloads for types 0 to 3, whole images for the switch types 4 and 5.
  // Base: 4, the board writes no firmware.
  virtual uint32_t BoardFirmwareUpgrade(uint32_t Type_UL, uint8_t *pImage_UB, uint32_t Size_UL,
                                        void (*pProgress)(uint32_t));
  // The board's firmware-upgrade object (lives as long as the board).
  CFwUpgrade *GetFwUpgrade() { return mpFwUpgrade_X.get(); }
  // The shared versions again, after a firmware part was written.
  uint32_t ReadFwVersionsAfterUpgrade() { return ReadBoardFWVersions(); }
  virtual uint32_t SupportsGenlockSourceMulticard();
  // Features a platform may have; the base has none (4).
  virtual uint32_t GetBusType(uint32_t *pBusType_UL);
  virtual uint32_t GetTemperature(uint32_t *pValue_UL);
  virtual uint32_t IsBiDir() { return 0; }
  virtual uint32_t GetBypassRelay(uint32_t Index_UL, uint32_t *pValue_UL);
  virtual uint32_t SetBypassRelay(uint32_t Index_UL, uint32_t Value_UL);
  virtual uint32_t GetMRRSValue(uint32_t *pValue_UL);
  virtual uint32_t SetMRRSValue(uint32_t Value_UL);
  virtual uint32_t GetFPGALoopbackState(uint32_t *pValue_UL, uint32_t Index_UL);
  virtual uint32_t SetFPGALoopback(uint32_t Value_UL, uint32_t Index_UL);
  virtual uint32_t GetActiveLoopbackState(uint32_t *pValue_UL);
  virtual uint32_t SetActiveLoopback(uint32_t Value_UL);
  virtual uint32_t SetWatchdogTimer(uint32_t PeriodMs_UL, uint32_t Type_UL);

  // ---- Maintenance access (maintenance tools only) ----------------------------------
  // The flash part of driver interface DrvIF_UL, null when it has none.
  virtual IFlash *GetIFlash(uint32_t DrvIF_UL);
  // EEPROM access; platforms with an EEPROM override them (base: 4). Value_UL
  // is interpreted by the platform.
  virtual uint32_t EEPROMRead(uint8_t *pBuffer_UB, uint32_t *pSize_UL, uint32_t Address_UL, uint32_t Value_UL);
  virtual uint32_t EEPROMWrite(const uint8_t *pBuffer_UB, uint32_t Size_UL, uint32_t Address_UL, uint32_t Value_UL);

  // ---- GPIO pins and switches (core/Board/BoardMaintenance.cpp) ---------------------
  // Platforms with GPIO pins or switches override them (base: 4).
  virtual uint32_t SetGpioState(ZEP_GPIO Gpio_E, ZEP_GPIO_STATE State_E);
  virtual uint32_t GetGpioState(ZEP_GPIO Gpio_E, ZEP_GPIO_STATE *pState_E);
  virtual uint32_t SetGpioDirection(ZEP_GPIO Gpio_E, ZEP_GPIO_DIR Direction_E);
  virtual uint32_t GetGpioDirection(ZEP_GPIO Gpio_E, ZEP_GPIO_DIR *pDirection_E);
  virtual uint32_t SetSwitchPosition(ZEP_SWITCH Switch_E, ZEP_SWITCH_POSITION Position_E);
  virtual uint32_t GetSwitchPosition(ZEP_SWITCH Switch_E, ZEP_SWITCH_POSITION *pPosition_E);

  // ---- Pre-allocated driver memory (core/Board/BoardProperties.cpp) ------------------
  // The bytes the driver pre-allocated for pool 0 to 15 (6 for another pool).
  uint32_t GetPreallocPoolSize(uint32_t Pool_UL, uint32_t *pSize_UL);

  // ---- SDI support the SDI streams read ---------------------------------------------
  // Data type of an SDI buffer type carried over a number of sub-links; the
  // base knows none.
  virtual uint32_t ZepBufferTypeToDataType(uint32_t, uint8_t) { return 0xFFFFFFFF; }
  // Field merging of SD pictures in a buffer packing; the base merges none.
  virtual uint32_t SupportsSdFieldMerging(uint32_t) { return 0; }

protected:
  // ---- Platform hooks (see the contract above) ----------------------------------
  virtual void CreateDrvIF() = 0;
  virtual void DestroyDrvIF() = 0;
  virtual uint32_t GetNbDrvIF() const { return 1; }
  virtual CStreamDrvIF *GetStreamDrvIFByIndex(uint32_t Index_UL) = 0;
  virtual uint32_t PreOpenBoard(uint32_t *pRefCount_UL, int Force_i);
  virtual std::vector<std::unique_ptr<IChannelReservationComponent>> CreateChannelReservationComponents() = 0;
  virtual void CreateBoardSpecificComponents() {}
  // Platform parts of the first opener's reset: before anything of the base
  // reset (a failure ends the reset), and after the whole base reset.
  virtual uint32_t PreResetBoard() { return ZEPERR_NOERROR; }
  virtual uint32_t OnResetBoard() { return ZEPERR_NOERROR; }
  // Registers the platform's board extensions with AddBrdExt (default none);
  // called on open before the shared block is mapped.
  virtual void CreateBrdExts() {}
  // Platform part of a channel-mode change (base: nothing to do, 0).
  virtual uint32_t SetBoardChnMode(uint32_t Channel_UL, uint32_t Mode_UL);
  // Stores an extension under each identifier (one object may serve several).
  void AddBrdExt(std::unique_ptr<CBrdExt> pExt, std::initializer_list<uint32_t> Ids);
  // Board facts for the shared board part.
  virtual uint32_t ReadBoardModel();
  virtual uint32_t ReadBoardType() = 0;
  virtual uint32_t ReadFirmwareRequestedVersion() = 0;
  // Fills the firmware versions of the shared board part from the platform's
  // reads below (core/Board/BoardMaintenance.cpp); always 0.
  virtual uint32_t ReadBoardFWVersions();
  // The platform's firmware versions; the base has none to read (0, 4).
  virtual uint32_t ReadFpgaFirmwareVersion() { return 0; }
  virtual uint32_t ReadArmMicrocodeVersion(uint32_t *pVersion_UL);
  virtual uint32_t ReadRequestedArmMicrocodeVersion() = 0;
  virtual uint32_t ReadCpldVersion() = 0;
  virtual uint32_t ReadSerialNb(uint32_t *pSerial_UL) = 0; // 4 words
  virtual uint32_t ReadSerialNbExt() = 0;
  virtual uint32_t IsLowProfile() = 0;
  virtual uint32_t ReadWatchdogTimerRegister(uint32_t *pPeriodMs_UL) = 0;
  virtual uint32_t GetPCIeIdString(char *pText_c);

  // The first driver interface, or null.
  CStreamDrvIF *MainDrvIF() { return GetStreamDrvIFByIndex(0); }

  // ---- Board capabilities: the platform's support queries ------------------------
  // Base answers: 0 (the board has no such feature). Platforms override
  // each query their hardware answers.
  virtual uint32_t NumberOfGenlock() { return 0; }
  virtual uint32_t SupportsVcxoCtrl() { return 0; }
  virtual uint32_t SupportsRxPhaseMeasure() { return 0; }
  virtual uint32_t SupportsPerChnTxOffset() { return 0; }
  virtual uint32_t SupportsCompanionLTC() { return 0; }
  virtual uint32_t NumberOfRelay() { return 0; }
  virtual uint32_t SupportsHdmiMonitoring() { return 0; }
  virtual uint32_t SupportsThumbnails() { return 0; }
  virtual uint32_t SupportsDelayLine() { return 0; }
  virtual uint32_t SupportsInputCsc() { return 0; }
  virtual uint32_t SupportsOutputCsc() { return 0; }
  virtual uint32_t SupportsLinePadding() { return 0; }
  virtual uint32_t SupportsFieldMerging() { return 0; }
  virtual uint32_t SupportsTemperatureMonitoring() { return 0; }
  virtual uint32_t SupportsOnBoardLTC() { return 0; }
  virtual uint32_t SupportsGenlockSelection() { return 0; }
  virtual uint32_t NumberOfBlackBurstConnector() { return 0; }
  virtual uint32_t SupportsFrameDecimation() { return 0; }
  virtual uint32_t NumberOfFPGALoopback() { return 0; }

  // ---- Hooks of the setup, state-change and maintenance services -----------------
  virtual uint32_t IsStateChangeEventSupported() { return 0; }
  // Interrupt sources of a state-change mask; the base maps bit to bit.
  virtual uint64_t ZEP2DRV_IntSrc(uint32_t Mask_UL) { return Mask_UL; }
  // Enable/disable the interrupt sources of a set of state-change bits; the
  // base converts them and uses the main driver interface's
  // deferred-processing mask.
  virtual uint32_t SetIntMask(uint64_t Mask_ULL);
  virtual uint32_t ClrIntMask(uint64_t Mask_ULL);
  virtual uint32_t ApplyLowLatencyAncBlockSize(uint32_t Size_UL);
  virtual uint32_t Board_ApplyFanSpeed(uint32_t Mode_UL, uint32_t Temperature_UL);
  virtual uint32_t Board_GetCurrentFanSpeed(uint32_t *pMode_UL, uint32_t *pTemperature_UL);
  virtual uint32_t SupportsWatchdogRxTxPassthrough() { return 0; }
  virtual uint32_t SupportsWatchdogTxTristate() { return 0; }
  virtual uint32_t ReadFabInfo(uint32_t *pWords_UL, uint32_t Count_UL);
  // The timers of the tick sources the platform supports: made at open,
  // deleted at close.
  virtual void InitGnlkTickEventTimers();
  virtual void DestroyGnlkTickEventTimers();

private:
  // GetStreamIndexAndBaseFromStreamType under the board lock.
  uint32_t FindStreamRecord(uint32_t StreamType_UL, uint32_t *pRecord_UL, uint32_t *pExtId_UL);
  // The property calls without their entry and exit traces.
  uint32_t ReadBoardProperty(uint32_t Id_UL, int AllowSignalDetection_B, uint32_t *pValue_UL);
  uint32_t WriteBoardProperty(uint32_t Id_UL, uint32_t Value_UL);
  uint32_t FailOpen(uint32_t Error_UL);
  uint32_t CheckBoardState();
  uint32_t OpenFirstReference(uint32_t DriverIndex_UL, uint32_t *pRefCount_UL, uint32_t RefCount_UL, int Force_i);
  uint32_t OpenLaterReference(uint32_t DriverIndex_UL);
  uint32_t MapSharedBlock(uint32_t DriverIndex_UL);
  void UnmapSharedBlock();
  void CreateBoardComponents();
  // Stops the components' threads, then destroys the components.
  void DestroyComponents();
  void CreateDelayedStreamStarter();
  void StartDelayedStreamStarter();
  uint32_t ResetChannelLayout(CSkelDrvIF &DrvIF_X);
  uint32_t ResetChannelCounters(CSkelDrvIF &DrvIF_X);
  uint32_t ReadChannelTypes(CSkelDrvIF &DrvIF_X, bool Rx_B, uint32_t Count_UL, uint32_t End_UL);

  const char *mpBoardName_c = nullptr;
  uint32_t mBoardIndex_UL = 0;
  CDriverDescription mDriver_X;
  BOARD_SHAREDINFO *mpBoardSharedInfo_X = nullptr;
  uint32_t mFamilyFirstIndex_UL;
  BoardDescription mDescription_X;
  std::unique_ptr<DTFileMap> mpSharedBlock_X;
  unsigned char *mpSharedBlockBase_UB = nullptr;
  void *mpStateChangeEvent_h = nullptr;
  uint32_t mStateChangeMask_UL = 0;
  uint32_t mHandleNumber_UL = 0;
  void *mpUserData = nullptr;
  uint32_t mProcessNumber_UL = 0;
  CBoardMutexMap mMutexes_X;
  CComponentMap mComponents_X;
  std::unique_ptr<CFwUpgrade> mpFwUpgrade_X;
  // Close: drops this handle's setup lock and state-change bits.
  void ReleaseHandleSetup();
  DRVEVENT *mpStateChangeDrvEvent_X = nullptr;
  std::unique_ptr<CTimerTickEvent> mpTimerTickEvents_X[2];
  // Board extensions (core/Board/BoardStreams.cpp).
  void CreateBrdExtMap();
  uint32_t ResetBrdExts();
  void FreeKilledStreams();
  void DestroyStreamsOfHandle();
  std::vector<CStreamingBrdExt *> StreamingBrdExtsById() const;
  void DestroyBrdExtMap();
  uint32_t BrdExtSharedInfoSize();
  void HandOutBrdExtSharedInfo(unsigned char *pStart);
  std::vector<std::unique_ptr<CBrdExt>> mBrdExtOwned;
  std::map<uint32_t, CBrdExt *> mBrdExts;
};
