// The cached handle cast answers as the general one, whatever classes the
// handles of a thread alternate between: the class kept from the last handle
// must never answer for a handle of another class or another tag place.
#include "core/Api/TaggedHandleCache.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace Trelvane::Api;

namespace {

class CCacheSlot : public CHandleTag {
public:
  explicit CCacheSlot(uint32_t Tag_UL = HANDLE_TAG_SLOT) : CHandleTag(Tag_UL) {}
  int mMark_i = 0;
};
class CCacheSdiSlot : public CCacheSlot {
public:
  CCacheSdiSlot() : CCacheSlot(HANDLE_TAG_SDI_SLOT) {}
};
// A polymorphic first base with data: the slot part lies further in.
class CCachePadding {
public:
  virtual ~CCachePadding() = default;
  char pPad_c[40] = {};
};
class CCacheShiftedSlot : public CCachePadding, public CCacheSlot {};
// A slot tag on an object that is no CCacheSlot: the tag passes, the cast
// must not.
class CCacheImpostor : public CHandleTag {
public:
  CCacheImpostor() : CHandleTag(HANDLE_TAG_SLOT) {}
};
// Two slot parts in one object: each handle names its own.
class CCacheFirstHalf : public CCacheSlot {};
class CCacheSecondHalf : public CCacheSlot {};
class CCacheTwoSlots : public CCacheFirstHalf, public CCacheSecondHalf {};

TEST(TaggedHandleCache, AnswersAsTheGeneralCastAcrossClassesAndTagPlaces) {
  CCacheSlot Plain_X;
  CCacheSdiSlot Sdi_X;
  CCacheShiftedSlot Shifted_X;
  CCacheImpostor Impostor_X;
  CCacheTwoSlots Two_X;
  CCacheSlot *pFirst_X = static_cast<CCacheFirstHalf *>(&Two_X);
  CCacheSlot *pSecond_X = static_cast<CCacheSecondHalf *>(&Two_X);
  for (CHandleTag *pMade : std::initializer_list<CHandleTag *>{&Plain_X, &Sdi_X, &Shifted_X, &Impostor_X, pFirst_X,
                                                               pSecond_X})
    pMade->ListHandle();
  ASSERT_NE(static_cast<void *>(static_cast<CCacheSlot *>(&Shifted_X)), static_cast<void *>(&Shifted_X));
  ASSERT_NE(pFirst_X, pSecond_X);
  const std::vector<std::pair<void *, CCacheSlot *>> Cases = {
      {Plain_X.GetHandle(), &Plain_X},
      {Sdi_X.GetHandle(), &Sdi_X},
      {Shifted_X.GetHandle(), &Shifted_X},
      {Impostor_X.GetHandle(), nullptr},
      {pFirst_X->GetHandle(), pFirst_X},
      {pSecond_X->GetHandle(), pSecond_X},
      {nullptr, nullptr},
  };
  // Each case after every other one, and twice in a row.
  for (const auto &Before : Cases) {
    for (const auto &Case : Cases) {
      ValidateTaggedHandleCached<CCacheSlot>(Before.first, SLOT_HANDLE);
      for (int Repeat_i = 0; Repeat_i < 2; ++Repeat_i) {
        EXPECT_EQ(ValidateTaggedHandleCached<CCacheSlot>(Case.first, SLOT_HANDLE), Case.second);
        EXPECT_EQ(ValidateTaggedHandleCached<CCacheSlot>(Case.first, SLOT_HANDLE),
                  ValidateTaggedHandle<CCacheSlot>(Case.first, SLOT_HANDLE));
      }
    }
  }
  // The kind still filters first: an SDI handle kind refuses a plain slot
  // of the class just kept.
  EXPECT_EQ(ValidateTaggedHandleCached<CCacheSlot>(Plain_X.GetHandle(), SLOT_HANDLE), &Plain_X);
  EXPECT_EQ(ValidateTaggedHandleCached<CCacheSlot>(Plain_X.GetHandle(), SDI_SLOT_HANDLE), nullptr);
  EXPECT_EQ(ValidateTaggedHandleCached<CCacheSlot>(Sdi_X.GetHandle(), SDI_SLOT_HANDLE), &Sdi_X);
}

TEST(TaggedHandleCache, AClosedHandleOfTheKeptClassIsRefused) {
  auto pSlot_X = std::make_unique<CCacheSlot>();
  pSlot_X->ListHandle();
  void *Handle = pSlot_X->GetHandle();
  ASSERT_EQ(ValidateTaggedHandleCached<CCacheSlot>(Handle, SLOT_HANDLE), pSlot_X.get());
  pSlot_X.reset();
  EXPECT_EQ(ValidateTaggedHandleCached<CCacheSlot>(Handle, SLOT_HANDLE), nullptr);
}

TEST(TaggedHandleCache, EachThreadKeepsItsOwnClass) {
  CCacheSlot Plain_X;
  CCacheShiftedSlot Shifted_X;
  Plain_X.ListHandle();
  Shifted_X.ListHandle();
  ASSERT_EQ(ValidateTaggedHandleCached<CCacheSlot>(Plain_X.GetHandle(), SLOT_HANDLE), &Plain_X);
  std::vector<std::thread> Threads;
  std::vector<int> pWrong_i(4, 0);
  for (size_t t = 0; t < pWrong_i.size(); ++t)
    Threads.emplace_back([&, t] {
      for (int n = 0; n < 1000; ++n) {
        bool Shifted_B = (n + static_cast<int>(t)) % 2 == 0;
        void *Handle = Shifted_B ? Shifted_X.GetHandle() : Plain_X.GetHandle();
        CCacheSlot *pWanted_X = Shifted_B ? static_cast<CCacheSlot *>(&Shifted_X) : &Plain_X;
        pWrong_i[t] += ValidateTaggedHandleCached<CCacheSlot>(Handle, SLOT_HANDLE) != pWanted_X;
      }
    });
  for (auto &Thread_X : Threads)
    Thread_X.join();
  for (int Wrong_i : pWrong_i)
    EXPECT_EQ(Wrong_i, 0);
}

} // namespace
