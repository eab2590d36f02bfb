// The SDP description model, its reader and its writer.

#include "core/Sdp/SdpParser.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

// Exercises the SDP model through direct calls, the reader through Parse and the writer through
// GetBuffer. A field is addressed by description type, description index, field type and
// occurrence among the fields of that type, and the model tests check how those numbers behave as
// things are added and removed. The reader tests compare the model's written text with an expected
// one, so they depend on the writer as well. Each test builds its own parsers and leaves none
// behind for the next.
constexpr uint32_t SESSION = ZEP_SDP_DESCRIPTION_TYPE_SESSION;
constexpr uint32_t TIME = ZEP_SDP_DESCRIPTION_TYPE_TIME;
constexpr uint32_t MEDIA = ZEP_SDP_DESCRIPTION_TYPE_MEDIA;
using P = CSdpParser;

std::string Field(const CSdpParser &Parser, uint32_t Type_UL, uint32_t Index_UL, uint32_t Field_UL,
                  uint32_t Occurrence_UL) {
  std::string Value = "<none>";
  Parser.GetField(Type_UL, Index_UL, Field_UL, Occurrence_UL, &Value);
  return Value;
}

// Covers what each description type allows. The session is there from construction, while time and
// media descriptions exist only after AddDescription.
TEST(SdpModel, DescriptionsExistAndMoveAsTheirTypeAllows) {
  CSdpParser Parser;
  EXPECT_EQ(Parser.GetNbDescriptions(SESSION), 1u);
  EXPECT_EQ(Parser.GetNbDescriptions(TIME), 0u);
  EXPECT_EQ(Parser.GetNbDescriptions(MEDIA), 0u);
  EXPECT_EQ(Parser.GetNbFields(SESSION, 0, ZEP_SDP_SESSION_FIELD_VERSION), 0u);
  // A count of an absent field is plainly 0, but reading one is an error. The output pointer may
  // be null here because there is no value to deliver.
  EXPECT_EQ(Parser.GetField(SESSION, 0, ZEP_SDP_SESSION_FIELD_VERSION, 0, nullptr), P::SDPPARSER_BADFIELDINDEX);

  // The session is always index 0 and can neither be added nor removed.
  EXPECT_EQ(Parser.AddField(SESSION, 1, ZEP_SDP_SESSION_FIELD_NAME, "x"), P::SDPPARSER_BADDESCRIPTIONINDEX);
  EXPECT_EQ(Parser.AddDescription(SESSION), P::SDPPARSER_BADDESCRIPTIONTYPE);
  // Index 0 is a valid session index, so the answer shows that the type is what gets refused.
  EXPECT_EQ(Parser.RemoveDescription(SESSION, 0), P::SDPPARSER_BADDESCRIPTIONTYPE);

  // A type outside the enumeration has no description at all.
  EXPECT_EQ(Parser.GetNbDescriptions(3), 0u);
  EXPECT_EQ(Parser.GetNbFields(3, 0, 0), 0u);
  // For an unknown type the field calls answer with a bad index, and the calls that add or remove
  // descriptions with a bad type. Callers that tell the codes apart rely on this split.
  EXPECT_EQ(Parser.AddField(3, 0, 0, "x"), P::SDPPARSER_BADDESCRIPTIONINDEX);
  EXPECT_EQ(Parser.GetField(3, 0, 0, 0, nullptr), P::SDPPARSER_BADDESCRIPTIONINDEX);
  EXPECT_EQ(Parser.SetField(3, 0, 0, 0, "x"), P::SDPPARSER_BADDESCRIPTIONINDEX);
  EXPECT_EQ(Parser.RemoveField(3, 0, 0, 0), P::SDPPARSER_BADDESCRIPTIONINDEX);
  EXPECT_EQ(Parser.AddDescription(3), P::SDPPARSER_BADDESCRIPTIONTYPE);
  EXPECT_EQ(Parser.RemoveDescription(3, 0), P::SDPPARSER_BADDESCRIPTIONTYPE);

  // Removing media 0 moves media 1 down with all its fields.
  ASSERT_EQ(Parser.AddDescription(MEDIA), P::SDPPARSER_NOERROR);
  ASSERT_EQ(Parser.AddDescription(MEDIA), P::SDPPARSER_NOERROR);
  Parser.AddField(MEDIA, 0, ZEP_SDP_MEDIA_FIELD_NAME, "video 5000 RTP/AVP 96");
  Parser.AddField(MEDIA, 1, ZEP_SDP_MEDIA_FIELD_NAME, "audio 5002 RTP/AVP 97");
  Parser.AddField(MEDIA, 1, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE, "ptime:1");
  // Indices are positions, not lasting identities: after this call the audio media, added as 1,
  // answers to 0, and an index kept from before is stale.
  EXPECT_EQ(Parser.RemoveDescription(MEDIA, 0), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Parser.GetNbDescriptions(MEDIA), 1u);
  EXPECT_EQ(Field(Parser, MEDIA, 0, ZEP_SDP_MEDIA_FIELD_NAME, 0), "audio 5002 RTP/AVP 97");
  EXPECT_EQ(Field(Parser, MEDIA, 0, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE, 0), "ptime:1");
  // Index 1 was valid before the removal and is now one past the end.
  EXPECT_EQ(Parser.RemoveDescription(MEDIA, 1), P::SDPPARSER_BADDESCRIPTIONINDEX);
}

// Attributes and connection lines are added alternately, so that an occurrence number differs from
// the position of adding: "mid:1" is the fifth field added but attribute occurrence 2.
TEST(SdpModel, OccurrencesKeepTheirOrderPerFieldType) {
  CSdpParser Parser;
  Parser.AddDescription(MEDIA);
  Parser.AddField(MEDIA, 0, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE, "rtpmap:96 raw/90000");
  Parser.AddField(MEDIA, 0, ZEP_SDP_MEDIA_FIELD_CONNECTION_INFORMATION, "IN IP4 239.0.0.1/32");
  Parser.AddField(MEDIA, 0, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE, "fmtp:96 width=1920");
  Parser.AddField(MEDIA, 0, ZEP_SDP_MEDIA_FIELD_CONNECTION_INFORMATION, "IN IP4 239.0.1.1/32");
  Parser.AddField(MEDIA, 0, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE, "mid:1");
  EXPECT_EQ(Field(Parser, MEDIA, 0, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE, 2), "mid:1");

  // Containment search from the first attribute: "96" is in the rtpmap.
  std::string Found;
  // Starts at a value no search here can return, so an index left unwritten would fail the checks
  // below.
  uint32_t Index_UL = 99;
  EXPECT_EQ(Parser.GetAttributeFieldByName(MEDIA, 0, "fmtp", &Found, &Index_UL), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Index_UL, 1u);
  EXPECT_EQ(Found, "fmtp:96 width=1920");
  // Both attribute 0 and attribute 1 contain "96"; the first match wins, so the index is 0 and not
  // 1.
  EXPECT_EQ(Parser.GetAttributeFieldByName(MEDIA, 0, "96", &Found, &Index_UL), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Index_UL, 0u);
  // The search respects case, and the index pointer may be null when the caller does not want it.
  EXPECT_EQ(Parser.GetAttributeFieldByName(MEDIA, 0, "Fmtp", &Found, nullptr), P::SDPPARSER_NOTFOUND);
  // A description that does not exist gives the same answer as a missing attribute, unlike the bad
  // index reported by the other field calls.
  EXPECT_EQ(Parser.GetAttributeFieldByName(MEDIA, 5, "fmtp", &Found, nullptr), P::SDPPARSER_NOTFOUND);
  Parser.AddDescription(TIME);
  Parser.AddField(TIME, 0, ZEP_SDP_TIME_FIELD_TIME_ACTIVE, "fmtp");
  // The time field holds exactly the text sought, yet it is not found: only attribute fields are
  // searched, and a time description offers none.
  EXPECT_EQ(Parser.GetAttributeFieldByName(TIME, 0, "fmtp", &Found, nullptr), P::SDPPARSER_NOTFOUND);

  // Set and remove touch one occurrence of one type only.
  EXPECT_EQ(Parser.SetField(MEDIA, 0, ZEP_SDP_MEDIA_FIELD_CONNECTION_INFORMATION, 0, "IN IP4 10.0.0.1"),
            P::SDPPARSER_NOERROR);
  EXPECT_EQ(Field(Parser, MEDIA, 0, ZEP_SDP_MEDIA_FIELD_CONNECTION_INFORMATION, 1), "IN IP4 239.0.1.1/32");
  EXPECT_EQ(Parser.RemoveField(MEDIA, 0, ZEP_SDP_MEDIA_FIELD_CONNECTION_INFORMATION, 0), P::SDPPARSER_NOERROR);
  // The later occurrence moves down to 0, as descriptions do, so a loop that removes fields by
  // rising occurrence would skip some.
  EXPECT_EQ(Field(Parser, MEDIA, 0, ZEP_SDP_MEDIA_FIELD_CONNECTION_INFORMATION, 0), "IN IP4 239.0.1.1/32");
  EXPECT_EQ(Parser.GetNbFields(MEDIA, 0, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE), 3u);
  EXPECT_EQ(Parser.RemoveField(MEDIA, 0, ZEP_SDP_MEDIA_FIELD_CONNECTION_INFORMATION, 1), P::SDPPARSER_BADFIELDINDEX);

  // A type outside the session enumeration is stored and counted as given.
  EXPECT_EQ(Parser.AddField(SESSION, 0, 12, "odd"), P::SDPPARSER_NOERROR);
  EXPECT_EQ(Parser.GetNbFields(SESSION, 0, 12), 1u);
}

// Uses placement new so that the storage outlives the object: the same address can then be checked
// before listing, while listed and after destruction without touching freed memory.
TEST(SdpModel, DestroyedParserIsNoLongerAHandle) {
  alignas(CSdpParser) unsigned char pStorage_UC[sizeof(CSdpParser)];
  CSdpParser *pParser = new (pStorage_UC) CSdpParser;
  // A handle only once the call that made it has listed it.
  EXPECT_EQ(CSdpParser::ValidateHandle(pStorage_UC), nullptr);
  pParser->ListHandle();
  EXPECT_EQ(CSdpParser::ValidateHandle(pStorage_UC), pParser);
  // Placement new has no matching delete, so the destructor is called by hand, exactly once. It
  // must take the object off the handle list, or the address would still pass as a parser.
  pParser->~CSdpParser();
  EXPECT_EQ(CSdpParser::ValidateHandle(pStorage_UC), nullptr);
  EXPECT_EQ(CSdpParser::ValidateHandle(nullptr), nullptr);
}

// One text for Parse with its expected outcome. Written stays empty for a refused text, because a
// failed read must leave an empty model.
struct ReadCase {
  const char *pName_c;
  std::string Text;
  CSdpParser::ERROR_CODE Result_E;
  std::string Written; // the writer's text after a successful read
};

TEST(SdpReader, ResultsAndNormalisedText) {
  // Blanks around the letter and the value go, and only the first = separates them, so "a =
  // fmtp:96 PAR=1:1; width=1920" keeps its inner = signs. A time line may follow a session
  // attribute and is written back ahead of it, whereas a session connection line after a time line
  // is refused.
  const ReadCase Cases[] = {
      {"crlf", "v=0\r\no=- 1 1 IN IP4 10.1.1.1\r\ns=cam\r\nt=0 0\r\n", P::SDPPARSER_NOERROR,
       "v=0\no=- 1 1 IN IP4 10.1.1.1\ns=cam\nt=0 0"},
      {"empty", "", P::SDPPARSER_NOERROR, ""},
      {"blank lines", "\n \r\n\t\n\n", P::SDPPARSER_NOERROR, ""},
      {"blanks and inner =", "  v = 0  \n\n\t a =  fmtp:96 PAR=1:1; width=1920  \r\n", P::SDPPARSER_NOERROR,
       "v=0\na=fmtp:96 PAR=1:1; width=1920"},
      {"no final line end", "v=0\ns=x", P::SDPPARSER_NOERROR, "v=0\ns=x"},
      {"empty value", "v=\ns=", P::SDPPARSER_NOERROR, "v=\ns="},
      {"upper case", "v=0\nV=0", P::SDPPARSER_UNKNOWNFIELD, ""},
      {"unknown letter", "v=0\nx=1", P::SDPPARSER_UNKNOWNFIELD, ""},
      {"two letters", "v=0\nab=1", P::SDPPARSER_UNKNOWNFIELD, ""},
      {"starts with =", "v=0\n=0", P::SDPPARSER_UNKNOWNFIELD, ""},
      {"no =", "v=0\ns=x\nt 0 0", P::SDPPARSER_UNKNOWNFIELD, ""},
      {"second v", "v=0\no=- 1 1 IN IP4 1.1.1.1\ns=x\nv=0", P::SDPPARSER_FIELDREPEATED, ""},
      {"o after s", "v=0\ns=x\no=- 1 1 IN IP4 1.1.1.1", P::SDPPARSER_FIELDORDER, ""},
      {"session c after t", "v=0\nt=0 0\nc=IN IP4 1.1.1.1", P::SDPPARSER_FIELDORDER, ""},
      {"r before t", "v=0\nr=7d 1h 0 25h", P::SDPPARSER_BADDESCRIPTIONINDEX, ""},
      {"t after session a", "v=0\na=recvonly\nt=0 0\nr=7d 1h 0 25h", P::SDPPARSER_NOERROR,
       "v=0\nt=0 0\nr=7d 1h 0 25h\na=recvonly"},
      {"t after m", "m=video 5000 RTP/AVP 96\na=x\nt=0 0", P::SDPPARSER_FIELDORDER, ""},
      {"s after m", "v=0\nm=video 5000 RTP/AVP 96\ns=x", P::SDPPARSER_FIELDORDER, ""},
      {"i after media a", "m=video 5000 RTP/AVP 96\na=x\ni=y", P::SDPPARSER_FIELDORDER, ""},
      {"m reopens", "m=video 5000 RTP/AVP 96\na=x\nm=audio 5002 RTP/AVP 97\ni=y", P::SDPPARSER_NOERROR,
       "m=video 5000 RTP/AVP 96\na=x\nm=audio 5002 RTP/AVP 97\ni=y"},
      {"v resets the order", "a=x\nv=0\nc=IN IP4 1.1.1.1", P::SDPPARSER_NOERROR, "v=0\nc=IN IP4 1.1.1.1\na=x"},
  };
  for (const ReadCase &Case : Cases) {
    SCOPED_TRACE(Case.pName_c);
    CSdpParser Parser;
    // Earlier content is replaced, and a refused text leaves nothing.
    ASSERT_EQ(Parser.Parse("v=9\nt=1 2\nm=video 1 RTP/AVP 96"), P::SDPPARSER_NOERROR);
    EXPECT_EQ(Parser.Parse(Case.Text), Case.Result_E);
    EXPECT_EQ(Parser.GetBuffer(), Case.Written);
    if (Case.Result_E != P::SDPPARSER_NOERROR) {
      // Empty text alone would not prove an empty model, since a description without fields writes
      // nothing. The counts catch a time or media description left over from the earlier read.
      EXPECT_EQ(Parser.GetNbFields(SESSION, 0, ZEP_SDP_SESSION_FIELD_VERSION), 0u);
      EXPECT_EQ(Parser.GetNbDescriptions(TIME), 0u);
      EXPECT_EQ(Parser.GetNbDescriptions(MEDIA), 0u);
    } else {
      // Reading the written text back gives the same text.
      CSdpParser Again;
      ASSERT_EQ(Again.Parse(Parser.GetBuffer()), P::SDPPARSER_NOERROR);
      EXPECT_EQ(Again.GetBuffer(), Case.Written);
    }
  }
}

// The letter i is used at session and media level, and the description opened last decides where
// it lands. Each t or m line opens a new description that takes the lines after it.
TEST(SdpReader, LinesLandInTheirDescriptions) {
  CSdpParser Parser;
  ASSERT_EQ(Parser.Parse("v=0\ns=x\ni=session info\nt=0 0\nt=10 20\nr=1 2 3\n"
                         "m=video 5000 RTP/AVP 96\ni=video info\nc=IN IP4 239.0.0.1/32\n"
                         "m=audio 5002 RTP/AVP 97\na=ptime:1"),
            P::SDPPARSER_NOERROR);
  EXPECT_EQ(Field(Parser, SESSION, 0, ZEP_SDP_SESSION_FIELD_INFORMATION, 0), "session info");
  EXPECT_EQ(Parser.GetNbDescriptions(TIME), 2u);
  EXPECT_EQ(Field(Parser, TIME, 1, ZEP_SDP_TIME_FIELD_REPEAT_TIME, 0), "1 2 3");
  // The r line follows the second t line, so it belongs to time 1 and time 0 has none.
  EXPECT_EQ(Parser.GetNbFields(TIME, 0, ZEP_SDP_TIME_FIELD_REPEAT_TIME), 0u);
  EXPECT_EQ(Field(Parser, MEDIA, 0, ZEP_SDP_MEDIA_FIELD_INFORMATION, 0), "video info");
  EXPECT_EQ(Field(Parser, MEDIA, 1, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE, 0), "ptime:1");
  // The only attribute comes after an m line and must not leak into the session.
  EXPECT_EQ(Parser.GetNbFields(SESSION, 0, ZEP_SDP_SESSION_FIELD_ATTRIBUTE), 0u);
}

// Fields are added nearly in reverse to show that the writer sorts by field type and keeps the
// order of adding only within one type: "recvonly" stays ahead of "group:DUP a b".
TEST(SdpWriter, RankOrderWhateverTheOrderOfAdding) {
  CSdpParser Parser;
  Parser.AddField(SESSION, 0, ZEP_SDP_SESSION_FIELD_ATTRIBUTE, "recvonly");
  Parser.AddField(SESSION, 0, ZEP_SDP_SESSION_FIELD_ATTRIBUTE, "group:DUP a b");
  // The time zone is a session field but is written after the time descriptions, so the writer has
  // to interleave the two levels instead of finishing the session first.
  Parser.AddField(SESSION, 0, ZEP_SDP_SESSION_FIELD_TIME_ZONE, "0 0");
  Parser.AddField(SESSION, 0, ZEP_SDP_SESSION_FIELD_CONNECTION_INFORMATION, "IN IP4 239.0.0.1/32");
  Parser.AddField(SESSION, 0, ZEP_SDP_SESSION_FIELD_NAME, "x");
  Parser.AddField(SESSION, 0, ZEP_SDP_SESSION_FIELD_VERSION, "0");
  // This type has no letter, so its line begins with a bare = and comes last, even after the
  // media.
  Parser.AddField(SESSION, 0, 12, "outside");
  Parser.AddDescription(MEDIA);
  Parser.AddField(MEDIA, 0, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE, "mid:a");
  Parser.AddField(MEDIA, 0, ZEP_SDP_MEDIA_FIELD_NAME, "video 5000 RTP/AVP 96");
  Parser.AddDescription(TIME);
  Parser.AddField(TIME, 0, ZEP_SDP_TIME_FIELD_REPEAT_TIME, "1 2 3");
  Parser.AddField(TIME, 0, ZEP_SDP_TIME_FIELD_TIME_ACTIVE, "0 0");
  Parser.AddDescription(TIME); // no field: writes nothing
  Parser.AddDescription(MEDIA);
  Parser.AddField(MEDIA, 1, ZEP_SDP_MEDIA_FIELD_NAME, "audio 5002 RTP/AVP 97");
  // An inner line end is written as it is.
  Parser.AddField(MEDIA, 1, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE, "x\ny");
  EXPECT_EQ(Parser.GetBuffer(), "v=0\ns=x\nc=IN IP4 239.0.0.1/32\nt=0 0\nr=1 2 3\nz=0 0\na=recvonly\n"
                                "a=group:DUP a b\nm=video 5000 RTP/AVP 96\na=mid:a\nm=audio 5002 RTP/AVP 97\n"
                                "a=x\ny\n=outside");
  // A line without letter does not read back.
  CSdpParser Again;
  // Two lines would each be refused with this code: the lone "y", which has no =, and "=outside",
  // which has no letter. Text with inner line ends or odd field types therefore does not survive a
  // round trip.
  EXPECT_EQ(Again.Parse(Parser.GetBuffer()), P::SDPPARSER_UNKNOWNFIELD);

  // Line ends at the very end of the text go.
  CSdpParser Last;
  Last.AddField(SESSION, 0, ZEP_SDP_SESSION_FIELD_VERSION, "0");
  // The same kind of line end that stayed inside the text above is dropped here, because this
  // attribute is the last thing written.
  Last.AddField(SESSION, 0, ZEP_SDP_SESSION_FIELD_ATTRIBUTE, "x\r\n\n");
  EXPECT_EQ(Last.GetBuffer(), "v=0\na=x");
}

} // namespace
