#include "driver/SkelDrv/DrvIFCommon/LowLevelRecorder.h"

#include <atomic>

// A number per thread, never reused within the process: thread identifiers
// are, and a new thread must not inherit the records of one that ended.
size_t CLowLevelRecorder::ThreadKey() {
  static std::atomic<size_t> GL_NextKey_sz{1};
  thread_local size_t TL_Key_sz = 0;
  if (TL_Key_sz == 0)
    TL_Key_sz = GL_NextKey_sz.fetch_add(1);
  return TL_Key_sz;
}

void CLowLevelRecorder::InsertRecord(const ZEP_LOW_LEVEL_RECORD &Record_X) {
  size_t Key_sz = ThreadKey();
  std::lock_guard<std::mutex> Lock_X(mMutex_X);
  mLists_X[Key_sz].push_back(Record_X);
}

ZEP_LOW_LEVEL_RECORD_LIST CLowLevelRecorder::GetRecordList() const {
  size_t Key_sz = ThreadKey();
  std::lock_guard<std::mutex> Lock_X(mMutex_X);
  auto It = mLists_X.find(Key_sz);
  return It == mLists_X.end() ? ZEP_LOW_LEVEL_RECORD_LIST() : It->second;
}

void CLowLevelRecorder::Clear() {
  std::lock_guard<std::mutex> Lock_X(mMutex_X);
  mLists_X.clear();
}
