// The SDP description model and its field operations.

#include "core/Sdp/SdpParser.h"

#include "core/Sdp/SdpPropertyHandlerIp.h"
#include "core/Sdp/SdpPropertyHandlerSt2110_20.h"
#include "core/Sdp/SdpPropertyHandlerSt2110_30.h"

#include <iterator>

namespace {

using FieldTable = CSdpParser::FieldTable;

// Letter, field value, once flag and order rank. The rank is one scale over
// the three levels: session v..b, the time block, session z k a, the media
// block; it orders the writer's lines and the reader's checks.
FieldTable MakeTable(std::initializer_list<CSdpParser::FieldDescription> Rows) {
  // Keyed by field value, so iterating a table follows the enum values and not the ranks. A second
  // row with the same field value would be dropped by emplace.
  FieldTable Table;
  for (const auto &Row : Rows)
    Table.emplace(Row.FieldValue_UL, Row);
  return Table;
}

} // namespace

// Ranks 9 and 10 are left free for the time block, and 9 and 14 are repeated as RANK_TIME and
// RANK_MEDIA in the text code, so renumbering must cover both places. The letters i, c, b, k and a
// also occur in the media table; the reader tells them apart by whether an "m" line has been seen.
const FieldTable CSdpParser::mSessionFieldDescription_map = MakeTable({
    {"v", ZEP_SDP_SESSION_FIELD_VERSION, 1, 0},
    {"o", ZEP_SDP_SESSION_FIELD_ORIGINATOR, 1, 1},
    {"s", ZEP_SDP_SESSION_FIELD_NAME, 1, 2},
    {"i", ZEP_SDP_SESSION_FIELD_INFORMATION, 0, 3},
    {"u", ZEP_SDP_SESSION_FIELD_URI, 0, 4},
    {"e", ZEP_SDP_SESSION_FIELD_EMAIL_ADDRESS, 0, 5},
    {"p", ZEP_SDP_SESSION_FIELD_PHONE_NUMBER, 0, 6},
    {"c", ZEP_SDP_SESSION_FIELD_CONNECTION_INFORMATION, 0, 7},
    {"b", ZEP_SDP_SESSION_FIELD_BANDWIDTH_INFORMATION, 0, 8},
    {"z", ZEP_SDP_SESSION_FIELD_TIME_ZONE, 0, 11},
    {"k", ZEP_SDP_SESSION_FIELD_ENCRIPTION_KEY, 0, 12},
    {"a", ZEP_SDP_SESSION_FIELD_ATTRIBUTE, 0, 13},
});

// The reader consults the once flag for session fields only; here "t" may come again, as each one
// opens a new time description.
const FieldTable CSdpParser::mTimeFieldDescription_map = MakeTable({
    {"t", ZEP_SDP_TIME_FIELD_TIME_ACTIVE, 1, 9},
    {"r", ZEP_SDP_TIME_FIELD_REPEAT_TIME, 0, 10},
});

const FieldTable CSdpParser::mMediaFieldDescription_map = MakeTable({
    {"m", ZEP_SDP_MEDIA_FIELD_NAME, 1, 14},
    {"i", ZEP_SDP_MEDIA_FIELD_INFORMATION, 0, 15},
    {"c", ZEP_SDP_MEDIA_FIELD_CONNECTION_INFORMATION, 0, 16},
    {"b", ZEP_SDP_MEDIA_FIELD_BANDWIDTH_INFORMATION, 0, 17},
    {"k", ZEP_SDP_MEDIA_FIELD_ENCRIPTION_KEY, 0, 18},
    {"a", ZEP_SDP_MEDIA_FIELD_ATTRIBUTE, 0, 19},
});

CSdpParser::FieldDescription CSdpParser::GetFieldDescriptionFromEnum(const FieldTable &Table, uint32_t FieldValue_UL,
                                                                     uint32_t Replacement_UL) {
  auto It = Table.find(FieldValue_UL);
  if (It != Table.end())
    return It->second;
  // The rank acts as -1 in the writer's unsigned sum of base and rank: with base 2000 the key is
  // 1999.
  return FieldDescription{std::string(), Replacement_UL, 0, 0xFFFFFFFF};
}

// The order of the handlers is the order in which Dispatch asks them, so a property that two of
// them accept goes to the earlier one. They are created in the constructor body, when the field
// containers they reach through the parser already exist.
CSdpParser::CSdpParser() : CHandleTag(Trelvane::Api::HANDLE_TAG_SDP_PARSER) {
  mPropertyHandlers_vector.push_back(std::make_unique<CSdpPropertyHandler_IP>(*this));
  mPropertyHandlers_vector.push_back(std::make_unique<CSdpPropertyHandler_ST2110_20>(*this));
  mPropertyHandlers_vector.push_back(std::make_unique<CSdpPropertyHandler_ST2110_30>(*this));
}

// The handlers go first: they hold a reference to this parser.
CSdpParser::~CSdpParser() { mPropertyHandlers_vector.clear(); }

CSdpParser *CSdpParser::ValidateHandle(void *Handle) {
  return Trelvane::Api::ValidateTaggedHandle<CSdpParser>(Handle, Trelvane::Api::SDP_PARSER_HANDLE);
}

// Returning 0 for an unknown type matters beyond counting: FindDescription relies on it to reject
// such types at any index.
uint32_t CSdpParser::GetNbDescriptions(uint32_t DescriptionType_UL) const {
  switch (DescriptionType_UL) {
  case ZEP_SDP_DESCRIPTION_TYPE_SESSION:
    return 1;
  case ZEP_SDP_DESCRIPTION_TYPE_TIME:
    return static_cast<uint32_t>(mTimeDescriptions_vector.size());
  case ZEP_SDP_DESCRIPTION_TYPE_MEDIA:
    return static_cast<uint32_t>(mMediaDescriptions_vector.size());
  default:
    return 0;
  }
}

// The new description goes last, so its index is the count minus one. The session type is refused
// because there is exactly one session. Growing the vector can move its elements, so a pointer
// from FindDescription must not be kept across this call.
CSdpParser::ERROR_CODE CSdpParser::AddDescription(uint32_t DescriptionType_UL) {
  if (DescriptionType_UL == ZEP_SDP_DESCRIPTION_TYPE_TIME)
    mTimeDescriptions_vector.emplace_back();
  else if (DescriptionType_UL == ZEP_SDP_DESCRIPTION_TYPE_MEDIA)
    mMediaDescriptions_vector.emplace_back();
  else
    return SDPPARSER_BADDESCRIPTIONTYPE;
  return SDPPARSER_NOERROR;
}

CSdpParser::ERROR_CODE CSdpParser::RemoveDescription(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL) {
  std::vector<FieldMap> *pDescriptions = nullptr;
  if (DescriptionType_UL == ZEP_SDP_DESCRIPTION_TYPE_TIME)
    pDescriptions = &mTimeDescriptions_vector;
  else if (DescriptionType_UL == ZEP_SDP_DESCRIPTION_TYPE_MEDIA)
    pDescriptions = &mMediaDescriptions_vector;
  else
    return SDPPARSER_BADDESCRIPTIONTYPE;
  if (DescriptionIndex_UL >= pDescriptions->size())
    return SDPPARSER_BADDESCRIPTIONINDEX;
  // Later descriptions move down by one: after removing index 1 of three, the former index 2
  // answers to 1. Remove several from the highest index down.
  pDescriptions->erase(pDescriptions->begin() + DescriptionIndex_UL);
  return SDPPARSER_NOERROR;
}

const CSdpParser::FieldMap *CSdpParser::FindDescription(uint32_t DescriptionType_UL,
                                                        uint32_t DescriptionIndex_UL) const {
  if (DescriptionIndex_UL >= GetNbDescriptions(DescriptionType_UL))
    return nullptr;
  switch (DescriptionType_UL) {
  case ZEP_SDP_DESCRIPTION_TYPE_SESSION:
    return &mSessionFields_map;
  case ZEP_SDP_DESCRIPTION_TYPE_TIME:
    return &mTimeDescriptions_vector[DescriptionIndex_UL];
  // Only the media type gets here, since the count check above has already turned unknown types
  // away.
  default:
    return &mMediaDescriptions_vector[DescriptionIndex_UL];
  }
}

// Shares the const lookup; casting the constness away is valid because this overload runs on a
// non-const parser.
CSdpParser::FieldMap *CSdpParser::FindDescription(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL) {
  return const_cast<FieldMap *>(static_cast<const CSdpParser *>(this)->FindDescription(DescriptionType_UL,
                                                                                       DescriptionIndex_UL));
}

// Equal keys keep their insertion order, so FieldIndex_UL counts fields of one type in the order
// they were added. Finding one walks the range, which costs time in proportion to the number of
// such fields.
CSdpParser::FieldMap::iterator CSdpParser::FindOccurrence(FieldMap &Fields, uint32_t FieldType_UL,
                                                          uint32_t FieldIndex_UL) {
  auto Range = Fields.equal_range(FieldType_UL);
  // Past the last occurrence the result is the map's end and not Range.second, which may point at
  // a field of another type; the callers test against end(). With two attributes, index 2 ends
  // here.
  if (FieldIndex_UL >= static_cast<uint64_t>(std::distance(Range.first, Range.second)))
    return Fields.end();
  return std::next(Range.first, FieldIndex_UL);
}

// Neither the field type nor the once flag is checked here; the reader applies those rules before
// it calls. An unknown description type is reported as a bad index, because FindDescription
// returns null for both cases.
CSdpParser::ERROR_CODE CSdpParser::AddField(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL,
                                            uint32_t FieldType_UL, const std::string &Value) {
  FieldMap *pFields = FindDescription(DescriptionType_UL, DescriptionIndex_UL);
  if (!pFields)
    return SDPPARSER_BADDESCRIPTIONINDEX;
  // A multimap insert without hint goes after the equal keys already there.
  pFields->emplace(FieldType_UL, Value);
  return SDPPARSER_NOERROR;
}

CSdpParser::ERROR_CODE CSdpParser::GetField(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL,
                                            uint32_t FieldType_UL, uint32_t FieldIndex_UL,
                                            std::string *pValue) const {
  const FieldMap *pFields = FindDescription(DescriptionType_UL, DescriptionIndex_UL);
  if (!pFields)
    return SDPPARSER_BADDESCRIPTIONINDEX;
  // The const_cast only serves FindOccurrence's signature; the lookup changes nothing in the map.
  auto It = FindOccurrence(const_cast<FieldMap &>(*pFields), FieldType_UL, FieldIndex_UL);
  if (It == pFields->end())
    return SDPPARSER_BADFIELDINDEX;
  // A null pValue turns the call into a test for existence. On an error the caller's string is
  // left as it was.
  if (pValue)
    *pValue = It->second;
  return SDPPARSER_NOERROR;
}

CSdpParser::ERROR_CODE CSdpParser::SetField(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL,
                                            uint32_t FieldType_UL, uint32_t FieldIndex_UL,
                                            const std::string &Value) {
  FieldMap *pFields = FindDescription(DescriptionType_UL, DescriptionIndex_UL);
  if (!pFields)
    return SDPPARSER_BADDESCRIPTIONINDEX;
  auto It = FindOccurrence(*pFields, FieldType_UL, FieldIndex_UL);
  if (It == pFields->end())
    return SDPPARSER_BADFIELDINDEX;
  // Overwriting in place keeps the field's occurrence index; removing and adding it again would
  // put it behind the others of its type.
  It->second = Value;
  return SDPPARSER_NOERROR;
}

CSdpParser::ERROR_CODE CSdpParser::RemoveField(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL,
                                               uint32_t FieldType_UL, uint32_t FieldIndex_UL) {
  FieldMap *pFields = FindDescription(DescriptionType_UL, DescriptionIndex_UL);
  if (!pFields)
    return SDPPARSER_BADDESCRIPTIONINDEX;
  auto It = FindOccurrence(*pFields, FieldType_UL, FieldIndex_UL);
  if (It == pFields->end())
    return SDPPARSER_BADFIELDINDEX;
  // Later occurrences of the same type move down by one, so indices obtained earlier for them no
  // longer fit.
  pFields->erase(It);
  return SDPPARSER_NOERROR;
}

// Gives 0 both for a missing description and for one without such a field.
uint32_t CSdpParser::GetNbFields(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL,
                                 uint32_t FieldType_UL) const {
  const FieldMap *pFields = FindDescription(DescriptionType_UL, DescriptionIndex_UL);
  return pFields ? static_cast<uint32_t>(pFields->count(FieldType_UL)) : 0;
}

// Time descriptions have no attribute field, so they give NOTFOUND, and so does a media index out
// of range, since its count is 0. The index returned fits GetField, SetField and RemoveField with
// the same attribute type until fields are removed.
CSdpParser::ERROR_CODE CSdpParser::GetAttributeFieldByName(uint32_t DescriptionType_UL,
                                                           uint32_t DescriptionIndex_UL, const std::string &Name,
                                                           std::string *pAttribute, uint32_t *pIndex_UL) const {
  uint32_t AttributeType_UL;
  if (DescriptionType_UL == ZEP_SDP_DESCRIPTION_TYPE_SESSION)
    AttributeType_UL = ZEP_SDP_SESSION_FIELD_ATTRIBUTE;
  else if (DescriptionType_UL == ZEP_SDP_DESCRIPTION_TYPE_MEDIA)
    AttributeType_UL = ZEP_SDP_MEDIA_FIELD_ATTRIBUTE;
  else
    return SDPPARSER_NOTFOUND;
  uint32_t Count_UL = GetNbFields(DescriptionType_UL, DescriptionIndex_UL, AttributeType_UL);
  for (uint32_t i = 0; i < Count_UL; ++i) {
    std::string Attribute;
    ERROR_CODE Result_E = GetField(DescriptionType_UL, DescriptionIndex_UL, AttributeType_UL, i, &Attribute);
    if (Result_E != SDPPARSER_NOERROR)
      return Result_E;
    // A match anywhere in the value counts: the name "rtpmap:9" also finds "rtpmap:96 raw/90000".
    // Callers needing an exact name must pass enough of the text to be unambiguous.
    if (Attribute.find(Name) != std::string::npos) {
      if (pAttribute)
        *pAttribute = Attribute;
      if (pIndex_UL)
        *pIndex_UL = i;
      return SDPPARSER_NOERROR;
    }
  }
  return SDPPARSER_NOTFOUND;
}

// The property handlers stay in place, so the emptied parser can be used again at once.
void CSdpParser::Clear() {
  mSessionFields_map.clear();
  mTimeDescriptions_vector.clear();
  mMediaDescriptions_vector.clear();
}

namespace {

ISdpPropertyHandler::ERROR_CODE NotHandled() { return ISdpPropertyHandler::SDPPROPERTY_NOTHANDLED; }

// The default covers "not handled" and also any handler code without a case of its own, so a new
// handler error needs a case here to reach the caller as itself.
CSdpParser::ERROR_CODE SdpPropertyErrorToSdpParserError(uint32_t Error_UL) {
  switch (Error_UL) {
  case ISdpPropertyHandler::SDPPROPERTY_NOERROR:
    return CSdpParser::SDPPARSER_NOERROR;
  case ISdpPropertyHandler::SDPPROPERTY_BADVALUE:
    return CSdpParser::SDPPARSER_BADPROPERTYVALUE;
  case ISdpPropertyHandler::SDPPROPERTY_INVALIDPROPERTY:
    return CSdpParser::SDPPARSER_INVALIDPROPERTY;
  case ISdpPropertyHandler::SDPPROPERTY_NOTFOUND:
    return CSdpParser::SDPPARSER_NOTFOUND;
  default:
    return CSdpParser::SDPPARSER_PROPERTYNOTHANDLED;
  }
}

} // namespace

// If the second handler answers BADVALUE, the third is not asked and the caller gets
// BADPROPERTYVALUE. The starting value makes an empty handler list report an unhandled property.
// As the template body is in this source file, its callers must be here too.
template <typename Op> CSdpParser::ERROR_CODE CSdpParser::Dispatch(Op Operation) {
  ISdpPropertyHandler::ERROR_CODE Result_E = NotHandled();
  // A handler that fails ends the search: only "not mine" passes it on.
  for (const auto &pHandler : mPropertyHandlers_vector) {
    Result_E = Operation(*pHandler);
    if (Result_E != ISdpPropertyHandler::SDPPROPERTY_NOTHANDLED)
      break;
  }
  return SdpPropertyErrorToSdpParserError(Result_E);
}

// The getters are not const because a handler is passed as a non-const reference. Capturing by
// reference is sound, as Dispatch runs the lambda before it returns and does not store it.
CSdpParser::ERROR_CODE CSdpParser::GetSdpProperty(uint32_t Property_UL, uint32_t *pValue_UL) {
  return Dispatch([&](ISdpPropertyHandler &Handler) { return Handler.GetSdpProperty(Property_UL, pValue_UL); });
}

CSdpParser::ERROR_CODE CSdpParser::SetSdpProperty(uint32_t Property_UL, uint32_t Value_UL) {
  return Dispatch([&](ISdpPropertyHandler &Handler) { return Handler.SetSdpProperty(Property_UL, Value_UL); });
}

CSdpParser::ERROR_CODE CSdpParser::GetSdpProperty(uint32_t Property_UL, std::string *pValue) {
  return Dispatch([&](ISdpPropertyHandler &Handler) { return Handler.GetSdpProperty(Property_UL, pValue); });
}

CSdpParser::ERROR_CODE CSdpParser::SetSdpProperty(uint32_t Property_UL, const std::string &Value) {
  return Dispatch([&](ISdpPropertyHandler &Handler) { return Handler.SetSdpProperty(Property_UL, Value); });
}
