// The managers: the handle taken at each call, the bound call, and the
// context that names the property or capability (and the written value).

#include "wrapper/capability_manager.h"
#include "wrapper/channel_property_manager.h"
#include "wrapper/components/gateway.h"
#include "wrapper/error.h"
#include "wrapper/property_manager.h"
#include "wrapper/to_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Trelvane::Wrapper;

namespace {

// A handle manager whose handle changes after every read.
class CountingHandles : public IHandleManager {
public:
  // The increment comes before the read, so the first handle is 0x101 and a null one is never
  // handed out. A manager that kept an old handle would show up as a repeated value.
  void *get() const override { return reinterpret_cast<void *>(++reads); }
  // Mutable because get() is const and still has to count.
  mutable uintptr_t reads = 0x100;
};

// The tail of the messages compared below. The code is printed in decimal: code_part(8) begins "
// (API error 8 --> ".
std::string code_part(uint32_t code) {
  return " (API error " + std::to_string(code) + " --> " + ZEP_ERRORCODE_ToPrettyString(code) + ")";
}

} // namespace

TEST(WrapperManagers, CapabilityReadOfABadHandleNamesTheCapability) {
  // A null handle makes the library itself refuse the call, so no board is needed.
  HandleManager handles(nullptr);
  BoardCapabilityManager capabilities(handles);
  try {
    capabilities.get(ZEP_CORE_BOARD_CAP_GPIO, to_string(ZEP_CORE_BOARD_CAP_GPIO));
    ADD_FAILURE() << "no exception";
  } catch (const RecoverableApiException &error) {
    EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), error.code);
    // The 8 is the number of ZEPERR_INVALIDHANDLE written out, so a renumbered error code fails
    // here.
    EXPECT_EQ("Failed to get capability ZEP_CORE_BOARD_CAP_GPIO" + code_part(8), error.message);
    EXPECT_NE("", error.detail);
  }
}

TEST(WrapperManagers, EachCallTakesTheCurrentHandleAndMovesTheValueUnchanged) {
  CountingHandles handles;
  std::vector<uintptr_t> seen;
  std::vector<std::pair<unsigned int, unsigned int>> written;
  // Two lambdas stand in for the library's get and set. They record what the manager passes on and
  // report success, so the name and value texts don't matter to this test.
  PropertyManager properties(
      handles,
      [&](void *handle, unsigned int id, unsigned int *value) {
        seen.push_back(reinterpret_cast<uintptr_t>(handle));
        *value = id ^ 0xFFFFFFFFu;
        return uint32_t(ZEPERR_NOERROR);
      },
      [&](void *handle, unsigned int id, unsigned int value) {
        seen.push_back(reinterpret_cast<uintptr_t>(handle));
        written.emplace_back(id, value);
        return uint32_t(ZEPERR_NOERROR);
      });
  // 1 ^ 0xFFFFFFFF is 0xFFFFFFFE: with the high bits set, a value narrowed on its way back would
  // not match.
  EXPECT_EQ(0xFFFFFFFEu, properties.get(1, "one"));
  EXPECT_EQ(0xFFFFFFFDu, properties.get(2, "two"));
  properties.set(3, "three", 0x80000001u, "2147483649");
  // Three calls make three reads of the handle. One kept from the first call would give 0x101
  // three times, and a second read within a call would leave a gap.
  EXPECT_EQ((std::vector<uintptr_t>{0x101, 0x102, 0x103}), seen);
  EXPECT_EQ((std::vector<std::pair<unsigned int, unsigned int>>{{3, 0x80000001u}}), written);
}

TEST(WrapperManagers, RefusedWritesNameThePropertyAndTheValue) {
  HandleManager handles(nullptr);
  BoardPropertyManager properties(handles);
  try {
    // The library gets the number 1, while the message shows the text "true" given beside it.
    properties.set(ZEP_CORE_BP_SETUP_LOCK, to_string(ZEP_CORE_BP_SETUP_LOCK), 1, to_string(true));
    ADD_FAILURE() << "no exception";
  } catch (const ApiException &error) {
    EXPECT_EQ("Failed to set property ZEP_CORE_BP_SETUP_LOCK to true" + code_part(8), error.message);
  }
  try {
    properties.get(ZEP_CORE_BP_REF_COUNT, "ZEP_CORE_BP_REF_COUNT");
    ADD_FAILURE() << "no exception";
  } catch (const ApiException &error) {
    EXPECT_EQ("Failed to get property ZEP_CORE_BP_REF_COUNT" + code_part(8), error.message);
  }

  ChannelPropertyManager channels(handles);
  try {
    // The text differs from the identifier ZEP_CORE_CP_TYPE on purpose of the check below: the
    // message repeats the text passed in and leaves out channel index and direction.
    channels.get(1, ZEP_RX_CHANNEL, ZEP_CORE_CP_TYPE, "ZEP_CHANNELTYPE");
    ADD_FAILURE() << "no exception";
  } catch (const ApiException &error) {
    EXPECT_EQ("Failed to get channel property ZEP_CHANNELTYPE" + code_part(8), error.message);
  }
  try {
    channels.set(0, ZEP_TX_CHANNEL, ZEP_CORE_CP_MODE, "ZEP_CORE_CP_MODE", 1, "ZEP_CHANNEL_MODE_ASI");
    ADD_FAILURE() << "no exception";
  } catch (const ApiException &error) {
    // A refused channel write says "property", where the refused read above says "channel
    // property".
    EXPECT_EQ("Failed to set property ZEP_CORE_CP_MODE to ZEP_CHANNEL_MODE_ASI" + code_part(8), error.message);
  }
}

TEST(WrapperManagers, GatewayPropertiesCannotBeWritten) {
  CountingHandles handles;
  // These handles point at no real object. The write is refused with code 4, not the
  // invalid-handle code 8, so the refusal doesn't depend on the handle.
  GatewayPropertyManager properties(handles);
  try {
    properties.set(ZEP_CORE_GP_SERIALNUMBER_PART_2, to_string(ZEP_CORE_GP_SERIALNUMBER_PART_2), 7, "7");
    ADD_FAILURE() << "no exception";
  } catch (const RecoverableApiException &error) {
    EXPECT_EQ(uint32_t(ZEPERR_NOTIMPLEMENTED), error.code);
    EXPECT_EQ("Failed to set property ZEP_CORE_GP_SERIALNUMBER_PART_2 to 7" + code_part(4), error.message);
  }
}

TEST(WrapperManagers, AManagerWithoutItsFunctionThrowsBadFunctionCall) {
  CountingHandles handles;
  // Each nullptr becomes an empty std::function. Calling one throws std::bad_function_call, which
  // reaches the caller as it is and not as an ApiException.
  PropertyManager properties(handles, nullptr, nullptr);
  EXPECT_THROW(properties.get(1, "one"), std::bad_function_call);
  EXPECT_THROW(properties.set(1, "one", 1, "1"), std::bad_function_call);
}
