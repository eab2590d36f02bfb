/*
 * Declares the abstract service interfaces through which callers reach identification data, flash,
 * fabrication data, firmware, a test mailbox and board configuration. Flash can be addressed in
 * three ways: by zone number, by an explicit region, or by flash index and address for words and
 * sectors. Firmware images are selected by type instead. Data passes through buffers or pointers
 * supplied by the caller, while the return value carries the outcome. Long transfers also take a
 * progress functor, and the comparing operations take a second functor for buffers.
 */
#pragma once
// The board-level service interfaces of the system controller, implemented
// by CScpIF and forwarded by the platform driver interfaces. Results are
// driver status codes, except the two size queries.

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/MailboxCmdParams.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpCommands.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/BramStatusIF.h"
#include "driver/SkelDrv/DrvIFCommon/BoardModelName.h"

#include <cstdint>

// Zones 0 to 15; 16 names no zone.
enum _FLASH_ZONE_TYPE : uint32_t {
  // The fixed uint32_t base makes every 32-bit value valid for the enum, so zones without a name
  // here, such as 2 or 5, can still be passed by a cast.
  FLASH_ZONE_FIRMWARE_0 = 0,
  FLASH_ZONE_FIRMWARE_1 = 1,
  FLASH_ZONE_FAB_INFO = 3,
  FLASH_ZONE_BIDIR_INFO = 4,
  FLASH_ZONE_BOARD_CFG = 11,
  NB_FLASH_ZONE_TYPE = 16,
};

// Firmware types 0 to 7.
enum _FW_TYPE : uint32_t { NB_FW_TYPE = 8 };

// One region of one flash, given directly instead of through a zone number. FlashIdx_UL is a plain
// integer, so filling it from a _FLASH_IDX or passing it on as one may need a conversion.
struct _FLASH_ADDRESSES_BOUNDARIES {
  uint32_t FlashIdx_UL;
  uint32_t Start_UL;
  uint32_t End_UL;
};

// The entry check of every zone operation: a buffer, a size from 1 to the
// zone's size, a multiple of Alignment_UL (4 or 2). Each failed condition is
// logged, then "CheckEntryParams failed"; the result is 0 or 3.
uint32_t CheckFlashZoneEntry(const _FLASH_ADDRESSES_BOUNDARIES &Zone_X, const uint8_t *pBuffer_UB, uint32_t Size_UL,
                             uint32_t Alignment_UL);

class IBoardIdentification {
public:
  virtual uint32_t IBoardIdentification_GetSSN(uint32_t *pSerialNumber_UL) = 0;
  virtual uint32_t IBoardIdentification_GetMicrocodeVersion(uint32_t *pVersion_UL) = 0;

protected:
  // Protected and not virtual: nobody can delete an object through this interface, so ownership
  // stays with the concrete class. The other interfaces here follow the same rule.
  ~IBoardIdentification() = default;
};

class IFlash {
public:
  // Gives a zone the same three values that _FLASH_ADDRESSES_BOUNDARIES carries: a flash index and
  // two bounds.
  virtual uint32_t IFlash_SetFlashZoneAddressesBoundaries(_FLASH_ZONE_TYPE Zone_E, _FLASH_IDX Flash_E,
                                                          uint32_t Start_UL, uint32_t End_UL) = 0;
  // The return value is the size itself, so it must not be tested as a status, where 0 means
  // success.
  virtual uint32_t IFlash_GetFlashZoneSize(_FLASH_ZONE_TYPE Zone_E) = 0;
  virtual uint32_t IFlash_WriteZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL, int Verify_i,
                                    INotifyProgressFunctor *pProgress_X) = 0;
  // The first argument's type selects the overload: a zone number or an explicit region. The
  // region is passed by value, so the caller's copy stays unchanged.
  virtual uint32_t IFlash_WriteZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                    int Verify_i, INotifyProgressFunctor *pProgress_X) = 0;
  virtual uint32_t IFlash_ReadZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                   INotifyProgressFunctor *pProgress_X) = 0;
  virtual uint32_t IFlash_ReadZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                   INotifyProgressFunctor *pProgress_X) = 0;
  // Takes an INotifyBuffersFunctor besides the progress functor, as do the other operations that
  // compare data: IFirmware_Check and ITestMailbox_WriteAndCheck.
  virtual uint32_t IFlash_VerifyZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                     INotifyProgressFunctor *pProgress_X, INotifyBuffersFunctor *pBuffers_X) = 0;
  virtual uint32_t IFlash_VerifyZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                     INotifyProgressFunctor *pProgress_X, INotifyBuffersFunctor *pBuffers_X) = 0;
  // The count is in 32-bit words although the buffer is a byte pointer: NbWords_UL = 4 needs 16
  // bytes at pData_UB.
  virtual uint32_t IFlash_Write32BitsWord(_FLASH_IDX Flash_E, uint32_t Address_UL, uint32_t NbWords_UL,
                                          uint8_t *pData_UB) = 0;
  virtual uint32_t IFlash_Read32BitsWord(_FLASH_IDX Flash_E, uint32_t Address_UL, uint32_t NbWords_UL,
                                         uint8_t *pData_UB) = 0;
  // The length is a number of sectors, not bytes or words.
  virtual uint32_t IFlash_EraseSector(_FLASH_IDX Flash_E, uint32_t Address_UL, uint32_t NbSectors_UL) = 0;

protected:
  ~IFlash() = default;
};

class IFabInfo {
public:
  // The second size query: a count of 32-bit words, not a status. The read and write below also
  // count words, so a count of 64 needs a 256-byte array.
  virtual uint32_t IFabInfo_GetSizeInUlong() = 0;
  virtual uint32_t IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) = 0;
  virtual uint32_t IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) = 0;

protected:
  ~IFabInfo() = default;
};

class IFirmware {
public:
  // _FW_TYPE names only its end value, so callers pass a type as a cast number below NB_FW_TYPE.
  virtual uint32_t IFirmware_Write(_FW_TYPE Type_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                   INotifyProgressFunctor *pProgress_X) = 0;
  virtual uint32_t IFirmware_Read(_FW_TYPE Type_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                  INotifyProgressFunctor *pProgress_X) = 0;
  virtual uint32_t IFirmware_Check(_FW_TYPE Type_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                   INotifyProgressFunctor *pProgress_X, INotifyBuffersFunctor *pBuffers_X) = 0;
  // Here the type comes last, after the configuration, unlike in the three transfer methods above.
  virtual uint32_t IFirmware_SetDmaBufferConfig(_SCP_FW_DMA_BUFFER_CONFIG_PARAMS_IN Config_X, _FW_TYPE Type_E) = 0;
  virtual uint32_t IFirmware_GetDmaFwUpgradeStatus(_SCP_FW_DMA_UPGRADE_STATUS_PARAMS_OUT *pStatus_X) = 0;

protected:
  ~IFirmware() = default;
};

class ITestMailbox {
public:
  virtual uint32_t ITestMailbox_Write(uint8_t *pBuffer_UB, uint32_t Size_UL) = 0;
  virtual uint32_t ITestMailbox_Read(uint8_t *pBuffer_UB, uint32_t Size_UL) = 0;
  virtual uint32_t ITestMailbox_WriteAndCheck(uint8_t *pBuffer_UB, uint32_t Size_UL,
                                              INotifyBuffersFunctor *pBuffers_X) = 0;

protected:
  ~ITestMailbox() = default;
};

inline constexpr uint32_t SKEL_BOARD_MODEL_LAST = 103;

class IBoardCfg {
public:
  virtual uint32_t IBoardCfg_Write(const SKEL_BOARD_MODEL_TYPE &Model_X) = 0;

protected:
  ~IBoardCfg() = default;
};
