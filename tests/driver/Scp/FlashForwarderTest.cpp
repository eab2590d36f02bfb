// The flash forwarding of a driver interface: each operation reaches the
// flash object's operation of the same name and overload with the caller's
// arguments, and its answer comes back unchanged.

#include "driver/Repository/DrvIF/HwComponent/Scp/FlashForwarder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Answers with a status of its own per operation and keeps what it got.
class CRecordingFlash : public IFlash {
public:
  // These fields describe the last call alone. A fresh object has an empty name and zeros, which
  // is how a call that never arrived can be told from one that did.
  std::string mCall;
  uint32_t mZone_UL = 0, mSize_UL = 0, mAddress_UL = 0;
  // Kept as untyped addresses: the test compares them and never follows them.
  const void *mpBuffer_V = nullptr, *mpFunctor_V = nullptr;

  // Stores the arguments common to the operations and hands back the given answer. The address is
  // not among them, so operations that have one set mAddress_UL themselves before calling this.
  uint32_t Note(const char *pCall_c, uint32_t Zone_UL, const void *pBuffer_V, uint32_t Size_UL,
                const void *pFunctor_V, uint32_t Answer_UL) {
    mCall = pCall_c;
    mZone_UL = Zone_UL;
    mpBuffer_V = pBuffer_V;
    mSize_UL = Size_UL;
    mpFunctor_V = pFunctor_V;
    return Answer_UL;
  }
  // The start goes to the address field and the end to the size field, so swapped boundaries would
  // be noticed. The flash index is not kept.
  uint32_t IFlash_SetFlashZoneAddressesBoundaries(_FLASH_ZONE_TYPE Zone_E, _FLASH_IDX, uint32_t Start_UL,
                                                  uint32_t End_UL) override {
    mAddress_UL = Start_UL;
    return Note("SetBoundaries", Zone_E, nullptr, End_UL, nullptr, 101);
  }
  uint32_t IFlash_GetFlashZoneSize(_FLASH_ZONE_TYPE Zone_E) override {
    return Note("GetSize", Zone_E, nullptr, 0, nullptr, 102);
  }
  uint32_t IFlash_WriteZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL, int,
                            INotifyProgressFunctor *pProgress_X) override {
    return Note("WriteZone", Zone_E, pBuffer_UB, Size_UL, pProgress_X, 103);
  }
  // The range overload notes its start address in the zone field and uses a different name and
  // answer from the zone overload, so a call sent to the wrong one of the two fails on several
  // checks.
  uint32_t IFlash_WriteZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL, int,
                            INotifyProgressFunctor *pProgress_X) override {
    return Note("WriteRange", Zone_X.Start_UL, pBuffer_UB, Size_UL, pProgress_X, 104);
  }
  uint32_t IFlash_ReadZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                           INotifyProgressFunctor *pProgress_X) override {
    return Note("ReadZone", Zone_E, pBuffer_UB, Size_UL, pProgress_X, 105);
  }
  uint32_t IFlash_ReadZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL,
                           INotifyProgressFunctor *pProgress_X) override {
    return Note("ReadRange", Zone_X.Start_UL, pBuffer_UB, Size_UL, pProgress_X, 106);
  }
  // Of the two functors only the buffers one is kept, as there is a single field for it.
  uint32_t IFlash_VerifyZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                             INotifyProgressFunctor *, INotifyBuffersFunctor *pBuffers_X) override {
    return Note("VerifyZone", Zone_E, pBuffer_UB, Size_UL, pBuffers_X, 107);
  }
  uint32_t IFlash_VerifyZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL,
                             INotifyProgressFunctor *, INotifyBuffersFunctor *pBuffers_X) override {
    return Note("VerifyRange", Zone_X.Start_UL, pBuffer_UB, Size_UL, pBuffers_X, 108);
  }
  // There is no zone here, so 0 is noted, and the number of words takes the size field.
  uint32_t IFlash_Write32BitsWord(_FLASH_IDX, uint32_t Address_UL, uint32_t NbWords_UL, uint8_t *pData_UB) override {
    mAddress_UL = Address_UL;
    return Note("WriteWords", 0, pData_UB, NbWords_UL, nullptr, 109);
  }
  uint32_t IFlash_Read32BitsWord(_FLASH_IDX, uint32_t Address_UL, uint32_t NbWords_UL, uint8_t *pData_UB) override {
    mAddress_UL = Address_UL;
    return Note("ReadWords", 0, pData_UB, NbWords_UL, nullptr, 110);
  }
  // The size field holds the number of sectors, not bytes.
  uint32_t IFlash_EraseSector(_FLASH_IDX, uint32_t Address_UL, uint32_t NbSectors_UL) override {
    mAddress_UL = Address_UL;
    return Note("Erase", 0, nullptr, NbSectors_UL, nullptr, 111);
  }
};

// The forwarder obtains its target through GetIFlash(), so overriding that one method is enough to
// put the recording object behind every operation.
class CForwardingDrvIF : public CFlashForwarder {
public:
  IFlash *GetIFlash() override { return &mFlash_X; }
  CRecordingFlash mFlash_X;
};

TEST(FlashForwarder, EachOperationReachesItsOwnOverload) {
  CForwardingDrvIF DrvIF_X;
  // Calls go through the interface type, as a user of the flash would make them, so all overloads
  // are visible and virtual dispatch leads into the forwarder.
  IFlash &Flash_X = DrvIF_X;
  // Stays valid through the loop, because each round assigns a new value to the same member and
  // does not replace the object.
  const CRecordingFlash &To_X = DrvIF_X.mFlash_X;
  uint8_t pData_UB[16] = {};
  // Stand-ins, never called: only their addresses travel.
  auto *pProgress_X = reinterpret_cast<INotifyProgressFunctor *>(&pData_UB[4]);
  // Offset 8 here and 4 for the progress functor: the two differ from each other and from the
  // buffer's start, so exchanged pointers cannot go unnoticed.
  auto *pBuffers_X = reinterpret_cast<INotifyBuffersFunctor *>(&pData_UB[8]);
  // The second member is the start: the range cases expect 0x4000 in the zone field.
  const _FLASH_ADDRESSES_BOUNDARIES Range_X{0, 0x4000, 0x8000};
  const _FLASH_ZONE_TYPE Zone_E = FLASH_ZONE_BOARD_CFG;
  struct Case {
    const char *pCall_c;
    // Holds the call without making it. The lambdas capture by reference and run in the loop
    // below, after the recorder has been reset.
    std::function<uint32_t()> Call;
    uint32_t Answer_UL, Zone_UL;
    const void *pBuffer_V;
    uint32_t Size_UL, Address_UL;
    const void *pFunctor_V;
  };
  // Sizes and answers differ between neighbouring cases, and each answer from 101 to 111 belongs
  // to one operation.
  const Case CASES[] = {
      {"SetBoundaries",
       [&] { return Flash_X.IFlash_SetFlashZoneAddressesBoundaries(Zone_E, FLASH_IDX_1, 0x100, 0x200); }, 101,
       Zone_E, nullptr, 0x200, 0x100, nullptr},
      {"GetSize", [&] { return Flash_X.IFlash_GetFlashZoneSize(Zone_E); }, 102, Zone_E, nullptr, 0, 0, nullptr},
      {"WriteZone", [&] { return Flash_X.IFlash_WriteZone(Zone_E, pData_UB, 16, 1, pProgress_X); }, 103, Zone_E,
       pData_UB, 16, 0, pProgress_X},
      {"WriteRange", [&] { return Flash_X.IFlash_WriteZone(Range_X, pData_UB, 12, 1, pProgress_X); }, 104, 0x4000,
       pData_UB, 12, 0, pProgress_X},
      {"ReadZone", [&] { return Flash_X.IFlash_ReadZone(Zone_E, pData_UB, 8, pProgress_X); }, 105, Zone_E, pData_UB, 8,
       0, pProgress_X},
      {"ReadRange", [&] { return Flash_X.IFlash_ReadZone(Range_X, pData_UB, 4, pProgress_X); }, 106, 0x4000, pData_UB,
       4, 0, pProgress_X},
      {"VerifyZone", [&] { return Flash_X.IFlash_VerifyZone(Zone_E, pData_UB, 16, pProgress_X, pBuffers_X); }, 107,
       Zone_E, pData_UB, 16, 0, pBuffers_X},
      {"VerifyRange", [&] { return Flash_X.IFlash_VerifyZone(Range_X, pData_UB, 12, pProgress_X, pBuffers_X); }, 108,
       0x4000, pData_UB, 12, 0, pBuffers_X},
      {"WriteWords", [&] { return Flash_X.IFlash_Write32BitsWord(FLASH_IDX_0, 0x40, 3, pData_UB); }, 109, 0, pData_UB,
       3, 0x40, nullptr},
      {"ReadWords", [&] { return Flash_X.IFlash_Read32BitsWord(FLASH_IDX_0, 0x80, 2, pData_UB); }, 110, 0, pData_UB, 2,
       0x80, nullptr},
      {"Erase", [&] { return Flash_X.IFlash_EraseSector(FLASH_IDX_0, 0x10000, 5); }, 111, 0, nullptr, 5, 0x10000,
       nullptr},
  };
  for (const Case &C_X : CASES) {
    SCOPED_TRACE(C_X.pCall_c);
    // Clears what the previous case left. Otherwise its address, for example, would remain in a
    // case that sets none.
    DrvIF_X.mFlash_X = CRecordingFlash();
    // This makes the call, so it has to come before the checks of the recorded fields.
    EXPECT_EQ(C_X.Answer_UL, C_X.Call());
    // One side is a std::string, so the texts are compared and not the pointers.
    EXPECT_EQ(C_X.pCall_c, To_X.mCall);
    EXPECT_EQ(C_X.Zone_UL, To_X.mZone_UL);
    EXPECT_EQ(C_X.pBuffer_V, To_X.mpBuffer_V);
    EXPECT_EQ(C_X.Size_UL, To_X.mSize_UL);
    EXPECT_EQ(C_X.Address_UL, To_X.mAddress_UL);
    EXPECT_EQ(C_X.pFunctor_V, To_X.mpFunctor_V);
  }
}

// A board whose flash object may be missing (no system controller in this
// library) answers every operation through its own refusal, and a zone size
// of 0; nothing is dereferenced.
class CMissingFlashDrvIF : public CFlashForwarder {
public:
  IFlash *GetIFlash() override { return nullptr; }
  std::vector<std::string> mRefused;

protected:
  // Called by the forwarder with the operation's name when GetIFlash() returns null. The returned
  // 29 differs from the default refusal, so the test can see that this override supplied it.
  uint32_t NoFlashObject(const char *pOperation_c) override {
    mRefused.emplace_back(pOperation_c);
    return 29;
  }
};

TEST(FlashForwarder, MissingFlashObjectIsRefusedByName) {
  CMissingFlashDrvIF DrvIF_X;
  IFlash &Flash_X = DrvIF_X;
  uint8_t pData_UB[8] = {};
  const _FLASH_ADDRESSES_BOUNDARIES Range_X{0, 0x4000, 0x8000};
  // The result is a size and not a status, so the refusal's 29 must not come through here; the
  // refusal is still noted by name.
  EXPECT_EQ(0u, Flash_X.IFlash_GetFlashZoneSize(FLASH_ZONE_BOARD_CFG));
  EXPECT_EQ(29u, Flash_X.IFlash_WriteZone(Range_X, pData_UB, 8, 1, nullptr));
  EXPECT_EQ(29u, Flash_X.IFlash_ReadZone(FLASH_ZONE_BOARD_CFG, pData_UB, 8, nullptr));
  EXPECT_EQ(29u, Flash_X.IFlash_EraseSector(FLASH_IDX_0, 0, 1));
  // Names in the order of the calls. They do not tell overloads apart: the range write appears as
  // plain IFlash_WriteZone.
  const std::vector<std::string> Expected = {"IFlash_GetFlashZoneSize", "IFlash_WriteZone", "IFlash_ReadZone",
                                             "IFlash_EraseSector"};
  EXPECT_EQ(Expected, DrvIF_X.mRefused);
}

// Without an override the refusal is "feature not available".
TEST(FlashForwarder, MissingFlashObjectDefaultsToFeatureNotAvailable) {
  // Overrides GetIFlash() alone, so the refusal comes from the forwarder's own NoFlashObject.
  class CNoFlash : public CFlashForwarder {
  public:
    IFlash *GetIFlash() override { return nullptr; }
  } DrvIF_X;
  uint8_t pData_UB[4] = {};
  EXPECT_EQ(SkelDrvProtocol_NS::DRV_STS_FEATURE_NOT_AVAILABLE,
            DrvIF_X.IFlash_Read32BitsWord(FLASH_IDX_0, 0, 1, pData_UB));
}

} // namespace
