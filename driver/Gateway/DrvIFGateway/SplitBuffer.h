#pragma once
// One image seen as consecutive sub-buffers of a fixed size, the last one
// possibly shorter, so that it can be sent block by block without a copy.
// The image is borrowed: it must outlive the object.
//
// Thread class: thread-bound.

#include <cstdint>
#include <map>

class CSplitBuffer {
public:
  using Map_T = std::map<const uint8_t *, uint32_t>;

  // The last argument has no effect (kept for the callers' form).
  CSplitBuffer(const uint8_t *pData_UB, uint32_t TotalSize_UL, uint32_t SplitSize_UL, int = 0);

  // Cuts the image: TotalSize_UL / SplitSize_UL sub-buffers rounded up.
  void SplitBuffer(const uint8_t *pData_UB, uint32_t TotalSize_UL, uint32_t SplitSize_UL, int = 0);
  // An address already present is left unchanged.
  void InsertInMap(const uint8_t *pData_UB, uint32_t Length_UL) { mMap_X.emplace(pData_UB, Length_UL); }

  Map_T::iterator Begin() { return mMap_X.begin(); }
  Map_T::iterator End() { return mMap_X.end(); }
  Map_T::const_iterator Begin() const { return mMap_X.begin(); }
  Map_T::const_iterator End() const { return mMap_X.end(); }

  uint32_t GetTotalBufferSize() const;
  uint32_t GetSplitBufferSize() const { return mSplitSize_UL; }
  uint32_t NumberOfSubBuffers() const { return static_cast<uint32_t>(mMap_X.size()); }
  // TotalSize_UL / SplitSize_UL rounded up; 0 for a split size of 0.
  static uint32_t GetNumberOfBuffers(uint32_t TotalSize_UL, uint32_t SplitSize_UL);

private:
  Map_T mMap_X;
  uint32_t mSplitSize_UL;
};
