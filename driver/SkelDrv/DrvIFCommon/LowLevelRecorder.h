#pragma once
// Records of low-level accesses (register, shadow register, mailbox command)
// kept per calling thread while a driver client records.
//
// Thread class: thread-safe; each thread appends to and reads its own list.

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <variant>
#include <vector>

// One register request.
struct ZEP_REGISTER_RECORD {
  uint32_t Write_UL;  // 0 read, 1 set/and/or/xor
  uint32_t Bar_UL;
  uint32_t Offset_UL;
  uint32_t Value_UL;  // returned by the driver; the operand sent when it failed
};

// One shadow-register request.
struct ZEP_SHADOW_REGISTER_RECORD {
  uint32_t Write_UL;         // 0 get, 1 any write
  uint32_t Index_UL;
  uint32_t Value_UL;         // read value, or value after the write
  uint32_t PreviousValue_UL; // value just before a write; 0 for a get
  bool Flag_B;               // always true when recorded
};

// One board mailbox command.
struct ZEP_MAILBOX_CMD_RECORD {
  uint32_t Command_UL;
  std::vector<uint32_t> Input_UL;
  std::vector<uint32_t> Output_UL;
  uint32_t Status_UL;
};

// The order of the alternatives is part of the internal interface.
using ZEP_LOW_LEVEL_RECORD =
    std::variant<ZEP_REGISTER_RECORD, ZEP_SHADOW_REGISTER_RECORD, ZEP_MAILBOX_CMD_RECORD>;
using ZEP_LOW_LEVEL_RECORD_LIST = std::list<ZEP_LOW_LEVEL_RECORD>;

class CLowLevelRecorder {
public:
  // Appends a copy to the calling thread's list.
  void InsertRecord(const ZEP_LOW_LEVEL_RECORD &Record_X);
  // A copy of the calling thread's list; empty when it has none.
  ZEP_LOW_LEVEL_RECORD_LIST GetRecordList() const;
  // Discards the lists of every thread.
  void Clear();

private:
  static size_t ThreadKey();
  mutable std::mutex mMutex_X;
  std::map<size_t, ZEP_LOW_LEVEL_RECORD_LIST> mLists_X;
};
