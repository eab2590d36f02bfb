// The SDP text reader and writer of CSdpParser.

#include "core/Sdp/SdpParser.h"

#include "Repository/String/StringHelper.h"

#include <vector>

using StringHelper_NS::WHITESPACES;

namespace {

// RANK_TIME and RANK_MEDIA must equal the ranks of the "t" and "m" rows. The key step must stay
// above the highest rank, now 19, or the lines of neighbouring descriptions would mix.
enum : uint32_t {
  RANK_VERSION = 0,
  RANK_TIME = 9,
  RANK_MEDIA = 14,
  DESCRIPTION_KEY_STEP = 1000,
};

// The first row of a table whose letter is Letter; null when none.
const CSdpParser::FieldDescription *FindLetter(const CSdpParser::FieldTable &Table, const std::string &Letter) {
  for (const auto &Row : Table)
    if (Row.second.Letter == Letter)
      return &Row.second;
  return nullptr;
}

// The non-empty lines of a line map in key order, one LF between two.
std::string JoinLines(const std::multimap<uint32_t, std::string> &Lines) {
  std::string Text;
  for (const auto &Line : Lines) {
    // GetBuffer adds the time and media blocks even when they are empty; skipping them avoids
    // blank lines in the text.
    if (Line.second.empty())
      continue;
    if (!Text.empty())
      Text += '\n';
    Text += Line.second;
  }
  return Text;
}

} // namespace

CSdpParser::ERROR_CODE CSdpParser::Parse(std::string Text) {
  // SplitBuffer adds to whatever the model holds, so without this a second text would fail on its
  // "v" line as repeated.
  Clear();
  return SplitBuffer(std::move(Text));
}

CSdpParser::ERROR_CODE CSdpParser::SplitBuffer(std::string Text) {
  if (StringHelper_NS::Trim(Text, WHITESPACES).empty())
    return SDPPARSER_NOERROR;

  // The rank of the last accepted line. A later line may equal it, which allows repeated
  // attributes, but may not fall below it unless its letter resets it.
  uint32_t Rank_UL = 0;
  bool Media_B = false;
  ERROR_CODE Result_E = SDPPARSER_NOERROR;
  // Each line trimmed at both ends: a CR before its LF goes with the blanks.
  const std::vector<std::string> Lines = StringHelper_NS::Split(Text, "\n");
  for (size_t i = 0; Result_E == SDPPARSER_NOERROR && i < Lines.size(); ++i) {
    const std::string &Line = Lines[i];
    if (Line.empty())
      continue;

    auto KeyValue = StringHelper_NS::DecodeKeyPair(Line, "=");
    const std::string &Letter = KeyValue.first;
    const std::string &Value = KeyValue.second;
    const FieldDescription *pSession = FindLetter(mSessionFieldDescription_map, Letter);
    const FieldDescription *pTime = FindLetter(mTimeFieldDescription_map, Letter);
    const FieldDescription *pMedia = FindLetter(mMediaFieldDescription_map, Letter);

    if (pSession && !Media_B) {
      // The reset makes a second "v" fail as FIELDREPEATED; otherwise its rank 0 would be reported
      // as FIELDORDER.
      if (pSession->FieldValue_UL == ZEP_SDP_SESSION_FIELD_VERSION)
        Rank_UL = RANK_VERSION;
      if (pSession->OrderRank_UL < Rank_UL) {
        Result_E = SDPPARSER_FIELDORDER;
      } else if (pSession->Once_UL && mSessionFields_map.count(pSession->FieldValue_UL) != 0) {
        Result_E = SDPPARSER_FIELDREPEATED;
      } else {
        Result_E = AddField(ZEP_SDP_DESCRIPTION_TYPE_SESSION, 0, pSession->FieldValue_UL, Value);
        Rank_UL = pSession->OrderRank_UL;
      }
    } else if (pTime && !Media_B) {
      bool Opens_B = pTime->FieldValue_UL == ZEP_SDP_TIME_FIELD_TIME_ACTIVE;
      // Lets a "t" follow the "r" lines of the previous time description, whose rank is 10.
      if (Opens_B)
        Rank_UL = RANK_TIME;
      if (pTime->OrderRank_UL < Rank_UL) {
        Result_E = SDPPARSER_FIELDORDER;
      } else {
        if (Opens_B)
          AddDescription(ZEP_SDP_DESCRIPTION_TYPE_TIME);
        // An "r" line before any "t" line has no description to go to.
        uint32_t Last_UL = GetNbDescriptions(ZEP_SDP_DESCRIPTION_TYPE_TIME) - 1;
        // With no time description the index has wrapped to 0xFFFFFFFF, so AddField returns
        // BADDESCRIPTIONINDEX and the text is refused.
        Result_E = AddField(ZEP_SDP_DESCRIPTION_TYPE_TIME, Last_UL, pTime->FieldValue_UL, Value);
        Rank_UL = pTime->OrderRank_UL;
      }
    } else if (!pSession && !pTime && !pMedia) {
      Result_E = SDPPARSER_UNKNOWNFIELD;
    } else if (!pMedia) {
      // A known letter with no place in a media block, such as "t" after the first "m".
      Result_E = SDPPARSER_FIELDORDER;
    } else {
      bool Opens_B = pMedia->FieldValue_UL == ZEP_SDP_MEDIA_FIELD_NAME;
      // Lets an "m" follow the attributes of the previous media block, whose rank is 19.
      if (Opens_B)
        Rank_UL = RANK_MEDIA;
      if (pMedia->OrderRank_UL < Rank_UL) {
        Result_E = SDPPARSER_FIELDORDER;
      } else {
        if (Opens_B) {
          AddDescription(ZEP_SDP_DESCRIPTION_TYPE_MEDIA);
          Media_B = true;
        }
        // Before the first "m" only "m" itself reaches this branch, the other media letters being
        // session letters too, so there is at least one description here.
        uint32_t Last_UL = GetNbDescriptions(ZEP_SDP_DESCRIPTION_TYPE_MEDIA) - 1;
        Result_E = AddField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, Last_UL, pMedia->FieldValue_UL, Value);
        Rank_UL = pMedia->OrderRank_UL;
      }
    }
  }
  if (Result_E != SDPPARSER_NOERROR)
    Clear();
  return Result_E;
}

// Fields with equal keys keep their order in the multimap, so repeated attributes come out as they
// were added.
template <typename Fields>
void CSdpParser::InsertOrderedFields(const Fields &DescriptionFields, std::multimap<uint32_t, std::string> &Lines,
                                     uint32_t BaseKey_UL, const FieldTable &Table) {
  for (const auto &Field : DescriptionFields) {
    FieldDescription Description_X = GetFieldDescriptionFromEnum(Table, Field.first, Field.first);
    // Unsigned and wrapping: a field outside the table lands at base - 1.
    Lines.emplace(BaseKey_UL + Description_X.OrderRank_UL, Description_X.Letter + "=" + Field.second);
  }
}

std::string CSdpParser::GetBuffer() const {
  std::multimap<uint32_t, std::string> Main;
  InsertOrderedFields(mSessionFields_map, Main, 0, mSessionFieldDescription_map);

  // Each description gets its own key range: the second one has base 2000, so its "t" is at 2009
  // and its "r" at 2010, after all lines of the first. The joined block then enters Main as a
  // single entry at the rank of its opening letter.
  std::multimap<uint32_t, std::string> TimeLines;
  for (size_t i = 0; i < mTimeDescriptions_vector.size(); ++i)
    InsertOrderedFields(mTimeDescriptions_vector[i], TimeLines,
                        static_cast<uint32_t>((i + 1) * DESCRIPTION_KEY_STEP), mTimeFieldDescription_map);
  Main.emplace(RANK_TIME, JoinLines(TimeLines));

  // Media lines have a map of their own, so counting the time descriptions into the base shifts
  // the keys without changing their order.
  std::multimap<uint32_t, std::string> MediaLines;
  for (size_t i = 0; i < mMediaDescriptions_vector.size(); ++i)
    InsertOrderedFields(mMediaDescriptions_vector[i], MediaLines,
                        static_cast<uint32_t>((mTimeDescriptions_vector.size() + i) * DESCRIPTION_KEY_STEP),
                        mMediaFieldDescription_map);
  Main.emplace(RANK_MEDIA, JoinLines(MediaLines));

  // JoinLines puts nothing after the last line; this takes off line ends that the last value
  // itself carries.
  return StringHelper_NS::RightTrim(JoinLines(Main), "\r\n");
}
