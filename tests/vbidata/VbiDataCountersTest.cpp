// The CDP and OP-47 counters are process-wide: packets built on several
// threads at once each carry a value of their own.

#include "vbidata/SdiVbiDataHelper.h"
#include "vbidata/VbiDataTestStore.h"

#include <set>
#include <thread>
#include <vector>

namespace {

TEST(VbiDataCounters, PacketsBuiltAtOnceNeverShareAValue) {
  constexpr int THREADS = 4, PACKETS = 400; // 16 of each a store
  std::vector<std::vector<uint32_t>> Seen(THREADS);
  std::vector<std::thread> Workers;
  for (int t = 0; t < THREADS; t++)
    Workers.emplace_back([t, &Seen] {
      STORE S;
      for (int n = 0; n < PACKETS; n++) {
        if (n % 16 == 0)
          S = NewStore(ZEP_VIDEOSTD_S274M_1080i_50Hz);
        const bool Cdp = n % 2 == 0;
        ZEP_CC_SLOT Cc{};
        Cc.Type_UL = 2;
        Cc.DataSize_i = 3;
        ZEP_OP47_SLOT Op47{};
        Op47.NbEntries_UL = 1;
        const uint32_t Result = Cdp ? ZEPI_BlankingDataEmbedClosedCaptions(S.get(), &Cc, 2, 0, 0)
                                    : ZEPI_BlankingDataEmbedOP47(S.get(), &Op47, 2);
        ASSERT_EQ(ZEPERR_NOERROR, Result);
        int Count = 0;
        ASSERT_EQ(ZEPERR_NOERROR, S->AncGetNbPackets(12, ZEP_SAMPLE_Y, &Count));
        ZEP_ANCPACKET *p = nullptr;
        ASSERT_EQ(ZEPERR_NOERROR, S->AncGetPacket(12, ZEP_SAMPLE_Y, Count - 1, &p));
        // CDP: words 5 and 6; OP-47: the two words before the checksum.
        const int High = Cdp ? 5 : p->DataCount_UB - 3;
        const uint32_t Value = (p->pUserData_UW[High] & 0xFF) << 8 | (p->pUserData_UW[High + 1] & 0xFF);
        Seen[t].push_back(Value | (Cdp ? 0 : 0x10000u));
      }
    });
  for (std::thread &W : Workers)
    W.join();
  std::set<uint32_t> All;
  for (const auto &Values : Seen)
    All.insert(Values.begin(), Values.end());
  EXPECT_EQ(static_cast<size_t>(THREADS * PACKETS), All.size());
}

} // namespace
