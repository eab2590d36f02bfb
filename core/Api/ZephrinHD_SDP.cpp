// Exported SDP calls: a parser handle check, the pointer checks, then the
// parser's own operation. No board is involved.

#include "core/Api/ApiFrame.h"
#include "core/Sdp/SdpParser.h"

#include <cstring>
#include <memory>
#include <string>

// The lines of these calls name their source without its extension.
#undef ZEP_SRCFILE
// Macros expand where they are used, so the ZEP_ERROR and frame lines below see this name. It has
// to come after the includes, and the undef above lets it replace a value a header may have set
// without a redefinition clash.
#define ZEP_SRCFILE "ZephrinHD_SDP"

namespace {

// Shared by CheckParser and the close call, so a bad handle reads the same in the log from either
// place. The texts go through a "%s" format and are never the format string themselves.
const char INVALID_SDP_HANDLE[] = "Invalid SDP parser handle";
const char INVALID_INPUT_POINTER[] = "Invalid input pointer";
// The calls that read exactly Size bytes cannot see where the caller's text
// ends; a size no session description comes near is refused rather than read.
constexpr uint32_t MAX_EXACT_TEXT_SIZE = 1u << 20;

// Folds the parser's codes into the public ones. A bad description index, a bad field index and a
// missing item all become ZEPERR_NOTFOUND, so the return value alone does not tell the caller
// which index was wrong. The field calls print type and index in their error line for that reason.
uint32_t SdpParserErrorToZepError(CSdpParser::ERROR_CODE Error_E) {
  switch (Error_E) {
  case CSdpParser::SDPPARSER_NOERROR:
    return ZEPERR_NOERROR;
  case CSdpParser::SDPPARSER_BADDESCRIPTIONTYPE:
    return ZEPERR_BADARG;
  case CSdpParser::SDPPARSER_BADDESCRIPTIONINDEX:
  case CSdpParser::SDPPARSER_BADFIELDINDEX:
  case CSdpParser::SDPPARSER_NOTFOUND:
    return ZEPERR_NOTFOUND;
  case CSdpParser::SDPPARSER_INVALIDPROPERTY:
    return ZEPERR_INVALIDPROPERTY;
  // A parser code without a case of its own still comes out as a failure. One added to the parser
  // later is never taken for success, but needs a case here to be told apart.
  default:
    return ZEPERR_OPERATIONFAILED;
  }
}

// Turns the caller's opaque handle into a parser, or logs and gives null. Callers test the result
// before looking at their pointers, so a call with both a bad handle and a null pointer answers
// ZEPERR_INVALIDHANDLE. The error line is written here, and callers only set the code.
CSdpParser *CheckParser(void *Handle) {
  CSdpParser *pParser = CSdpParser::ValidateHandle(Handle);
  if (!pParser)
    ZEP_ERROR("%s", INVALID_SDP_HANDLE);
  return pParser;
}

// A text up to its terminating zero, at most Size bytes.
std::string BoundedText(const char *pText_c, uint32_t Size_UL) {
  // The scan stops at Size, so the text needs no terminating zero when Size is its true length.
  // With the bytes "v=0", a zero and two more, Size 6 gives the 3 characters "v=0"; "v=0" without
  // a zero and Size 3 gives the same. pText_c must not be null, which the calls check first.
  return std::string(pText_c, strnlen(pText_c, Size_UL));
}

// The output rule: the text and a zero when they fit the capacity, else the
// length and ZEPERR_BUFFERTOOSMALL with the buffer untouched. *ppRecorded_c
// points at the buffer once it holds a terminated text, for the exit record.
uint32_t CopyOut(const std::string &Text, char *pBuffer_c, uint32_t *pSize_UL, char **ppRecorded_c) {
  // Lengths go back through a 32-bit count, so the string's size is narrowed once here and used
  // for the caller.
  uint32_t Length_UL = static_cast<uint32_t>(Text.size());
  // The comparison is >= because the zero needs a byte of its own. A text of 10 characters is
  // refused at capacity 10 and copied at capacity 11. The length written back leaves the zero out,
  // so a caller that retries must provide one byte more than it was told.
  if (Text.size() >= *pSize_UL) {
    *pSize_UL = Length_UL;
    // *ppRecorded_c is not set on this path, so the exit record does not take the untouched buffer
    // for a text.
    return ZEPERR_BUFFERTOOSMALL;
  }
  // The copy goes by length and not by terminator, so a zero inside the text does not cut it
  // short. The zero that ends the text is written separately below.
  std::memcpy(pBuffer_c, Text.data(), Text.size());
  pBuffer_c[Length_UL] = '\0';
  *pSize_UL = Length_UL;
  *ppRecorded_c = pBuffer_c;
  return ZEPERR_NOERROR;
}

} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_OpenSDPParserHandle(const char *pText, uint32_t Size, void **pSdpHandle) {
  // The frame macros are given this variable by name. It starts as a failure, so a body left
  // before one of its branches assigns a result does not report success.
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_OpenSDPParserHandle, Result_UL, (pText, Size, pSdpHandle), ())
  if (!pSdpHandle || !pText) {
    // Both pointers are checked before a parser is created, and *pSdpHandle is not written on this
    // path.
    ZEP_ERROR("%s", INVALID_INPUT_POINTER);
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    // The unique_ptr owns the parser until parsing has succeeded. When Parse fails, the parser is
    // destroyed at the end of this block and the caller's handle variable keeps its old value.
    auto pParser = std::make_unique<CSdpParser>();
    // Size is only an upper limit here, since the text ends at its first zero. That is why this
    // call has no MAX_EXACT_TEXT_SIZE check while ZEP_SetSDPBuffer has one.
    CSdpParser::ERROR_CODE Parse_E = pParser->Parse(BoundedText(pText, Size));
    Result_UL = SdpParserErrorToZepError(Parse_E);
    if (Parse_E != CSdpParser::SDPPARSER_NOERROR)
      ZEP_ERROR("Invalid buffer to parse");
    else {
      // Listing comes before the handle is written, so the caller never holds the handle of an
      // unlisted parser. release() then ends the unique_ptr's ownership; without it the parser
      // would be deleted on leaving the block while the caller kept its handle. From here on
      // ZEP_CloseSDPParserHandle is the call that deletes it.
      pParser->ListHandle();
      *pSdpHandle = pParser.release()->GetHandle();
    }
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Ends the life of a parser made by ZEP_OpenSDPParserHandle. The deletion is handed to CloseObject
// as a callback instead of being done directly, and the value CloseObject returns is the result of
// the call.
uint32_t ZEP_CloseSDPParserHandle(void *SdpHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_CloseSDPParserHandle, Result_UL, (SdpHandle), ())
  CSdpParser *pParser = CheckParser(SdpHandle);
  if (!pParser) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else {
    // Calls of other threads inside the parser leave before it goes.
    Result_UL = Trelvane::Api::CloseObject(*pParser, SdpHandle, Trelvane::Api::SDP_PARSER_HANDLE, INVALID_SDP_HANDLE,
                                           [&] {
                                             // The callback captures by reference, so it must run
                                             // before CloseObject returns. pParser dangles once
                                             // this line has run, and nothing after the
                                             // CloseObject call may use it.
                                             delete pParser;
                                             // The cast sets the callback's return type to
                                             // uint32_t, whatever type the constant has.
                                             return uint32_t(ZEPERR_NOERROR);
                                           });
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// *pSize is the buffer's capacity on entry and the text's length on return. For a text of 300
// characters, 300 on entry gives ZEPERR_BUFFERTOOSMALL and 300 back, while 301 gives the text, its
// zero and 300 back. To ask for the length alone, pass a real buffer pointer with *pSize 0,
// because a null buffer is refused before the length is read.
uint32_t ZEP_GetSDPBuffer(void *SdpHandle, char *pBuffer, uint32_t *pSize) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // The exit record is given this pointer and not pBuffer. It stays null until CopyOut has stored
  // a terminated text, so a buffer the call did not fill is not recorded as a string.
  char *pRecorded_c = nullptr;
  ZEP_API_FRAME_BEGIN(ZEP_GetSDPBuffer, Result_UL, (SdpHandle, pBuffer, pSize), (pRecorded_c, pSize))
  CSdpParser *pParser = CheckParser(SdpHandle);
  if (!pParser) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (!pBuffer || !pSize) {
    ZEP_ERROR("%s", INVALID_INPUT_POINTER);
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    Result_UL = CopyOut(pParser->GetBuffer(), pBuffer, pSize, &pRecorded_c);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Parses a new text into an existing parser, so the handle stays the same. Unlike the open call it
// takes exactly Size bytes: a zero inside the text does not end it and becomes part of the string
// given to Parse.
uint32_t ZEP_SetSDPBuffer(void *SdpHandle, const char *pText, uint32_t Size) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetSDPBuffer, Result_UL, (SdpHandle, pText, Size), ())
  CSdpParser *pParser = CheckParser(SdpHandle);
  if (!pParser) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (!pText) {
    ZEP_ERROR("%s", INVALID_INPUT_POINTER);
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (Size > MAX_EXACT_TEXT_SIZE) {
    // The limit itself is accepted: 1048576 bytes pass and 1048577 are refused. The check has to
    // come before the string is built, since building it reads all Size bytes.
    ZEP_ERROR("Invalid input size (%u)", Size);
    Result_UL = ZEPERR_BADARG;
  } else {
    // The two-argument string constructor copies Size bytes without looking for a zero, so the
    // caller must own at least that many readable bytes.
    CSdpParser::ERROR_CODE Parse_E = pParser->Parse(std::string(pText, Size));
    Result_UL = SdpParserErrorToZepError(Parse_E);
    if (Parse_E != CSdpParser::SDPPARSER_NOERROR)
      ZEP_ERROR("Invalid buffer to parse");
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Reads a numeric property. The type of pValue picks the parser's numeric overload of
// GetSdpProperty; the string call further down passes a std::string pointer to reach the other
// one.
uint32_t ZEP_GetSDPStreamProperty(void *SdpHandle, uint32_t Property, uint32_t *pValue) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSDPStreamProperty, Result_UL, (SdpHandle, Property, pValue), (pValue))
  CSdpParser *pParser = CheckParser(SdpHandle);
  if (!pParser) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (!pValue) {
    ZEP_ERROR("%s", INVALID_INPUT_POINTER);
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    Result_UL = SdpParserErrorToZepError(pParser->GetSdpProperty(Property, pValue));
    // Testing the converted code is the same as testing the parser's, because SDPPARSER_NOERROR is
    // the only code converted to ZEPERR_NOERROR.
    if (Result_UL != ZEPERR_NOERROR)
      ZEP_ERROR("Cannot get SDP property");
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Value goes to the parser as it is, with no range check at this level. A refusal comes back as a
// parser code and is converted like the others.
uint32_t ZEP_SetSDPStreamProperty(void *SdpHandle, uint32_t Property, uint32_t Value) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetSDPStreamProperty, Result_UL, (SdpHandle, Property, Value), ())
  CSdpParser *pParser = CheckParser(SdpHandle);
  if (!pParser) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else {
    Result_UL = SdpParserErrorToZepError(pParser->SetSdpProperty(Property, Value));
    if (Result_UL != ZEPERR_NOERROR)
      ZEP_ERROR("Cannot set SDP property");
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// The text form of a property read. It differs from ZEP_GetSDPBuffer and ZEP_GetSDPField in one
// way: when the parser reports an error, the buffer is still written with whatever text was
// obtained.
uint32_t ZEP_GetSDPStringStreamProperty(void *SdpHandle, uint32_t Property, char *pBuffer,
                                        uint32_t *pSize) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  char *pRecorded_c = nullptr;
  ZEP_API_FRAME_BEGIN(ZEP_GetSDPStringStreamProperty, Result_UL, (SdpHandle, Property, pBuffer, pSize),
                      (pRecorded_c, pSize))
  CSdpParser *pParser = CheckParser(SdpHandle);
  if (!pParser) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (!pBuffer || !pSize) {
    ZEP_ERROR("%s", INVALID_INPUT_POINTER);
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    std::string Text;
    // The parser's code is kept apart from Result_UL because two failures are handled differently.
    // A parser error leads to the cut copy below, while a buffer too small for a good text is
    // CopyOut's case and leaves the buffer untouched.
    CSdpParser::ERROR_CODE Get_E = pParser->GetSdpProperty(Property, &Text);
    if (Get_E == CSdpParser::SDPPARSER_NOERROR) {
      Result_UL = CopyOut(Text, pBuffer, pSize, &pRecorded_c);
    } else {
      ZEP_ERROR("Cannot get SDP property");
      Result_UL = SdpParserErrorToZepError(Get_E);
      // What was read goes out cut to the buffer; a buffer of no byte has no
      // room even for the zero and is left alone.
      if (*pSize == 0) {
        *pSize = static_cast<uint32_t>(Text.size());
      } else {
        // One byte is kept for the zero. With *pSize 8 and a text of 20 characters, 7 are copied,
        // the zero goes to index 7 and *pSize becomes 7. An empty text gives an empty string and
        // *pSize 0. The zero-capacity branch above must stay first, or *pSize - 1 would wrap to
        // the largest 32-bit value and the cut would no longer limit anything.
        size_t Copied_sz = Text.size() < *pSize - 1 ? Text.size() : *pSize - 1;
        std::memcpy(pBuffer, Text.data(), Copied_sz);
        pBuffer[Copied_sz] = '\0';
        *pSize = static_cast<uint32_t>(Copied_sz);
        // The call failed, yet the buffer holds a terminated text, so it may go into the exit
        // record.
        pRecorded_c = pBuffer;
      }
    }
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Takes exactly Size bytes, as ZEP_SetSDPBuffer does, with the same limit checked before the
// string is built.
uint32_t ZEP_SetSDPStringStreamProperty(void *SdpHandle, uint32_t Property, const char *pText,
                                        uint32_t Size) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetSDPStringStreamProperty, Result_UL, (SdpHandle, Property, pText, Size), ())
  CSdpParser *pParser = CheckParser(SdpHandle);
  if (!pParser) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (!pText) {
    ZEP_ERROR("%s", INVALID_INPUT_POINTER);
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (Size > MAX_EXACT_TEXT_SIZE) {
    ZEP_ERROR("Invalid input size (%u)", Size);
    Result_UL = ZEPERR_BADARG;
  } else {
    // Passing a std::string selects the text overload of SetSdpProperty; a uint32_t would select
    // the numeric one.
    Result_UL = SdpParserErrorToZepError(
        pParser->SetSdpProperty(Property, std::string(pText, Size)));
    if (Result_UL != ZEPERR_NOERROR)
      ZEP_ERROR("Cannot set SDP property");
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Works in two steps: the parser adds a description of the type, then the text goes into it as a
// field of type 0. The new description is taken to be the last of its type, so after a third one
// is added the count is 3 and the index used is 2. The text pointer is checked before the first
// step, so a null text adds no description.
uint32_t ZEP_AddSDPDescription(void *SdpHandle, uint32_t DescriptionType, const char *pText,
                               uint32_t Size) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_AddSDPDescription, Result_UL, (SdpHandle, DescriptionType, pText, Size), ())
  CSdpParser *pParser = CheckParser(SdpHandle);
  const uint32_t Type_UL = DescriptionType;
  if (!pParser) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (!pText) {
    ZEP_ERROR("%s", INVALID_INPUT_POINTER);
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (CSdpParser::ERROR_CODE Add_E = pParser->AddDescription(Type_UL)) {
    // The condition declares the code and tests it in one go, which relies on SDPPARSER_NOERROR
    // being zero. The same form is used by the remove and field calls below.
    ZEP_ERROR("Cannot add SDP description (Description: type=%u)", Type_UL);
    Result_UL = SdpParserErrorToZepError(Add_E);
  } else {
    // The opening line goes in through the public call, with its own record.
    Result_UL = ZEP_AddSDPField(SdpHandle, DescriptionType, pParser->GetNbDescriptions(Type_UL) - 1, 0, pText, Size);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// There is no pointer to check, so type and index go straight to the parser. A bad type comes back
// as ZEPERR_BADARG and a bad index as ZEPERR_NOTFOUND.
uint32_t ZEP_RemoveSDPDescription(void *SdpHandle, uint32_t DescriptionType,
                                  uint32_t DescriptionIndex) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_RemoveSDPDescription, Result_UL, (SdpHandle, DescriptionType, DescriptionIndex), ())
  CSdpParser *pParser = CheckParser(SdpHandle);
  const uint32_t Type_UL = DescriptionType;
  if (!pParser) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (CSdpParser::ERROR_CODE Remove_E = pParser->RemoveDescription(Type_UL, DescriptionIndex)) {
    ZEP_ERROR("Cannot remove SDP description (Description: type=%u, index=%u)", Type_UL, DescriptionIndex);
    Result_UL = SdpParserErrorToZepError(Remove_E);
  } else {
    Result_UL = ZEPERR_NOERROR;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// The parser returns a plain count here and no error code, so once the handle and pCount are
// accepted the call succeeds. On either refusal *pCount is not written.
uint32_t ZEP_GetNbSDPDescriptions(void *SdpHandle, uint32_t DescriptionType, uint32_t *pCount) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetNbSDPDescriptions, Result_UL, (SdpHandle, DescriptionType, pCount), (pCount))
  CSdpParser *pParser = CheckParser(SdpHandle);
  if (!pParser) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (!pCount) {
    ZEP_ERROR("%s", INVALID_INPUT_POINTER);
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    *pCount = pParser->GetNbDescriptions(DescriptionType);
    Result_UL = ZEPERR_NOERROR;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Also serves ZEP_AddSDPDescription, which calls it with field type 0 for the opening line. Size
// is an upper limit: the text ends at its first zero if one comes earlier.
uint32_t ZEP_AddSDPField(void *SdpHandle, uint32_t DescriptionType, uint32_t DescriptionIndex,
                         uint32_t FieldType, const char *pText, uint32_t Size) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_AddSDPField, Result_UL, (SdpHandle, DescriptionType, DescriptionIndex, FieldType, pText, Size),
                      ())
  CSdpParser *pParser = CheckParser(SdpHandle);
  const uint32_t Type_UL = DescriptionType;
  if (!pParser) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (!pText) {
    ZEP_ERROR("%s", INVALID_INPUT_POINTER);
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (CSdpParser::ERROR_CODE Add_E =
                 pParser->AddField(Type_UL, DescriptionIndex, FieldType, BoundedText(pText, Size))) {
    ZEP_ERROR("Cannot add SDP field (Description: type=%u, index=%u / Field: type=%u)", Type_UL, DescriptionIndex,
              FieldType);
    Result_UL = SdpParserErrorToZepError(Add_E);
  } else {
    Result_UL = ZEPERR_NOERROR;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Reads one field, found by description type and index, then field type and index. A failed lookup
// leaves both the buffer and *pSize as they were, unlike ZEP_GetSDPStringStreamProperty.
uint32_t ZEP_GetSDPField(void *SdpHandle, uint32_t DescriptionType, uint32_t DescriptionIndex,
                         uint32_t FieldType, uint32_t FieldIndex, char *pBuffer, uint32_t *pSize) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  char *pRecorded_c = nullptr;
  ZEP_API_FRAME_BEGIN(ZEP_GetSDPField, Result_UL,
                      (SdpHandle, DescriptionType, DescriptionIndex, FieldType, FieldIndex, pBuffer, pSize),
                      (pRecorded_c, pSize))
  CSdpParser *pParser = CheckParser(SdpHandle);
  const uint32_t Type_UL = DescriptionType;
  // Declared ahead of the chain because the lookup in the last condition fills it and the final
  // branch copies it out.
  std::string Value;
  if (!pParser) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (!pBuffer || !pSize) {
    ZEP_ERROR("%s", INVALID_INPUT_POINTER);
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (CSdpParser::ERROR_CODE Get_E =
                 pParser->GetField(Type_UL, DescriptionIndex, FieldType, FieldIndex, &Value)) {
    ZEP_ERROR("Cannot get SDP field (Description: type=%u, index=%u / Field: type=%u, index=%u)", Type_UL,
              DescriptionIndex, FieldType, FieldIndex);
    Result_UL = SdpParserErrorToZepError(Get_E);
  } else {
    Result_UL = CopyOut(Value, pBuffer, pSize, &pRecorded_c);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Replaces the text of a field addressed as in ZEP_GetSDPField. The text is bounded as in
// ZEP_AddSDPField, so both end it at the first zero.
uint32_t ZEP_SetSDPField(void *SdpHandle, uint32_t DescriptionType, uint32_t DescriptionIndex,
                         uint32_t FieldType, uint32_t FieldIndex, const char *pText, uint32_t Size) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetSDPField, Result_UL,
                      (SdpHandle, DescriptionType, DescriptionIndex, FieldType, FieldIndex, pText, Size), ())
  CSdpParser *pParser = CheckParser(SdpHandle);
  const uint32_t Type_UL = DescriptionType;
  if (!pParser) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (!pText) {
    ZEP_ERROR("%s", INVALID_INPUT_POINTER);
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (CSdpParser::ERROR_CODE Set_E =
                 pParser->SetField(Type_UL, DescriptionIndex, FieldType, FieldIndex, BoundedText(pText, Size))) {
    ZEP_ERROR("Cannot set SDP field (Description: type=%u, index=%u / Field: type=%u, index=%u)", Type_UL,
              DescriptionIndex, FieldType, FieldIndex);
    Result_UL = SdpParserErrorToZepError(Set_E);
  } else {
    Result_UL = ZEPERR_NOERROR;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Takes the same four-part address as the get and set calls. A bad description index and a bad
// field index both answer ZEPERR_NOTFOUND, and the error line is where the numbers can be seen.
uint32_t ZEP_RemoveSDPField(void *SdpHandle, uint32_t DescriptionType, uint32_t DescriptionIndex,
                            uint32_t FieldType, uint32_t FieldIndex) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_RemoveSDPField, Result_UL,
                      (SdpHandle, DescriptionType, DescriptionIndex, FieldType, FieldIndex), ())
  CSdpParser *pParser = CheckParser(SdpHandle);
  const uint32_t Type_UL = DescriptionType;
  if (!pParser) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (CSdpParser::ERROR_CODE Remove_E =
                 pParser->RemoveField(Type_UL, DescriptionIndex, FieldType, FieldIndex)) {
    ZEP_ERROR("Cannot remove SDP field (Description: type=%u, index=%u / Field: type=%u, index=%u)", Type_UL,
              DescriptionIndex, FieldType, FieldIndex);
    Result_UL = SdpParserErrorToZepError(Remove_E);
  } else {
    Result_UL = ZEPERR_NOERROR;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// GetNbFields gives a count and no error code, so after the two checks the answer is
// ZEPERR_NOERROR whatever type and index were passed.
uint32_t ZEP_GetNbSDPFields(void *SdpHandle, uint32_t DescriptionType, uint32_t DescriptionIndex,
                            uint32_t FieldType, uint32_t *pCount) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetNbSDPFields, Result_UL, (SdpHandle, DescriptionType, DescriptionIndex, FieldType, pCount),
                      (pCount))
  CSdpParser *pParser = CheckParser(SdpHandle);
  if (!pParser) {
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (!pCount) {
    ZEP_ERROR("%s", INVALID_INPUT_POINTER);
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    *pCount = pParser->GetNbFields(DescriptionType, DescriptionIndex, FieldType);
    Result_UL = ZEPERR_NOERROR;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

ZEP_EXTERN_C_END
