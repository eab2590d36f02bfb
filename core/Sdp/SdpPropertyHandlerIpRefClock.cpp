// The reference clock of the media descriptions: a ts-refclk attribute naming
// a PTP grandmaster and domain, a traceable PTP clock, or a local MAC clock.
// Readers take every media description in turn (the last readable one wins);
// writers put the same clock into every media description.

#include "core/Sdp/SdpPropertyHandlerIp.h"

#include "core/Sdp/SdpParser.h"
#include "Repository/String/StringHelper.h"

#include <algorithm>

namespace {

// Reads and writes the reference clock of the media descriptions through mSdpParser_O, which holds
// all the state; nothing is cached here. Getters fetch the ts-refclk attribute of each
// description, cut its value into groups and hand back the high and low part of the identity as
// separate texts. Setters first make sure that a media description exists, then add, replace or
// edit one attribute in each. The PTP and MAC setters share WriteRefClock and differ in the full
// text they build and in the lambda that patches an existing clock.
const char REFCLK[] = "ts-refclk";
const char REFCLK_PTP[] = "ts-refclk:ptp";
const char REFCLK_LOCALMAC[] = "ts-refclk:localmac";
// The complete attribute text as written to a description, whereas TRACEABLE is just the word
// compared with the clock part when reading.
const char PTP_TRACEABLE[] = "ts-refclk:ptp=IEEE1588-2008:traceable";
const char TRACEABLE[] = "traceable";

// Used both as buffer size and as the least number of groups wanted, so DecodeHexString accepts
// exactly 8 groups for a PTP identity and exactly 6 for a MAC.
enum : uint32_t { PTP_IDENTITY_BYTES = 8, MAC_BYTES = 6 };

// The value of an attribute: the text after its first "=", trimmed.
std::string AttributeValue(const std::string &Attribute) {
  return StringHelper_NS::GetNthSubString(1, Attribute, "=");
}

// Groups of a new half replace groups First_UL and up, as far as Limit_UL.
void ReplaceGroups(std::vector<std::string> &Groups, const std::string *pHalf, uint32_t First_UL,
                   uint32_t Limit_UL) {
  // A null half was not given by the caller, so its groups stay as they are.
  if (!pHalf)
    return;
  std::vector<std::string> NewGroups = StringHelper_NS::Split(*pHalf, "-");
  // The caller picks Limit_UL so that First_UL + Limit_UL stays within Groups; this function does
  // not check it. A half with fewer groups than the limit replaces just its own number, and
  // surplus groups are ignored.
  uint32_t Count_UL = std::min(static_cast<uint32_t>(NewGroups.size()), Limit_UL);
  for (uint32_t j = 0; j < Count_UL; ++j)
    Groups[First_UL + j] = NewGroups[j];
}

// Groups joined by "-", leading empty groups dropped.
std::string JoinGroups(const std::vector<std::string> &Groups) {
  std::string Joined;
  for (const std::string &Group : Groups) {
    // The dash goes in only once some text stands, which is what drops the leading empty groups.
    // Later empty groups keep their dash: "", "", "a", "", "b" gives "a--b".
    if (!Joined.empty())
      Joined += '-';
    Joined += Group;
  }
  return Joined;
}

} // namespace

// A description is created only when the count is 0; false means that creating it failed. Setters
// must call this before they read the count, which may go from 0 to 1 here.
bool CSdpPropertyHandler_IP::EnsureMediaDescription() {
  return mSdpParser_O.GetNbDescriptions(ZEP_SDP_DESCRIPTION_TYPE_MEDIA) != 0 ||
         CreateMediaDescription(std::string(), nullptr);
}

// The outputs are written description by description, so a later one overwrites an earlier one.
// SDPPROPERTY_NOERROR says only that no traceable clock was met: an output for which nothing
// readable was found keeps the value the caller gave it.
CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::GetPtpInformation(std::string *pMsb, std::string *pLsb,
                                                                            std::string *pDomain) {
  if (!pMsb && !pLsb && !pDomain)
    return SDPPROPERTY_BADVALUE;
  uint32_t Count_UL = mSdpParser_O.GetNbDescriptions(ZEP_SDP_DESCRIPTION_TYPE_MEDIA);
  if (Count_UL == 0)
    return SDPPROPERTY_NOTFOUND;
  for (uint32_t i = 0; i < Count_UL; ++i) {
    std::string Attribute;
    if (mSdpParser_O.GetAttributeFieldByName(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, i, REFCLK_PTP, &Attribute, nullptr) !=
        CSdpParser::SDPPARSER_NOERROR)
      continue;
    // "ts-refclk:ptp=IEEE1588-2008:01-02-03-04-05-06-07-08:5" gives the pieces "IEEE1588-2008",
    // "01-02-03-04-05-06-07-08" and "5".
    std::vector<std::string> Pieces = StringHelper_NS::Split(AttributeValue(Attribute), ":");
    // No clock part: nothing to read here.
    if (Pieces.size() < 2)
      continue;
    // A traceable clock names no grandmaster, so there is no identity to return and the search
    // ends here, even if an earlier description has already filled the outputs.
    if (Pieces[1] == TRACEABLE)
      return SDPPROPERTY_BADVALUE;
    if (pMsb || pLsb) {
      uint8_t pIdentity_UC[PTP_IDENTITY_BYTES] = {};
      uint32_t Groups_UL = PTP_IDENTITY_BYTES;
      DecodeHexString(Pieces[1], pIdentity_UC, PTP_IDENTITY_BYTES, &Groups_UL, "-");
      // An identity that cannot be decoded skips the whole description, its domain included. When
      // only the domain is asked for, the identity is not decoded and cannot get in the way.
      if (Groups_UL == 0)
        continue;
      // The last group sits in byte 0, so bytes 7 to 4 are the first four groups.
      // "01-02-03-04-05-06-07-08" gives "01-02-03-04" here and "05-06-07-08" for the low half.
      if (pMsb)
        *pMsb = GetHexString(pIdentity_UC + 4, 4, "-");
      if (pLsb)
        *pLsb = GetHexString(pIdentity_UC, 4, "-");
    }
    // The domain is optional in the text; without a third piece the output stays untouched.
    if (pDomain && Pieces.size() >= 3)
      *pDomain = Pieces[2];
  }
  return SDPPROPERTY_NOERROR;
}

// One traceable clock in any media description is enough for 1, and later descriptions do not
// reset it. pTraceable_i is left unwritten when there is no media description.
CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::GetPtpIsTraceable(int *pTraceable_i) {
  uint32_t Count_UL = mSdpParser_O.GetNbDescriptions(ZEP_SDP_DESCRIPTION_TYPE_MEDIA);
  if (Count_UL == 0)
    return SDPPROPERTY_NOTFOUND;
  *pTraceable_i = 0;
  for (uint32_t i = 0; i < Count_UL; ++i) {
    std::string Attribute;
    if (mSdpParser_O.GetAttributeFieldByName(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, i, REFCLK_PTP, &Attribute, nullptr) ==
            CSdpParser::SDPPARSER_NOERROR &&
        StringHelper_NS::GetNthSubString(1, AttributeValue(Attribute), ":") == TRACEABLE)
      *pTraceable_i = 1;
  }
  return SDPPROPERTY_NOERROR;
}

// Nonzero leaves each description with the traceable clock, whatever reference clock it had. Zero
// removes a traceable clock but keeps a PTP clock that names a grandmaster. A text without media
// descriptions gains one even for zero, and a failure midway leaves the earlier descriptions
// changed.
CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::SetPtpIsTraceable(int Traceable_i) {
  if (!EnsureMediaDescription())
    return SDPPROPERTY_BADVALUE;
  uint32_t Count_UL = mSdpParser_O.GetNbDescriptions(ZEP_SDP_DESCRIPTION_TYPE_MEDIA);
  for (uint32_t i = 0; i < Count_UL; ++i) {
    std::string Ptp, Any;
    uint32_t PtpIndex_UL = 0, AnyIndex_UL = 0;
    // Two lookups are needed because a PTP clock and another kind are treated differently; each
    // keeps its own index, so that the right attribute is replaced or removed.
    bool HasPtp_B = mSdpParser_O.GetAttributeFieldByName(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, i, REFCLK_PTP, &Ptp,
                                                         &PtpIndex_UL) == CSdpParser::SDPPARSER_NOERROR;
    bool HasAny_B = mSdpParser_O.GetAttributeFieldByName(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, i, REFCLK, &Any,
                                                         &AnyIndex_UL) == CSdpParser::SDPPARSER_NOERROR;
    CSdpParser::ERROR_CODE Result_E = CSdpParser::SDPPARSER_NOERROR;
    if (HasPtp_B) {
      if (Traceable_i)
        Result_E = mSdpParser_O.SetField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, i, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE,
                                         PtpIndex_UL, PTP_TRACEABLE);
      else if (StringHelper_NS::GetNthSubString(1, AttributeValue(Ptp), ":") == TRACEABLE)
        Result_E = mSdpParser_O.RemoveField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, i, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE,
                                            PtpIndex_UL);
    } else if (HasAny_B) {
      // No PTP clock but some other reference clock: it is overwritten for nonzero and removed for
      // zero.
      Result_E = Traceable_i ? mSdpParser_O.SetField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, i,
                                                     ZEP_SDP_MEDIA_FIELD_ATTRIBUTE, AnyIndex_UL, PTP_TRACEABLE)
                             : mSdpParser_O.RemoveField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, i,
                                                        ZEP_SDP_MEDIA_FIELD_ATTRIBUTE, AnyIndex_UL);
    } else if (Traceable_i) {
      Result_E = mSdpParser_O.AddField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, i, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE,
                                       PTP_TRACEABLE);
    }
    if (Result_E != CSdpParser::SDPPARSER_NOERROR)
      return SDPPROPERTY_BADVALUE;
  }
  return SDPPROPERTY_NOERROR;
}

// The template body can stay in this source file because both callers are below it. The first
// failing parser call ends the loop, and descriptions already written keep their new clock.
template <typename Patch>
CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::WriteRefClock(const std::string &Full,
                                                                        const char *pOtherKind_c, Patch Edit) {
  if (!EnsureMediaDescription())
    return SDPPROPERTY_BADVALUE;
  uint32_t Count_UL = mSdpParser_O.GetNbDescriptions(ZEP_SDP_DESCRIPTION_TYPE_MEDIA);
  for (uint32_t i = 0; i < Count_UL; ++i) {
    std::string Attribute;
    uint32_t Index_UL = 0;
    CSdpParser::ERROR_CODE Result_E;
    if (mSdpParser_O.GetAttributeFieldByName(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, i, REFCLK, &Attribute, &Index_UL) !=
        CSdpParser::SDPPARSER_NOERROR) {
      Result_E = mSdpParser_O.AddField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, i, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE, Full);
    } else if (mSdpParser_O.GetAttributeFieldByName(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, i, pOtherKind_c, &Attribute,
                                                    &Index_UL) == CSdpParser::SDPPARSER_NOERROR) {
      // A clock of the other kind shares no groups with the new one, so the whole text is
      // replaced. Parts the caller did not give are then the placeholders in Full.
      Result_E =
          mSdpParser_O.SetField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, i, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE, Index_UL, Full);
    } else {
      // Attribute and Index_UL come from the first lookup here, so this branch depends on the
      // failed second lookup leaving both alone.
      Edit(Attribute);
      Result_E = mSdpParser_O.SetField(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, i, ZEP_SDP_MEDIA_FIELD_ATTRIBUTE, Index_UL,
                                       Attribute);
    }
    if (Result_E != CSdpParser::SDPPARSER_NOERROR)
      return SDPPROPERTY_BADVALUE;
  }
  return SDPPROPERTY_NOERROR;
}

// Each part may be given alone. An existing PTP clock keeps the parts not given; a newly written
// one has dashes for a missing half, where "---" stands for four empty groups, and nothing after
// the last ":" for a missing domain. A low half of "05-06-07-08" alone gives "----05-06-07-08".
CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::SetPtpInformation(const std::string *pMsb,
                                                                            const std::string *pLsb,
                                                                            const std::string *pDomain) {
  if (!pMsb && !pLsb && !pDomain)
    return SDPPROPERTY_BADVALUE;
  // Built as a string: no fixed-size buffer to outgrow.
  const std::string Full = std::string("ts-refclk:ptp=IEEE1588-2008:") + (pMsb ? *pMsb : "---") + "-" +
                           (pLsb ? *pLsb : "---") + ":" + (pDomain ? *pDomain : "");
  return WriteRefClock(Full, REFCLK_LOCALMAC, [&](std::string &Attribute) {
    std::string Value = AttributeValue(Attribute);
    if (pMsb || pLsb) {
      std::vector<std::string> Groups = StringHelper_NS::Split(StringHelper_NS::GetNthSubString(1, Value, ":"), "-");
      uint32_t Groups_UL = static_cast<uint32_t>(Groups.size());
      // Keeps the low half, which starts at group 4, inside the vector: 8 groups allow 4
      // replacements, 6 allow 2, and fewer than 5 allow none.
      uint32_t Limit_UL = Groups_UL >= 9 ? 4 : Groups_UL >= 4 ? Groups_UL - 4 : 0;
      ReplaceGroups(Groups, pMsb, 0, Limit_UL);
      ReplaceGroups(Groups, pLsb, 4, Limit_UL);
      StringHelper_NS::SetNthSubString(1, Value, JoinGroups(Groups), ":");
    }
    if (pDomain)
      StringHelper_NS::SetNthSubString(2, Value, *pDomain, ":");
    // Value is a working copy of the text after "=", so it must be put back into Attribute, which
    // WriteRefClock then stores.
    StringHelper_NS::SetNthSubString(1, Attribute, Value, "=");
  });
}

// As with the PTP getter, a description without a readable local MAC is passed over, and the
// outputs keep their old values if none is found.
CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::GetRefClockMac(std::string *pMsb, std::string *pLsb) {
  if (!pMsb && !pLsb)
    return SDPPROPERTY_BADVALUE;
  uint32_t Count_UL = mSdpParser_O.GetNbDescriptions(ZEP_SDP_DESCRIPTION_TYPE_MEDIA);
  if (Count_UL == 0)
    return SDPPROPERTY_NOTFOUND;
  for (uint32_t i = 0; i < Count_UL; ++i) {
    std::string Attribute;
    if (mSdpParser_O.GetAttributeFieldByName(ZEP_SDP_DESCRIPTION_TYPE_MEDIA, i, REFCLK_LOCALMAC, &Attribute,
                                             nullptr) != CSdpParser::SDPPARSER_NOERROR)
      continue;
    uint8_t pMac_UC[MAC_BYTES] = {};
    uint32_t Groups_UL = MAC_BYTES;
    DecodeHexString(AttributeValue(Attribute), pMac_UC, MAC_BYTES, &Groups_UL, "-");
    if (Groups_UL == 0)
      continue;
    // The split is two groups and four: "01-02-03-04-05-06" gives "01-02" for the high part, from
    // bytes 5 and 4, and "03-04-05-06" for the low part.
    if (pMsb)
      *pMsb = GetHexString(pMac_UC + 4, 2, "-");
    if (pLsb)
      *pLsb = GetHexString(pMac_UC, 4, "-");
  }
  return SDPPROPERTY_NOERROR;
}

CSdpPropertyHandler_IP::ERROR_CODE CSdpPropertyHandler_IP::SetRefClockMac(const std::string *pMsb,
                                                                         const std::string *pLsb) {
  if (!pMsb && !pLsb)
    return SDPPROPERTY_BADVALUE;
  // A missing high part becomes "-", two empty groups, and a missing low part "---", four empty
  // groups, so the dashes still mark six places.
  const std::string Full = std::string("ts-refclk:localmac=") + (pMsb ? *pMsb : "-") + "-" + (pLsb ? *pLsb : "---");
  return WriteRefClock(Full, REFCLK_PTP, [&](std::string &Attribute) {
    std::vector<std::string> Groups = StringHelper_NS::Split(AttributeValue(Attribute), "-");
    uint32_t Groups_UL = static_cast<uint32_t>(Groups.size());
    // The limits keep both replacements inside the vector. The usual 6 groups give 2 for the high
    // part and 4 for the low part from group 2; with 3 groups the high part is skipped and the low
    // part may replace one.
    ReplaceGroups(Groups, pMsb, 0, Groups_UL >= 7 ? 2 : Groups_UL >= 4 ? Groups_UL - 4 : 0);
    ReplaceGroups(Groups, pLsb, 2, Groups_UL >= 7 ? 4 : Groups_UL >= 2 ? Groups_UL - 2 : 0);
    StringHelper_NS::SetNthSubString(1, Attribute, JoinGroups(Groups), "=");
  });
}
