#pragma once
// The record row of every framed call (ApiRecords.def), parsed at compile time
// into Trelvane::Api::ApiRecord_<call>.

#include "core/Api/ApiRecordItems.h"

#define ZEP_API_RECORD_NAMED(Call, RecordName, EnterItems, ExitItems)                                    \
  inline constexpr ::Trelvane::Api::ApiRecordSpec ApiRecord_##Call =                                      \
      ::Trelvane::Api::RecordRow::Parse(RecordName, EnterItems, ExitItems);
#define ZEP_API_RECORD(Call, EnterItems, ExitItems) ZEP_API_RECORD_NAMED(Call, #Call, EnterItems, ExitItems)

namespace Trelvane {
namespace Api {
#include "core/Api/ApiRecords.def"
} // namespace Api
} // namespace Trelvane
