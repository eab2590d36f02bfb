#pragma once
// The on-board system controller as a platform driver interface uses it:
// flash zones, firmware images and their upgrade by DMA, fabrication
// information, the board configuration record, identification, a mailbox
// self-test and the status structure. Runs the commands of ScpCommands.h with
// a time-out each and answers driver status codes (0, 3 bad argument before
// anything is sent, 10 failed).
//
// Owns its mailbox transport and status reader; the driver client is not
// owned. The zone table is written by the platform at construction and only
// read afterwards. Takes no lock: platforms serialise controller work between
// processes with board mutex 2 or their firmware-upgrade lock.

#include "driver/Repository/DrvIF/HwComponent/Scp/MailboxIF.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpInterfaces.h"

#include <cstdint>
#include <memory>

struct ScpConstructorParamsIn {
  uint32_t MailboxRequestCode_UL;
  uint32_t MailboxIdx_UL;
  uint32_t ShadowRegIdx_UL;   // written after a successful write of firmware type 1
  uint32_t ShadowRegValue_UL;
  uint32_t BramStatusRequestCode_UL; // 0: the board keeps no status structure
};

class CScpIF : public IMailboxIF,
               public IBoardIdentification,
               public IFlash,
               public IFabInfo,
               public IFirmware,
               public ITestMailbox,
               public IBoardCfg,
               public IBramStatusIF {
public:
  // Time-outs of the commands, in milliseconds.
  enum : uint32_t {
    SCP_TIMEOUT_MS = 1000,
    SCP_FLASH_WRITE_TIMEOUT_MS = 4000,
    SCP_FW_STATUS_TIMEOUT_MS = 3000,
  };

  CScpIF(CSkelDrvIF *pDrvIF_X, const ScpConstructorParamsIn &Params_X);
  CScpIF(const CScpIF &) = delete;
  CScpIF &operator=(const CScpIF &) = delete;
  // Platforms derive their system-controller class from this one.
  virtual ~CScpIF() = default;

  _MAILBOX_CMD_PARAMS GetMailboxCommunicationParams(uint32_t TimeoutMs_UL);
  void NotifyProgression(INotifyProgressFunctor *pProgress_X, uint32_t Percent_UL);
  void NotifyBuffers(INotifyBuffersFunctor *pBuffers_X, uint8_t *pExpected_UB, uint32_t ExpectedSize_UL,
                     uint8_t *pRead_UB, uint32_t ReadSize_UL);
  uint32_t CheckEntryParams(const _FLASH_ADDRESSES_BOUNDARIES &Zone_X, const uint8_t *pBuffer_UB, uint32_t Size_UL);
  // Zone type of a firmware type; NB_FLASH_ZONE_TYPE for none.
  static _FLASH_ZONE_TYPE GetFlashZoneType(_FW_TYPE Type_E);
  uint32_t GP_GetVersion(_SCP_MAILBOX_VERSION_CMD *pVersion_X);

  uint32_t IMailboxIF_Cmd(_MAILBOX_CMD_PARAMS *pParams_X) override;
  uint32_t IBoardIdentification_GetSSN(uint32_t *pSerialNumber_UL) override;
  uint32_t IBoardIdentification_GetMicrocodeVersion(uint32_t *pVersion_UL) override;
  uint32_t IFlash_GetFlashZoneSize(_FLASH_ZONE_TYPE Zone_E) override;
  uint32_t IFlash_SetFlashZoneAddressesBoundaries(_FLASH_ZONE_TYPE Zone_E, _FLASH_IDX Flash_E, uint32_t Start_UL,
                                                  uint32_t End_UL) override;
  uint32_t IFlash_WriteZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL, int Verify_i,
                            INotifyProgressFunctor *pProgress_X) override;
  uint32_t IFlash_WriteZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL, int Verify_i,
                            INotifyProgressFunctor *pProgress_X) override;
  uint32_t IFlash_ReadZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                           INotifyProgressFunctor *pProgress_X) override;
  uint32_t IFlash_ReadZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL,
                           INotifyProgressFunctor *pProgress_X) override;
  uint32_t IFlash_VerifyZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                             INotifyProgressFunctor *pProgress_X, INotifyBuffersFunctor *pBuffers_X) override;
  uint32_t IFlash_VerifyZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL,
                             INotifyProgressFunctor *pProgress_X, INotifyBuffersFunctor *pBuffers_X) override;
  uint32_t IFlash_Write32BitsWord(_FLASH_IDX Flash_E, uint32_t Address_UL, uint32_t NbWords_UL,
                                  uint8_t *pData_UB) override;
  uint32_t IFlash_Read32BitsWord(_FLASH_IDX Flash_E, uint32_t Address_UL, uint32_t NbWords_UL,
                                 uint8_t *pData_UB) override;
  uint32_t IFlash_EraseSector(_FLASH_IDX Flash_E, uint32_t Address_UL, uint32_t NbSectors_UL) override;
  uint32_t IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IFabInfo_GetSizeInUlong() override;
  uint32_t IFirmware_Write(_FW_TYPE Type_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                           INotifyProgressFunctor *pProgress_X) override;
  uint32_t IFirmware_Read(_FW_TYPE Type_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                          INotifyProgressFunctor *pProgress_X) override;
  uint32_t IFirmware_Check(_FW_TYPE Type_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                           INotifyProgressFunctor *pProgress_X, INotifyBuffersFunctor *pBuffers_X) override;
  uint32_t IFirmware_SetDmaBufferConfig(_SCP_FW_DMA_BUFFER_CONFIG_PARAMS_IN Config_X, _FW_TYPE Type_E) override;
  uint32_t IFirmware_GetDmaFwUpgradeStatus(_SCP_FW_DMA_UPGRADE_STATUS_PARAMS_OUT *pStatus_X) override;
  uint32_t ITestMailbox_Write(uint8_t *pBuffer_UB, uint32_t Size_UL) override;
  uint32_t ITestMailbox_Read(uint8_t *pBuffer_UB, uint32_t Size_UL) override;
  uint32_t ITestMailbox_WriteAndCheck(uint8_t *pBuffer_UB, uint32_t Size_UL,
                                      INotifyBuffersFunctor *pBuffers_X) override;
  uint32_t IBoardCfg_Write(const SKEL_BOARD_MODEL_TYPE &Model_X) override;
  uint32_t IBramStatusIF_ReadStructure(_BRAM_STATUS_READ_STRUCTURE_PARAM &Params_X) override;

protected:
  // 0 when the command function succeeded, else 10 after "<name> failed".
  static uint32_t CommandResult(const char *pName_c, int Ok_i);
  // True when the board keeps a status structure the driver reads.
  bool HasBramStatusReader() const { return mpBramStatus_X != nullptr; }

  CSkelDrvIF *mpDrvIF_X;

private:
  // Checks the type and the pointer of a firmware operation; 3 or 0.
  // The byte size of a fabrication record of NbWords_UL words, when it fits
  // zone 3; 3 otherwise (the message names the size as pSizeName_c).
  uint32_t FabInfoBytes(const uint32_t *pFabInfo_UL, uint32_t NbWords_UL, const char *pSizeName_c,
                        uint32_t *pBytes_UL);
  uint32_t CheckFirmwareEntry(_FW_TYPE Type_E, const uint8_t *pBuffer_UB, _FLASH_ZONE_TYPE *pZone_E);

  CMailboxIF mMailbox_X;
  uint32_t mShadowRegIdx_UL;
  uint32_t mShadowRegValue_UL;
  std::unique_ptr<CBramStatusIF> mpBramStatus_X;
  _FLASH_ADDRESSES_BOUNDARIES mpZone_X[NB_FLASH_ZONE_TYPE];
};
