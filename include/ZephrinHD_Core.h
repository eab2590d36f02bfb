/*
 * ZephrinHD SDK: library and error-text calls.
 */
#ifndef ZEPHRINHD_CORE_H
#define ZEPHRINHD_CORE_H

#include <stdint.h>

#include "ZephrinHD_Defs.h"
#include "ZephrinHD_Enums.h"

ZEP_EXTERN_C_BEGIN

/* Copies the calling thread's error text, as its earlier calls left it, into
 * pBuffer: Size bytes are zero-filled first, then at most min(Size, 2048)
 * bytes of the text with its terminator are copied. A text longer than
 * Size - 1 characters arrives cut, without terminator. Thread-safe: each
 * thread has its own text. */
ZEP_EXPORT void ZEP_GetLastErrorMessage(char *pBuffer, unsigned int Size);

/* ---- Library and boards ----------------------------------------------------
 * Boards are numbered 0 to count - 1 across every board family the library
 * knows, in a fixed family order. A board handle lives from
 * ZEP_OpenBoardHandle to ZEP_CloseBoardHandle; several handles of one board
 * may be open at once, in one process or several. The calls that take a board
 * index open a handle of their own and close it before they return.
 * Thread-safe: opening, closing and counting serialise on the library mutex.
 *
 * Threads and handles (board, gateway, stream, slot, timer and benchmark
 * thread handles; the SDP parser handles keep their own rule, see
 * ZephrinHD_Sdp.h): every call is thread-safe, on any handle, whatever other
 * threads do with it. A call on a handle another thread closes either runs on
 * the live object to its end or answers ZEPERR_INVALIDHANDLE; it never reaches
 * a freed object. A close, or a second close of one handle:
 * - refuses, with ZEPERR_INVALIDHANDLE, the calls of other threads that begin
 *   after it (on the handle, and on the streams, slots and timers the handle
 *   holds: a board holds its streams and timers, a stream its slots);
 * - waits for the calls already inside to return (a wait for a slot or a
 *   timer tick returns at its time-out at the latest), then closes;
 * - a second close that meets one under way answers ZEPERR_INVALIDHANDLE at
 *   once.
 * A board reset (ZEP_ResetBoard) waits the same way for the calls inside the
 * board, its streams, slots and timers. A call on the board handle, or on a
 * handle the board holds, that begins while the reset runs waits for the
 * reset's end and then runs as on an open board (a stream or slot handle the
 * reset closed answers ZEPERR_INVALIDHANDLE then): it never answers
 * ZEPERR_INVALIDHANDLE because of the reset alone. A close or a second
 * reset of the board that meets a reset waits for it the same way, then
 * closes or resets; a close goes before any later reset. Only a call made from
 * a callback of the library, or from inside another call that holds other
 * handles (a call naming two boards), answers ZEPERR_INVALIDHANDLE, as for a
 * closed handle, when it meets a reset: waiting there could wait for itself
 * (a reset waits for a blocking PCIe benchmark, which waits for its callback). A reset that meets a
 * close of the board answers ZEPERR_INVALIDHANDLE. ZEP_StopStream waits for
 * the calls inside the stream and its slots the same way as a close, and the
 * calls that begin meanwhile wait for the stop's end instead of being
 * refused; a stop of a stream whose board is being closed or reset answers
 * ZEPERR_INVALIDHANDLE (the board's close or reset takes the stream).
 * The slot handles of a stopped stream, and the stream handles a reset
 * closes, are closed by it.
 *
 * Callbacks (the clock reconstruction's time request, the PCIe benchmarks'
 * result, allocation and release functions) run on library threads and may
 * call the library. A call that would wait for a library thread that runs
 * callbacks (the one it runs on, or one that may be waiting for it) never
 * waits: it either works and finishes when the callbacks return, or is
 * refused at once with a code and a text that say why. The library holds no
 * lock of its own while a callback runs. From any callback:
 * - ZEP_StopClockReconstruction: 0; the reconstruction stops when its
 *   time-request callback returns (a stop or start on another thread waits
 *   for that). ZEP_StartClockReconstruction: ZEPERR_RESOURCELOCKED ("The
 *   clock reconstruction cannot be started from a callback of the library").
 * - ZEP_StopContinuousPCIeBenchmark (of its own benchmark or another one):
 *   0, without waiting; its run in flight ends with its pass in flight,
 *   without result, the benchmark ends when its callbacks return, and its
 *   handle is invalid at once (a second stop answers ZEPERR_OPERATIONFAILED,
 *   "Cannot stop thread without valid thread info handle!").
 * - ZEP_CloseBoardHandle and ZEP_ResetBoard of a board whose PCIe benchmarks
 *   run (the benchmark's own board always): ZEPERR_RESOURCELOCKED ("A
 *   callback of the library cannot close or reset a board whose PCIe
 *   benchmarks run; stop them and do it from another thread"). Other boards
 *   and other handles of the board close and reset as from any thread.
 * A close of a board ends its PCIe benchmarks with the pass in flight (a
 * blocking benchmark on another thread then answers ZEPERR_INVALIDHANDLE,
 * "PCIe benchmark cut short: its board handle is being closed") and holds no
 * lock the other boards' calls need while it waits for them.
 */

/* The API version (0x06200001) and the number of boards; either pointer may
 * be null, not both (ZEPERR_INVALIDPOINTER). */
ZEP_EXPORT uint32_t ZEP_GetApiInfo(uint32_t *pApiVersion, uint32_t *pNbBoards);
/* Opens board BoardIndex and stores its handle through pBoardHandle (null on
 * failure). ZEPERR_NOTFOUND beyond the last board, ZEPERR_FWUPDATEINPROGRESS
 * while a firmware upgrade runs in any process, ZEPERR_NOTIMPLEMENTED for a
 * board whose platform this library does not support yet. The state-change
 * event and mask are only recorded. */
ZEP_EXPORT uint32_t ZEP_OpenBoardHandle(uint32_t BoardIndex, void **pBoardHandle, void *OnStateChangeEvent,
                                        uint32_t StateChangeMask);
ZEP_EXPORT uint32_t ZEP_CloseBoardHandle(void *BoardHandle);
ZEP_EXPORT uint32_t ZEP_RearmWatchdog(void *BoardHandle);
/* Board properties: the core ones (ZEP_CORE_BOARDPROPERTY) and those of the
 * board's families. AllowSignalDetection lets a reader report a value
 * detected from the incoming signal instead of the value set. */
ZEP_EXPORT uint32_t ZEP_SetBoardProperty(void *BoardHandle, uint32_t Property, uint32_t Value);
ZEP_EXPORT uint32_t ZEP_GetBoardProperty(void *BoardHandle, uint32_t Property, uint32_t *pValue);
ZEP_EXPORT uint32_t ZEP_GetBoardPropertyEx(void *BoardHandle, uint32_t Property, int32_t AllowSignalDetection,
                                           uint32_t *pValue);
/* The board's time counter and its frequency in Hz. */
ZEP_EXPORT uint32_t ZEP_GetBoardHardwareTimestamp(void *BoardHandle, int64_t *pTime, uint32_t *pFrequency);
/* The same instant in ticks of 27 MHz, rounded to the nearest tick. */
ZEP_EXPORT uint32_t ZEP_GetBoard27MhzTime(void *BoardHandle, int64_t *pTime);
ZEP_EXPORT uint32_t ZEP_SetBiDirCfg(uint32_t BoardIndex, uint32_t Config);
ZEP_EXPORT uint32_t ZEP_DetectCompanionCard(void *BoardHandle, ZEP_COMPANION_CARD_TYPE CardType, int32_t *pPresent);
/* The display name of the board's model (a static text), null on failure. */
ZEP_EXPORT const char *ZEP_GetBoardModel(uint32_t BoardIndex);
/* The board's PCIe location text into a buffer of at least 64 bytes. */
ZEP_EXPORT uint32_t ZEP_GetPCIeIdentificationString(uint32_t BoardIndex, char *pText);
ZEP_EXPORT uint32_t ZEP_SetStartTime(void *BoardHandle, int64_t StartTime);
/* Bytes of a Width x Height buffer in Packing: 0 for an unknown packing,
 * 0xFFFFFFFF when the pixels are not a whole number of pixel groups. */
ZEP_EXPORT uint32_t ZEP_GetBufferSize(uint32_t Width, uint32_t Height, ZEP_BUFFERPACKING Packing, uint32_t *pSize);

/* ---- Timers, versions, channel properties -------------------------------- */
/* Starts the board's timer on a tick source: 4 when the board has no ticks
 * from that source, 11 when its timer already runs. The handle stays the
 * same for a source until the board is closed. */
ZEP_EXPORT uint32_t ZEP_StartTimer(void *BoardHandle, ZEP_TIMER_SOURCE Source, void **pTimerHandle);
/* Waits for the next tick after the call, at most Timeout ms (22). A wait on
 * a stopped timer answers ZEPERR_NOTINITIALIZED ("The timer is not
 * running"); a wait that ZEP_StopTimer on another thread ends returns at once
 * with ZEPERR_NOTINITIALIZED ("The timer was stopped during the wait"). */
ZEP_EXPORT uint32_t ZEP_WaitOnNextTimerTick(void *TimerHandle, unsigned int Timeout);
/* Stops the timer (0, also when it was stopped): the waits in progress end as
 * stated above, and the stop returns once they have left the driver. Starts
 * and stops of one timer on several threads serialise. */
ZEP_EXPORT uint32_t ZEP_StopTimer(void *TimerHandle);
ZEP_EXPORT uint32_t ZEP_GetBoardCapTimerSource(void *BoardHandle, ZEP_TIMER_SOURCE Source, int *pSupported);
/* A board capability (core, SDI, keyer, ASI, IP or DV identifier): 0 is
 * written first; a family the board lacks answers 0 with value 0; any other
 * identifier ZEPERR_INVALIDCAPABILITY. ZEPERR_INVALIDPOINTER for a null
 * pointer. */
ZEP_EXPORT uint32_t ZEP_GetBoardCapability(void *BoardHandle, uint32_t Capability, uint32_t *pValue);
/* Whether the driver reports the buffer packing as supported (0 written
 * first; ZEPERR_INVALIDCAPABILITY for an unknown packing). */
ZEP_EXPORT uint32_t ZEP_GetBoardCapBufferPacking(void *BoardHandle, ZEP_BUFFERPACKING Packing, int *pCapable);
ZEP_EXPORT const char *ZEP_GetStringVersion(void);
/* The kernel driver's version text, valid while the board is open;
 * "ZEPERR_INVALIDHANDLE" for a bad handle. */
ZEP_EXPORT const char *ZEP_GetDriverStringVersion(void *BoardHandle);
ZEP_EXPORT uint32_t ZEP_GetChannelProperty(void *BoardHandle, ZEP_CHANNEL_DIRECTION Direction,
                                           unsigned int ChannelIndex, unsigned int Property, unsigned int *pValue);
ZEP_EXPORT uint32_t ZEP_SetChannelProperty(void *BoardHandle, ZEP_CHANNEL_DIRECTION Direction,
                                           unsigned int ChannelIndex, unsigned int Property, unsigned int Value);
/* Debug words of the board (platform-specific). */
ZEP_EXPORT uint32_t ZEP_GetDbgInfo(void *BoardHandle, uint32_t *pFirst, uint32_t *pSecond);

ZEP_EXTERN_C_END

#ifdef __cplusplus
/* TX mirroring: exported under their C++ (typed) names; 6 on boards
 * without mirroring. */
ZEP_EXPORT uint32_t ZEP_EnableTXMirroring(void *BoardHandle, ZEP_STREAMTYPE Source, ZEP_STREAMTYPE Mirror);
ZEP_EXPORT uint32_t ZEP_DisableTXMirroring(void *BoardHandle, ZEP_STREAMTYPE Source, ZEP_STREAMTYPE Mirror);
#endif

#endif /* ZEPHRINHD_CORE_H */
