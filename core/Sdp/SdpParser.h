#pragma once
// One SDP session description held as text fields: exactly one session
// description, any number of time descriptions and any number of media
// descriptions, each a set of fields keyed by field type. The model never
// interprets a value; the reader fills it, the writer renders it, and the
// stream-property handlers edit it through the field operations only.
//
// State: empty after construction and after Clear or a refused text; the
// reader leaves either the whole text or nothing. Not thread-safe: one parser
// is used by one thread at a time; distinct parsers are independent.

#include "ZephrinHD_Enums.h"
#include "core/Api/HandleTag.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ISdpPropertyHandler;

class CSdpParser : public Trelvane::Api::CHandleTag {
public:
  enum ERROR_CODE : uint32_t {
    SDPPARSER_NOERROR = 0,
    SDPPARSER_UNKNOWNFIELD = 1,
    SDPPARSER_FIELDORDER = 2,
    SDPPARSER_FIELDREPEATED = 3,
    SDPPARSER_BADDESCRIPTIONTYPE = 4,
    SDPPARSER_BADDESCRIPTIONINDEX = 5,
    SDPPARSER_BADFIELDINDEX = 6,
    SDPPARSER_PROPERTYNOTHANDLED = 7,
    SDPPARSER_INVALIDPROPERTY = 8,
    SDPPARSER_NOTFOUND = 9,
    SDPPARSER_BADPROPERTYVALUE = 10,
  };

  // One row of a field table: the SDP letter, the field value, whether the
  // field is single (v o s) or opens a description (t m), and its place on
  // the one order scale shared by the three levels.
  struct FieldDescription {
    std::string Letter;
    uint32_t FieldValue_UL;
    uint32_t Once_UL;
    uint32_t OrderRank_UL;
  };
  using FieldTable = std::map<uint32_t, FieldDescription>;

  static const FieldTable mSessionFieldDescription_map;
  static const FieldTable mTimeFieldDescription_map;
  static const FieldTable mMediaFieldDescription_map;

  // The row of a field value, or an empty letter, the replacement value, once
  // 0 and rank 0xFFFFFFFF for a value outside the table.
  static FieldDescription GetFieldDescriptionFromEnum(const FieldTable &Table, uint32_t FieldValue_UL,
                                                      uint32_t Replacement_UL);

  CSdpParser();
  ~CSdpParser() override;

  // The parser behind a handle, or null when the handle is null or its tag is
  // not the parser's.
  static CSdpParser *ValidateHandle(void *Handle);

  uint32_t GetNbDescriptions(uint32_t DescriptionType_UL) const;
  ERROR_CODE AddDescription(uint32_t DescriptionType_UL);
  ERROR_CODE RemoveDescription(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL);

  ERROR_CODE AddField(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL, uint32_t FieldType_UL,
                      const std::string &Value);
  ERROR_CODE GetField(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL, uint32_t FieldType_UL,
                      uint32_t FieldIndex_UL, std::string *pValue) const;
  ERROR_CODE SetField(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL, uint32_t FieldType_UL,
                      uint32_t FieldIndex_UL, const std::string &Value);
  ERROR_CODE RemoveField(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL, uint32_t FieldType_UL,
                         uint32_t FieldIndex_UL);
  uint32_t GetNbFields(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL, uint32_t FieldType_UL) const;

  // The first attribute of the session or a media description that contains
  // Name anywhere (case-sensitive), with its occurrence index (pIndex_UL may
  // be null); SDPPARSER_NOTFOUND when none does.
  ERROR_CODE GetAttributeFieldByName(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL,
                                     const std::string &Name, std::string *pAttribute,
                                     uint32_t *pIndex_UL) const;

  void Clear();

  // Reader: empties the model, then reads Text; a refused text leaves the
  // model empty.
  ERROR_CODE Parse(std::string Text);
  ERROR_CODE SplitBuffer(std::string Text);
  // Writer: the lines in the order of the rank scale, one LF between lines,
  // none after the last.
  std::string GetBuffer() const;

  // Stream properties: the handlers are asked in turn until one takes the
  // property.
  ERROR_CODE GetSdpProperty(uint32_t Property_UL, uint32_t *pValue_UL);
  ERROR_CODE SetSdpProperty(uint32_t Property_UL, uint32_t Value_UL);
  ERROR_CODE GetSdpProperty(uint32_t Property_UL, std::string *pValue);
  ERROR_CODE SetSdpProperty(uint32_t Property_UL, const std::string &Value);

private:
  using FieldMap = std::multimap<uint32_t, std::string>;

  template <typename Fields>
  static void InsertOrderedFields(const Fields &DescriptionFields, std::multimap<uint32_t, std::string> &Lines,
                                  uint32_t BaseKey_UL, const FieldTable &Table);

  // The fields of one description, or null when it does not exist.
  FieldMap *FindDescription(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL);
  const FieldMap *FindDescription(uint32_t DescriptionType_UL, uint32_t DescriptionIndex_UL) const;
  // One occurrence of a field type, or the end of the map when there is none.
  static FieldMap::iterator FindOccurrence(FieldMap &Fields, uint32_t FieldType_UL, uint32_t FieldIndex_UL);

  template <typename Op> ERROR_CODE Dispatch(Op Operation);

  FieldMap mSessionFields_map;
  std::vector<FieldMap> mTimeDescriptions_vector;
  std::vector<FieldMap> mMediaDescriptions_vector;
  std::vector<std::unique_ptr<ISdpPropertyHandler>> mPropertyHandlers_vector;
};
