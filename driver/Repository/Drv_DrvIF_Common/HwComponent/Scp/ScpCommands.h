/*
 * Declares the flash, firmware-upgrade, version and mailbox-test commands of the system
 * controller, with the records they take and the listener types they report through. A caller
 * fills an input record and passes it by const reference next to the mailbox parameters; data
 * comes back through a pointer inside that record or through a separate out pointer. The zone
 * commands also take a progression record that carries the progress listener. The version can be
 * asked for over the mailbox or through a BRAM status structure, which is why two parameter types
 * appear.
 */
#pragma once
// The system controller's generic commands, one free function per command,
// framed on a _MAILBOX_CMD_PARAMS that the caller prepared with a time-out
// and a target. Each returns 1 on success and 0 on failure, leaving the
// reason in the thread's error text. Nothing is locked here.

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/MailboxCmdParams.h"

#include <cstdint>

// ---- Progress and verification listeners --------------------------------------------
class INotifyProgressFunctor {
public:
  virtual void operator()(uint32_t Percent_UL) = 0;

protected:
  // Protected and non-virtual, so a listener cannot be deleted through this interface: whoever
  // created it keeps ownership and must keep it alive while a command may call it.
  ~INotifyProgressFunctor() = default;
};

class INotifyBuffersFunctor {
public:
  virtual void operator()(uint8_t *pExpected_UB, uint32_t ExpectedSize_UL, uint8_t *pRead_UB,
                          uint32_t ReadSize_UL) = 0;

protected:
  ~INotifyBuffersFunctor() = default;
};

// Lets a plain function serve as a progress listener. It holds only the function pointer, so no
// context can be passed along; a listener that needs state has to derive from the interface
// itself.
class TStaticNotifyProgressFunctor final : public INotifyProgressFunctor {
public:
  using Function = void (*)(uint32_t);
  explicit TStaticNotifyProgressFunctor(Function pFunction) : mpFunction(pFunction) {}
  void operator()(uint32_t Percent_UL) override {
    // A null function is allowed and makes the call do nothing.
    if (mpFunction != nullptr)
      mpFunction(Percent_UL);
  }
  Function GetFunction() const { return mpFunction; }

private:
  Function mpFunction;
};

class TStaticNotifyBufferFunctor final : public INotifyBuffersFunctor {
public:
  using Function = void (*)(uint8_t *, uint32_t, uint8_t *, uint32_t);
  explicit TStaticNotifyBufferFunctor(Function pFunction) : mpFunction(pFunction) {}
  void operator()(uint8_t *pExpected_UB, uint32_t ExpectedSize_UL, uint8_t *pRead_UB,
                  uint32_t ReadSize_UL) override {
    if (mpFunction != nullptr)
      mpFunction(pExpected_UB, ExpectedSize_UL, pRead_UB, ReadSize_UL);
  }
  Function GetFunction() const { return mpFunction; }

private:
  Function mpFunction;
};

// The defaults span the whole 0 to 100 range with no listener attached, so a caller that wants no
// progress can pass a default-built record.
struct _PROGRESSION_PARAMS_IN {
  uint32_t Start_UL = 0;
  uint32_t End_UL = 100;
  INotifyProgressFunctor *pFunctor_X = nullptr;
};

// ---- Records -------------------------------------------------------------------------
enum _FLASH_IDX : uint32_t { FLASH_IDX_0 = 0, FLASH_IDX_1 = 1, NB_FLASH_IDX = 2 };

// The record does not own pBuffer_UB, which receives the data even though the record itself is
// passed as const. Size_UL stands before the buffer here but after it in _SCP_WRITEZONE_PARAMS_IN,
// so a brace list written for one does not fit the other.
struct _SCP_READZONE_PARAMS {
  uint32_t FlashIdx_UL;
  uint32_t StartAddress_UL;
  uint32_t Size_UL;
  uint8_t *pBuffer_UB;
};

struct _SCP_WRITEZONE_PARAMS_IN {
  uint32_t FlashIdx_UL;
  uint32_t StartAddress_UL;
  uint32_t Verify_UL;
  const uint8_t *pBuffer_UB;
  uint32_t Size_UL;
};

struct _SCP_FW_DMA_BUFFER_CONFIG_PARAMS_IN {
  uint32_t BoardAddress_UL;
  uint32_t Size_UL;
  const uint8_t *pImage_UB;
  uint32_t ZoneStartAddress_UL;
  uint32_t FlashIdx_UL;
};

struct _SCP_FW_DMA_UPGRADE_STATUS_PARAMS_OUT {
  uint32_t Status_UL;
  uint32_t State_UL;
  // The listeners take whole percents, so this value has to be divided by ten before it is passed
  // to one: 455 means 45.5 percent and becomes 45.
  uint32_t Progress_UL; // tenths of a percent; 1000 = done
};

struct _SCP_MAILBOX_VERSION_CMD {
  uint32_t pWord_UL[7];
};

struct _SCP_WRITE_TEST_PARAMS_IN {
  const uint8_t *pBuffer_UB;
  uint32_t Size_UL;
};

struct _SCP_READ_TEST_PARAMS_IN {
  uint8_t *pBuffer_UB;
  uint32_t Size_UL;
};

// A forward declaration is enough because only pointers to it are used here; code that fills one
// needs the full definition.
struct _BRAM_STATUS_READ_STRUCTURE_PARAM;

// ---- Framing ---------------------------------------------------------------------------
int Scp_WrapperToCallMailbox(_MAILBOX_CMD_PARAMS *pParams_X);
int Scp_WrapperToReadBramStatus(_BRAM_STATUS_READ_STRUCTURE_PARAM *pParams_X);
int Scp_MustNotifyProgression(const _PROGRESSION_PARAMS_IN &Progression_X);
int Scp_WrapperToCallProgressionFunc(_MAILBOX_CMD_PARAMS *pParams_X, const _PROGRESSION_PARAMS_IN &Progression_X,
                                     uint32_t Percent_UL);
// The scaled percentage handed to a progress listener.
uint32_t Scp_ScaleProgression(const _PROGRESSION_PARAMS_IN &Progression_X, uint32_t Percent_UL);
uint32_t Scp_NbBytesToHandleInLastLoop(uint32_t Chunk_UL, uint32_t Total_UL);

// ---- Commands -------------------------------------------------------------------------------
int Scp_GetVersion(_MAILBOX_CMD_PARAMS *pParams_X, _SCP_MAILBOX_VERSION_CMD *pVersion_X);
int Scp_GetVersion_BRAM_STS(_BRAM_STATUS_READ_STRUCTURE_PARAM *pParams_X, _SCP_MAILBOX_VERSION_CMD *pVersion_X);
int Scp_Flash_Read(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t FlashIdx_UL, uint32_t Address_UL, uint32_t NbWords_UL,
                   uint32_t *pData_UL);
int Scp_Flash_Write(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t FlashIdx_UL, uint32_t Address_UL, uint32_t NbWords_UL,
                    const uint32_t *pData_UL);
// The length is a word count although the expected data is a byte pointer, so a byte length must
// not be passed unchanged.
int Scp_Flash_Check(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t FlashIdx_UL, uint32_t Address_UL, uint32_t NbWords_UL,
                    const uint8_t *pExpected_UB);
int Scp_Flash_EraseSector(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t FlashIdx_UL, uint32_t Address_UL);
int Scp_Flash_ReadZone(_MAILBOX_CMD_PARAMS *pParams_X, const _SCP_READZONE_PARAMS &Zone_X,
                       const _PROGRESSION_PARAMS_IN &Progression_X);
int Scp_Flash_WriteZone(_MAILBOX_CMD_PARAMS *pParams_X, const _SCP_WRITEZONE_PARAMS_IN &Zone_X,
                        const _PROGRESSION_PARAMS_IN &Progression_X);
int Scp_DMA_SetFwUpgradeBufferConfig(_MAILBOX_CMD_PARAMS *pParams_X, const _SCP_FW_DMA_BUFFER_CONFIG_PARAMS_IN &Config_X);
int Scp_DMA_GetFwUpgradeStatus(_MAILBOX_CMD_PARAMS *pParams_X, _SCP_FW_DMA_UPGRADE_STATUS_PARAMS_OUT *pStatus_X);
int Scp_TestWriteMailbox(_MAILBOX_CMD_PARAMS *pParams_X, const _SCP_WRITE_TEST_PARAMS_IN &Test_X);
int Scp_TestReadMailbox(_MAILBOX_CMD_PARAMS *pParams_X, const _SCP_READ_TEST_PARAMS_IN &Test_X);
// Status and state are separate code sets, matching Status_UL and State_UL of the upgrade status
// record; a value of one must not be given to the other's function.
const char *ScpFwDmaUpgradeStatusToString(uint32_t Status_UL);
const char *ScpFwDmaUpgradeStateToString(uint32_t State_UL);
