#pragma once
// A first-in first-out list of slot pointers kept in one ring: pushing and
// popping in a steady state allocate nothing (the ring grows, by doubling,
// only when it is full). Used under its owner's mutex.

#include <cstddef>
#include <vector>

template <class T> class CSlotFifo {
public:
  bool empty() const { return mCount_sz == 0; }
  size_t size() const { return mCount_sz; }
  T *front() const { return mRing[mHead_sz]; }
  void push_back(T *pItem) {
    if (mCount_sz == mRing.size())
      Grow();
    mRing[(mHead_sz + mCount_sz) % mRing.size()] = pItem;
    ++mCount_sz;
  }
  void pop_front() {
    mHead_sz = (mHead_sz + 1) % mRing.size();
    --mCount_sz;
  }
  // Drops every entry of pItem, keeping the others in order.
  void remove(const T *pItem) {
    size_t Kept_sz = 0;
    for (size_t i = 0; i < mCount_sz; ++i) {
      T *pEntry = mRing[(mHead_sz + i) % mRing.size()];
      if (pEntry != pItem)
        mRing[(mHead_sz + Kept_sz++) % mRing.size()] = pEntry;
    }
    mCount_sz = Kept_sz;
  }
  void clear() {
    mHead_sz = 0;
    mCount_sz = 0;
  }

private:
  void Grow() {
    std::vector<T *> Ring(mRing.empty() ? 8 : 2 * mRing.size());
    for (size_t i = 0; i < mCount_sz; ++i)
      Ring[i] = mRing[(mHead_sz + i) % mRing.size()];
    mRing.swap(Ring);
    mHead_sz = 0;
  }
  std::vector<T *> mRing;
  size_t mHead_sz = 0;
  size_t mCount_sz = 0;
};
