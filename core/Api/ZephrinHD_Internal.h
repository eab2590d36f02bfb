#pragma once
// Internal calls (ZEPI_) of libzephrinhd, for the SDK's own extension
// libraries and tools. Not part of the installed interface: a build must say
// it means to use them.
//
// The lookups never empty the thread's error text and answer a sentinel
// (null, 0) instead of an error code.

#ifndef ZEPHRINHD_INTERNAL_API
#error "ZephrinHD_Internal.h is internal to the SDK: define ZEPHRINHD_INTERNAL_API in the SDK's own targets only"
#endif
#ifndef __cplusplus
#error "ZephrinHD_Internal.h is a C++ header"
#endif

#include "ZephrinHD.h"

// The audio library's progress through one SDI slot (200 bytes), kept by
// the slot; the library reads only the line position, the low 32 bits at
// byte 128.
typedef struct _EMBED_PROCESSED_DATA {
  int64_t pCounts_LL[8];
  double pValues_d[8];
  int64_t Position_LL;
  int64_t Extra_LL;
  double pMoreValues_d[6];
  int64_t Last_LL;
} EMBED_PROCESSED_DATA;

ZEP_EXTERN_C_BEGIN

// The library object of the process: created by the load hook (0 when it
// already exists, else 1 initialised / 0 failed), destroyed by the unload
// hook (every board still open is closed). Not exported.
int ZEPI_Create_ZephrinHD(void);
void ZEPI_Destroy_ZephrinHD(void);

// The application's value on a board, stream or slot handle: null / 8 for a
// handle that is none of them.
ZEP_EXPORT void *ZEPI_GetUserData(void *Handle);
ZEP_EXPORT uint32_t ZEPI_SetUserData(void *Handle, void *pData);
// The stream of a slot, the board of a stream: null for a bad handle.
ZEP_EXPORT void *ZEPI_GetStreamHandle(void *SlotHandle);
ZEP_EXPORT void *ZEPI_GetBoardHandle(void *StreamHandle);
// The stream's kernel buffer queue (null before it is initialised, and with
// a message for a bad handle).
ZEP_EXPORT class IBufferQueue *ZEPI_GetBufferQueue(void *StreamHandle);
// The slot's index in its stream; 0xFFFFFFFF for a handle that is no board slot.
ZEP_EXPORT uint32_t ZEPI_GetBufId(void *SlotHandle);
// The stream's GPU-buffer request (its own result is not reported).
ZEP_EXPORT uint32_t ZEPI_AllocateBufferGpuExt(void *StreamHandle, uint32_t Enable);
// The buffer of one buffer type of the slot at a position of the stream.
ZEP_EXPORT uint32_t ZEPI_GetSlotBufferPointer(void *StreamHandle, uint32_t SlotIndex, uint32_t BufferType,
                                              uint8_t **ppBuffer, uint32_t *pSize);
// The board's logical channel counts; 0 for a null or invalid handle.
ZEP_EXPORT uint32_t ZEPI_GetNbOfLogicalRx(void *BoardHandle);
ZEP_EXPORT uint32_t ZEPI_GetNbOfLogicalTx(void *BoardHandle);

// One stand-alone DMA transfer of Size bytes (rounded up to 4 KB) between
// host memory and the board: exclusive (17 while a stream runs), or not
// exclusive with a selector and up to 128 transfers.
ZEP_EXPORT uint32_t ZEPI_StartDMA(void *BoardHandle, unsigned int Size, int ToBoard);
ZEP_EXPORT uint32_t ZEPI_StartDMAEx(void *BoardHandle, unsigned int Size, int ToBoard, unsigned int Selector,
                                    unsigned int TransfersPerPass);
// Maintenance: register access on driver interface DrvIF (6 for a bad
// handle or an interface the board does not have).
ZEP_EXPORT uint32_t ZEPI_GetHwRegister(void *BoardHandle, uint32_t Bar, uint32_t Offset, uint32_t *pValue,
                                       uint32_t DrvIF);
ZEP_EXPORT uint32_t ZEPI_SetHwRegister(void *BoardHandle, uint32_t Bar, uint32_t Offset, uint32_t Value,
                                       uint32_t DrvIF);
ZEP_EXPORT uint32_t ZEPI_SendScpDmaBuffer(void *BoardHandle, void *pBuffer, uint32_t Size);
ZEP_EXPORT uint32_t ZEPI_ReadScpDmaBuffer(void *BoardHandle, void *pBuffer, uint32_t Size);
// Status bits of a board opened by index for the call: the bit's own value
// when set, 0 otherwise and for every failure.
ZEP_EXPORT uint32_t ZEPI_GetBoardRegisterKeyStatus(int BoardIndex, ZEP_BRD_FIRMWARE_TYPE FirmwareType);
ZEP_EXPORT uint32_t ZEPI_GetBoardNeedRestartStatus(int BoardIndex, unsigned int Component);
// The same for a gateway opened by index.
ZEP_EXPORT uint32_t ZEPI_GetGatewayRegisterKeyStatus(int GatewayIndex, int FirmwareType);
ZEP_EXPORT uint32_t ZEPI_GetGatewayNeedRestartStatus(int GatewayIndex, unsigned int Component);
// Debug texts of a board and of a stream (6 for a bad handle; the size
// needed when the buffer is too small).
ZEP_EXPORT uint32_t ZEPI_GetDebugBoardInfo(void *BoardHandle, char *pText, uint32_t *pSize);
ZEP_EXPORT uint32_t ZEPI_GetDebugStreamInfo(void *StreamHandle, char *pText, uint32_t *pSize);
// Streams of any process by their index in the board's stream records (8
// for a bad handle).
ZEP_EXPORT uint32_t ZEPI_GetStreamIndexAndBaseFromStreamType(void *BoardHandle, ZEP_STREAMTYPE StreamType,
                                                             uint32_t *pIndex, uint32_t *pBase);
ZEP_EXPORT uint32_t ZEPI_GetStreamPropertyFromIndex(void *BoardHandle, uint32_t Index, uint32_t Base,
                                                    uint32_t Property, int AllowSignalDetection, uint32_t *pValue);
ZEP_EXPORT uint32_t ZEPI_GetStreamState(void *BoardHandle, uint32_t Index, uint32_t Base, uint32_t *pUsed,
                                        uint32_t *pState, uint32_t *pProcMode, uint32_t *pStreamType,
                                        uint32_t *pProcessId);
// The board's main driver interface (a CStreamDrvIF) and its stream part.
ZEP_EXPORT void *ZEPI_GetSkelDriverInterface(void *BoardHandle);
ZEP_EXPORT void *ZEPI_GetStreamDriverInterface(void *BoardHandle);
// Further parts of the main driver interface (IFwUpdate, IFabInfo,
// IBoardIdentification), null when it has none; the flash part (IFlash) of
// driver interface DrvIF. For a gateway handle, the fabrication information
// part is the gateway's switch management client.
ZEP_EXPORT void *ZEPI_GetFwUpdateInterface(void *BoardHandle);
ZEP_EXPORT void *ZEPI_GetFabInfoInterface(void *BoardHandle);
ZEP_EXPORT void *ZEPI_GetIBoardIdentification(void *BoardHandle);
ZEP_EXPORT void *ZEPI_GetIFlash(void *BoardHandle, uint32_t DrvIF);
// Maintenance parts of the main driver interface (IArmUpdateOldWay, IMacAddr,
// INorFlashInterface, IGSPIIF, ISPIInterface), null when it has none.
ZEP_EXPORT void *ZEPI_GetArmUpdateOldWayInterface(void *BoardHandle);
ZEP_EXPORT void *ZEPI_GetMacAddrInterface(void *BoardHandle);
ZEP_EXPORT void *ZEPI_GetNorFlashInterface(void *BoardHandle);
ZEP_EXPORT void *ZEPI_GetGspiInterface(void *BoardHandle);
ZEP_EXPORT void *ZEPI_GetSpiInterface(void *BoardHandle);
// EEPROM access (ZEPERR_NOTIMPLEMENTED on boards without one; 6 for a bad
// handle); Value is passed on to the platform.
ZEP_EXPORT uint32_t ZEPI_EEPROMRead(void *BoardHandle, uint8_t *pBuffer, uint32_t *pSize, uint32_t Address,
                                    uint32_t Value);
ZEP_EXPORT uint32_t ZEPI_EEPROMWrite(void *BoardHandle, const uint8_t *pBuffer, uint32_t Size, uint32_t Address,
                                     uint32_t Value);
// Kind (0 flag, 1 count) and display name of a board capability; the end of
// a board-extension family's capability range.
ZEP_EXPORT uint32_t ZEPI_GetBoardCapabilitiesInfo(unsigned int Capability, uint32_t *pType, const char **ppName);
ZEP_EXPORT uint32_t ZEPI_GetBoardCapabilitiesNb(unsigned int ExtensionIdentifier, unsigned int *pEnd);
// Dynamic bi-directional channels of board BoardIndex (opened and closed for
// the question; 0 when it cannot be opened).
ZEP_EXPORT uint32_t ZEPI_IsDynamicBiDirActived(int BoardIndex);
ZEP_EXPORT uint32_t ZEPI_IsDynamicBiDirSupported(int BoardIndex);
// Whether the 148 MHz oscillator is mounted; 8 for a bad handle.
ZEP_EXPORT uint32_t ZEPI_IsOsci148MHzMounted(void *BoardHandle, int *pMounted);
// The number of SDI interfaces (7 for a null pointer) and an interface's
// display name ("Unknown interface" for other values; static text).
// SDI support answers of a board's SDI contract (the HDMI monitoring one a
// count); 0 with "Invalid received board handle" for a board without SDI.
ZEP_EXPORT uint32_t ZEPI_2048Support(void *BoardHandle);
ZEP_EXPORT uint32_t ZEPI_4KSupport(void *BoardHandle);
ZEP_EXPORT uint32_t ZEPI_8KSupport(void *BoardHandle);
ZEP_EXPORT uint32_t ZEPI_1080pDLSupport(void *BoardHandle);
ZEP_EXPORT uint32_t ZEPI_HDMIMonitoringOutputsNb(void *BoardHandle);
ZEP_EXPORT uint32_t ZEPI_CheckCrcLineSupport(void *BoardHandle);
ZEP_EXPORT uint32_t ZEPI_SupportsTxOffset(void *BoardHandle);
ZEP_EXPORT uint32_t ZEPI_BiDirSupport(void *BoardHandle);
// The clamping-disable flag of an SDI stream's type (off line); 6 for
// another handle.
ZEP_EXPORT uint32_t ZEPI_DisableClamping(void *StreamHandle, int Disable);
ZEP_EXPORT uint32_t ZEPI_GetInterfaceNb(unsigned int *pCount);
ZEP_EXPORT const char *ZEPI_GetInterfaceName(ZEP_INTERFACE Interface);
// The slot of a board stream named by a legacy slot record's SlotIndex_UL;
// null, without message, for a handle that is not a board stream or an index
// that names no slot.
ZEP_EXPORT void *ZEPI_GetSlotHandle(void *StreamHandle, const ZEP_LEGACY_SLOT *pSlot);

// The bandwidth calls under their internal names: they forward to the
// exported ZEP_PCIeBandwidthMeasure, ZEP_StartContinuousPCIeBandwidthMeasure
// (the benchmark allocating every buffer itself: no allocation or release
// function) and ZEP_StopContinuousPCIeBenchmark.
ZEP_EXPORT uint32_t ZEPI_PCIeBandwidthMeasure(void *BrdHandle, uint32_t Direction_E, uint32_t BufferSize_UL,
                                              uint32_t Unused_UL, uint32_t NbPasses_UL, uint32_t NbLoopsPerPass_UL,
                                              ZEP_PCIE_BANDWIDTH_MEASURE *pMeasure_X);
ZEP_EXPORT uint32_t ZEPI_StartContinuousPCIeBandwidthMeasure(void *BrdHandle, void **pThreadHandle,
                                                             uint32_t Direction_E, uint32_t BufferSize_UL,
                                                             uint32_t Blocking_B, uint32_t NbPasses_UL,
                                                             uint32_t NbLoopsPerPass_UL,
                                                             ZEP_PCIE_BANDWIDTH_CALLBACK pCallback);
ZEP_EXPORT uint32_t ZEPI_StopContinuousPCIeBandwidthMeasure(void *BrdHandle, void *ThreadHandle);

// Active width and height of a DV stream's type: 8 "Invalid received stream
// handle" for a handle that is not a DV stream; else as the DV extension
// answers (6 for a stream type of 2048 or more, 7 for a null pointer).
ZEP_EXPORT uint32_t ZEPI_GetDviFormat(void *StreamHandle, uint32_t *pWidth, uint32_t *pHeight);
// DV progress of the audio library: the processed-audio count of a DV slot
// and the current audio frame index (0 to 192) of a DV stream type; 7 for a
// null pointer, 8 for a handle of another kind.
ZEP_EXPORT uint32_t ZEPI_GetDvAudioAlreadyProcessedInfo(void *SlotHandle, uint32_t *pValue);
ZEP_EXPORT uint32_t ZEPI_SetDvAudioProcessedInfo(void *SlotHandle, uint32_t Value);
// The audio progress of an SDI slot: the receive position (the 32-bit word
// at byte 128) or the whole record; 7 for a null pointer, 8 "Invalid slot
// handle received" for a handle that is not an SDI slot.
ZEP_EXPORT uint32_t ZEPI_GetRxSdiAudioAlreadyProcessedInformation(void *SlotHandle, uint32_t *pPosition);
ZEP_EXPORT uint32_t ZEPI_SetRxSdiAudioProcessedInformation(void *SlotHandle, uint32_t Position);
ZEP_EXPORT uint32_t ZEPI_GetTxSdiAudioAlreadyProcessedInformation(void *SlotHandle, EMBED_PROCESSED_DATA *pData);
ZEP_EXPORT uint32_t ZEPI_SetTxSdiAudioProcessedInformation(void *SlotHandle, EMBED_PROCESSED_DATA Data);
ZEP_EXPORT uint32_t ZEPI_GetDvCurrentAudioFrameIndex(void *StreamHandle, uint32_t *pIndex);
ZEP_EXPORT uint32_t ZEPI_SetDvCurrentAudioFrameIndex(void *StreamHandle, uint32_t Index);
// Pixel clock over the raster of the timing that the DV standard gives for
// this picture: 7 for a null pointer, 6 for a standard above 5, 5 "Unknown DV
// standard" when the standard has no such timing.
ZEP_EXPORT uint32_t ZEPI_GetDvPreciseFramerate(ZEP_DV_STANDARD Standard, uint32_t ActiveWidth, uint32_t ActiveHeight,
                                               uint32_t VerticalRate, uint32_t Interlaced, double *pFramerate);
// SDI settings of a stream or board for the extension libraries: sentinels
// 55 (standard), 32 (interface) and 2 (clock divisor) with a message for a
// handle that is not an SDI stream or SDI board. The clock divisor is the
// board-wide one of genlock circuit Index (0 or 1).
ZEP_EXPORT ZEP_VIDEOSTANDARD ZEPI_GetVideoStandard(void *StreamHandle);
ZEP_EXPORT ZEP_INTERFACE ZEPI_GetInterface(void *StreamHandle);
ZEP_EXPORT ZEP_CLOCKDIVISOR ZEPI_GetStreamClockDivisor(void *StreamHandle, uint32_t Index);
ZEP_EXPORT ZEP_CLOCKDIVISOR ZEPI_GetClockDivisorEx(void *BoardHandle, uint32_t Index);
ZEP_EXPORT ZEP_CLOCKDIVISOR ZEPI_GetClockDivisor(void *BoardHandle);
// The line padding (64 or 128 bytes) of an SDI stream's type; 8 for a handle
// that is not an SDI stream.
ZEP_EXPORT uint32_t ZEPI_SetLinePadding(void *StreamHandle, uint32_t Padding);

// The polarity of an ASI stream type, transmit streams included (received
// by the board at the type's first start): 6 for a handle that is no ASI
// stream, else the extension's answer.
ZEP_EXPORT uint32_t ZEPI_SetASITXPolarity(void *StreamHandle, ZEP_ASI_POLARITY Polarity);

// PTP on Ethernet port 0 of an IP board: 8 for a board without an IP
// extension or without PTP, 7 for a null count.
ZEP_EXPORT uint32_t ZEPI_SetPTPConfiguration(void *BoardHandle, ZEP_PTP_CONFIGURATION Configuration,
                                             uint32_t Value);
ZEP_EXPORT uint32_t ZEPI_GetPTPReceivedPackets(void *BoardHandle, uint32_t *pCount);
ZEP_EXPORT uint32_t ZEPI_SetPTPTime(void *BoardHandle, uint32_t Time, uint32_t Second);

// ST 2110 streams (8 for a handle of another kind): switch one essence (1
// video, 2 audio, 4 ancillary) of one Ethernet port while the stream may
// run; the TR offset the board detects on the stream's input.
ZEP_EXPORT uint32_t ZEPI_DisableEthernetPort(void *StreamHandle, uint32_t Port_E, uint32_t DataKind_UL, int32_t Value_i);
ZEP_EXPORT uint32_t ZEPI_GetRxStreamTrOffset(void *StreamHandle, uint32_t *pValue_UL);

ZEP_EXTERN_C_END

#ifdef __cplusplus
#include "driver/SkelDrv/DrvIFCommon/LowLevelRecorder.h"
#include <vector>

// The parsed ancillary and VBI data of a slot (or a free-standing store):
// per sample type (0 to 47) and line (1 to the standard's line count) a HANC
// and a VANC packet list and one VBI line. Packets and line buffers come
// from the store's pools and live until its next Clear. The order of the
// operations is shared with the audio and VBI-data libraries: never reorder.
// Line-addressed operations answer ZEPERR_BADARG for a line or sample type
// outside the store.
class IBlankingData {
public:
  virtual ~IBlankingData() = default;
  // Frees every pool and owned packet, sets the standard (55: none), and
  // resets the lines of the sample types listed. Double: 10-bit VBI lines.
  virtual uint32_t Clear(ZEP_VIDEOSTANDARD Standard, int Double, const std::vector<ZEP_SAMPLETYPE> &SampleTypes,
                         int PoolCount) = 0;
  virtual uint32_t AncAllocatePacketFromPool(unsigned char DataCount, ZEP_ANCPACKET **ppPacket, int Pool) = 0;
  // HANC plus VANC packets of the line.
  virtual uint32_t AncGetNbPackets(int Line, ZEP_SAMPLETYPE SampleType, int *pCount) = 0;
  // The packets of one section (InHANC 1: HANC, 0: VANC).
  virtual uint32_t AncGetNbPackets(int Line, ZEP_SAMPLETYPE SampleType, int InHANC, int *pCount) = 0;
  // HANC packets first; ZEPERR_NOTFOUND and null past the last.
  virtual uint32_t AncGetPacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, ZEP_ANCPACKET **ppPacket) = 0;
  // Index -1 appends; ZEPERR_ANCLINEISFULL when the line has no room.
  virtual uint32_t AncInsertPacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, ZEP_ANCPACKET *pPacket) = 0;
  // InHANC 1 or 0 one section, any other value both; index -1 empties.
  virtual uint32_t AncRemovePacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, int InHANC,
                                   ZEP_ANCPACKET **ppRemoved) = 0;
  // A buffer of the VBI line size; null for a bad pool or no memory.
  virtual unsigned char *VbiAllocateLine(int Pool) = 0;
  // ZEPERR_NOTFOUND when the line holds no VBI data (the size is given).
  virtual uint32_t VbiGetLine(int Line, ZEP_SAMPLETYPE SampleType, unsigned char **ppData, unsigned *pSize) = 0;
  // Null detaches the line's data.
  virtual uint32_t VbiInsertLine(int Line, ZEP_SAMPLETYPE SampleType, unsigned char *pData) = 0;
  virtual int GetTotalNumberOfLines() = 0;
};

// The start and end of a call of an extension library: the objects whose
// handles the core's calls check in between (a slot whose blanking data the
// library reads, its stream) stay entered until the end, as for the core's
// own calls, so that no close, stop or reset of another thread frees them
// under the library. Calls nest. An end without its start does nothing; a
// thread that ends between the two gives its entries back as it ends.
extern "C" ZEP_EXPORT void ZEPI_EnterExtensionCall();
extern "C" ZEP_EXPORT void ZEPI_LeaveExtensionCall();

// The blanking data of an SDI slot (8 "Invalid Slot handle" for another
// handle; 10 when its stream carries no ancillary data). After a failure to
// parse the slot's ANC buffers the store is given with that failure. The
// slot owns the store: never free it.
extern "C" ZEP_EXPORT uint32_t ZEPI_GetBlankingData(void *SlotHandle, IBlankingData **ppBlankingData);
// A free-standing empty store that the caller owns and destroys (6 for null).
extern "C" ZEP_EXPORT IBlankingData *ZEPI_CreateBlankingData();
extern "C" ZEP_EXPORT uint32_t ZEPI_DestroyBlankingData(IBlankingData *pBlankingData);
// The slot's kind of store behind a blanking data (null for another kind),
// found once for the calls below.
class CBlankingData;
extern "C" ZEP_EXPORT CBlankingData *ZEPI_SlotBlankingData(IBlankingData *pBlankingData);
// Count new packets of pool 0, each with room for DataCount user words
// (DC and the HANC flag set, all else zero), put at Index to
// Index + Count - 1 of the line's HANC (InHANC 1) or VANC part in one step
// and given in ppPackets. The packets made: fewer than Count (none with the
// line unchanged) when it cannot (no pool, a bad line or index, no room, no
// memory): the general calls then tell why.
extern "C" ZEP_EXPORT uint32_t ZEPI_BlankingDataInsertNewPackets(CBlankingData *pStore, int Line,
                                                                 ZEP_SAMPLETYPE SampleType, int InHANC, uint32_t Index,
                                                                 unsigned char DataCount, uint32_t Count,
                                                                 ZEP_ANCPACKET **ppPackets);
// The same for lines in a row in one call: pCounts[i] new packets appended
// to the HANC (InHANC 1) or VANC part of line FirstLine + i, for i below
// NbLines. Whole lines only: the lines made, from the first (0 for a null
// pointer or a bad first line); the first line not made is unchanged and
// ZEPI_BlankingDataInsertNewPackets then makes what it can of it. The
// packets in ppPackets, line after line.
extern "C" ZEP_EXPORT uint32_t ZEPI_BlankingDataAppendNewPacketLines(CBlankingData *pStore, int FirstLine,
                                                                     ZEP_SAMPLETYPE SampleType, int InHANC,
                                                                     unsigned char DataCount, uint32_t NbLines,
                                                                     const uint8_t *pCounts, ZEP_ANCPACKET **ppPackets);

// The packets of lines in a row, for a reader that walks them itself: for
// line FirstLine + i, i below NbLines, the first HANC and the first VANC
// packet (the others follow through pNext_X; each part's last has none) and
// the count of each part, as AncGetNbPackets and AncGetPacket give them. The
// lines given, from the first: fewer when the store ends before (0 for a
// null pointer or a bad first line: the general calls then tell why).
struct ZEPI_LINE_PACKETS {
  ZEP_ANCPACKET *pHanc;
  ZEP_ANCPACKET *pVanc;
  uint32_t NbHanc;
  uint32_t NbVanc;
};
extern "C" ZEP_EXPORT uint32_t ZEPI_BlankingDataLinePackets(CBlankingData *pStore, int FirstLine,
                                                            ZEP_SAMPLETYPE SampleType, uint32_t NbLines,
                                                            ZEPI_LINE_PACKETS *pLines);

ZEP_EXTERN_C_BEGIN
// Timecode of a blanking data (the record read and written in place), for
// a stream of this standard, 3G level-B flag, type, 10-bit VBI flag and
// processing mode, and a slot of this parity in field mode. 10 for a mode
// without ancillary data, 5 when extraction finds nothing.
ZEP_EXPORT uint32_t ZEPI_BlankingDataExtractTimeCode(IBlankingData *pBlankingData, ZEP_TIMECODESLOT *pTimecode,
                                                     ZEP_VIDEOSTANDARD Standard, int ThreeG, ZEP_STREAMTYPE StreamType,
                                                     int Vbi10Bits, ZEP_SDI_STREAMPROCMODE ProcMode, int Parity,
                                                     int FieldMode);
ZEP_EXPORT uint32_t ZEPI_BlankingDataEmbedTimeCode(IBlankingData *pBlankingData, ZEP_TIMECODESLOT *pTimecode,
                                                   ZEP_VIDEOSTANDARD Standard, int ThreeG, ZEP_STREAMTYPE StreamType,
                                                   int Vbi10Bits, ZEP_SDI_STREAMPROCMODE ProcMode, int Parity,
                                                   int FieldMode);
// HDR metadata packets: 6 for a count of 0 or above 45 (a negative count
// embeds nothing), 42 for 256 data bytes or more; extraction answers 5 when
// it finds none and stores at most 45.
ZEP_EXPORT uint32_t ZEPI_BlankingDataEmbedHdrMetadata(IBlankingData *pBlankingData, ZEP_VIDEOSTANDARD Standard,
                                                      int FieldMode, int Parity, int LevelB,
                                                      ZEP_HDRMETADATA_SLOT Slot);
ZEP_EXPORT uint32_t ZEPI_BlankingDataExtractHdrMetadata(IBlankingData *pBlankingData, ZEP_HDRMETADATA_SLOT *pSlot,
                                                        ZEP_VIDEOSTANDARD Standard, int LevelB);
ZEP_EXTERN_C_END


// Recording of the low-level accesses the calling thread makes to a board
// (exported under their C++ names: the lists cross by value, so the library
// and its caller share one standard-library ABI). Start and stop: 0, or 6
// for a bad handle; the reads: empty for a bad handle.
ZEP_EXPORT uint32_t ZEPI_StartLowLevelAccessesRecording(void *BoardHandle);
ZEP_EXPORT uint32_t ZEPI_StopLowLevelAccessesRecording(void *BoardHandle);
ZEP_EXPORT ZEP_LOW_LEVEL_RECORD_LIST ZEPI_GetLowLevelAccessesRecords(void *BoardHandle);
ZEP_EXPORT std::vector<ZEP_LOW_LEVEL_RECORD_LIST> ZEPI_GetLowLevelAccessesRecordsEx(void *BoardHandle);
#endif
