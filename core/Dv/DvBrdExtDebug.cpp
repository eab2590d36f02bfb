// The DV slice as text, for the board's debug information: the DV settings
// of the stream type of every record in use, then the streaming slice.

#include "core/Dv/DvBrdExt.h"

#include <sstream>
#include <string>

namespace {

// Walks the stream records of the streaming slice and, for each used one with a valid type, writes
// the DV settings stored under that type as text. A record supplies only the type; the values come
// from the DV slice, which is indexed by type. A small writer bound to the output stream and the
// type formats the lines, one way for plain array entries and another for members of a record. The
// base class's dump is appended last. Neither slice is modified and no lock is taken here, so
// settings changed during the dump can appear partly old and partly new.
const char *const PREFIX = "mpDvBrdExtSharedInfo_X->";

// Keeps a reference to the caller's stream, so it must not outlive that stream. The type in
// brackets is fixed at construction, which is why the loop below builds a new writer for each
// record.
class CDvDump {
public:
  CDvDump(std::ostringstream &Out_X, uint32_t Type_UL) : mOut_X(Out_X), mType_UL(Type_UL) {}
  template <typename T> void Plain(const char *pName_c, T Value) {
    // Type 5 with a stored mode of 2 gives "mpDvBrdExtSharedInfo_X->pMode_E[5] = 2". The value is
    // streamed as it is, so a one-byte type passed here would print as a character; such values
    // belong in Field.
    mOut_X << PREFIX << pName_c << "[" << mType_UL << "] = " << Value << "\n";
  }
  // A field of a record; bit fields and bytes print as numbers.
  template <typename T> void Field(const char *pRecord_c, const char *pName_c, T Value) {
    // The unary plus promotes small integers to int; without it a uint8_t of 65 would print as the
    // letter A. A double keeps its type and gets the stream's default six significant digits, so
    // 148.351648 prints as 148.352. PREFIX is not added here: a line reads "pTiming_X[5].Hact =
    // 1920".
    mOut_X << pRecord_c << "[" << mType_UL << "]." << pName_c << " = " << +Value << "\n";
  }

private:
  std::ostringstream &mOut_X;
  uint32_t mType_UL;
};

} // namespace

// Goes by record and does not filter repeated types, so two used records of one type print the
// same block twice.
std::string CDvBrdExt::GetDebugInformation() {
  const STREAMINGBRDEXT_SHAREDINFO *pStreaming_X = GetSharedInfo();
  const DVBRDEXT_SHAREDINFO *p = mpDvBrdExtSharedInfo_X;
  std::ostringstream Out_X;
  // The null tests are part of the loop condition: if either slice pointer is null, the DV part is
  // skipped as a whole and the function still returns the streaming dump.
  for (uint32_t r = 0; p && pStreaming_X && r < STREAMINGBRDEXT_NB_RECORDS; ++r) {
    const STREAM_HANDLE_SHAREDINFO &R_X = pStreaming_X->pStreamHandleSharedInfo_X[r];
    // Copied into a local so that the range test and every index below use one value, even if the
    // shared record changes in between.
    const uint32_t t = R_X.StreamType_E;
    // A type at or past the limit would index beyond the end of every array in the DV slice, so
    // such a record is left out even when it is marked used.
    if (!R_X.Used_B || t >= STREAMINGBRDEXT_NB_STREAM_TYPES)
      continue;
    CDvDump D(Out_X, t);
    D.Plain("pMode_E", p->pMode_E[t]);
    D.Plain("pDisableEDIDAutoLoad_B", p->pDisableEDIDAutoLoad_B[t]);
    D.Plain("pDualLink_B", p->pDualLink_B[t]);
    const _DVI_TIMING &T_X = p->pTiming_X[t];
    D.Field("pTiming_X", "PxlClk_d", T_X.PxlClk_d);
    D.Field("pTiming_X", "Vfreq", T_X.Vfreq);
    D.Field("pTiming_X", "Htot", T_X.Htot);
    D.Field("pTiming_X", "Hact", T_X.Hact);
    D.Field("pTiming_X", "Hfp", T_X.Hfp);
    D.Field("pTiming_X", "Hsync", T_X.Hsync);
    D.Field("pTiming_X", "Vtot", T_X.Vtot);
    D.Field("pTiming_X", "Vact", T_X.Vact);
    D.Field("pTiming_X", "Vfp", T_X.Vfp);
    D.Field("pTiming_X", "Vsync", T_X.Vsync);
    D.Field("pTiming_X", "Interlaced", T_X.Interlaced);
    D.Field("pTiming_X", "Hpol", T_X.Hpol);
    D.Field("pTiming_X", "Vpol", T_X.Vpol);
    D.Field("pTiming_X", "PixelRepetition", T_X.PixelRepetition);
    D.Plain("pVic_UL", p->pVic_UL[t]);
    D.Plain("pHShift_i", p->pHShift_i[t]);
    D.Plain("pVShift_i", p->pVShift_i[t]);
    D.Plain("pColorEncoding_E", p->pColorEncoding_E[t]);
    D.Plain("pCableBitSampling_E", p->pCableBitSampling_E[t]);
    // 0 is enabled and 1 disabled, as SetRXHPDState stores it. For a transmit type GetHPDState
    // asks the board instead of reading this entry, so the number printed here does not tell
    // whether a sink is plugged in.
    D.Plain("pDvHpdStates", p->pDvHpdStates[t]);
    D.Plain("pCurrentAudioFrameIndex_UL", p->pCurrentAudioFrameIndex_UL[t]);
    const _ZEP_DV_AUDIO_INFOFRAME &A_X = p->pAudioInfoFrame_X[t];
    D.Field("pAudioInfoFrame_X", "ChannelCount", A_X.ChannelCount);
    D.Field("pAudioInfoFrame_X", "CodingType", A_X.CodingType);
    D.Field("pAudioInfoFrame_X", "CodingTypeExt", A_X.CodingTypeExt);
    D.Field("pAudioInfoFrame_X", "DownMixedInhibit", A_X.DownMixedInhibit);
    D.Field("pAudioInfoFrame_X", "LevelShiftValue", A_X.LevelShiftValue);
    D.Field("pAudioInfoFrame_X", "LFEPlaybackLevel", A_X.LFEPlaybackLevel);
    D.Field("pAudioInfoFrame_X", "SampleSize", A_X.SampleSize);
    D.Field("pAudioInfoFrame_X", "SamplingFrequency", A_X.SamplingFrequency);
    D.Field("pAudioInfoFrame_X", "SpeakerPlacement", A_X.SpeakerPlacement);
    const _ZEP_DV_HDMI_AVI_INFOFRAME &V_X = p->pAviInfoFrame_X[t];
// One name gives both the printed label and the member read, so the two cannot drift apart. The
// macro relies on the locals D and V_X, and is undefined again right after its list.
#define AVI_FIELD(Name) D.Field("pAviInfoFrame_X", #Name, V_X.Name);
    AVI_FIELD(ScanInformation)
    AVI_FIELD(BarDataPresent)
    AVI_FIELD(ActiveFormatInformationPresent)
    AVI_FIELD(RgbOrYUV)
    AVI_FIELD(ActivePortionAspectRatio)
    AVI_FIELD(PictureAspectRatio)
    AVI_FIELD(Colorimetry)
    AVI_FIELD(NonUniformPictureScaling)
    AVI_FIELD(RgbQuantizationRange)
    AVI_FIELD(ExtendedColorimetry)
    AVI_FIELD(ITContent)
    AVI_FIELD(VideoIdentificationCode)
    AVI_FIELD(PixelRepetitionFactor)
    AVI_FIELD(ContentType)
    AVI_FIELD(YccQuantizationRange)
    AVI_FIELD(ETB07_ETB00)
    AVI_FIELD(ETB15_ETB08)
    AVI_FIELD(SBB07_SBB00)
    AVI_FIELD(SBB15_SBB08)
    AVI_FIELD(ELB07_ELB00)
    AVI_FIELD(ELB15_ELB08)
    AVI_FIELD(SRB07_SRB00)
    AVI_FIELD(SRB15_SRB08)
#undef AVI_FIELD
    const _ZEP_DV_HDMI_HDR_INFOFRAME &H_X = p->pHdrInfoFrame_X[t];
// Two-byte quantities are printed as their stored halves and not joined: an LSB of 232 with an MSB
// of 3 means 3 * 256 + 232 = 1000.
#define HDR_FIELD(Name) D.Field("pHdrInfoFrame_X", #Name, H_X.Name);
    HDR_FIELD(Display_Primaries_X_0_LSB)
    HDR_FIELD(Display_Primaries_X_0_MSB)
    HDR_FIELD(Display_Primaries_Y_0_LSB)
    HDR_FIELD(Display_Primaries_Y_0_MSB)
    HDR_FIELD(Display_Primaries_X_1_LSB)
    HDR_FIELD(Display_Primaries_X_1_MSB)
    HDR_FIELD(Display_Primaries_Y_1_LSB)
    HDR_FIELD(Display_Primaries_Y_1_MSB)
    HDR_FIELD(Display_Primaries_X_2_LSB)
    HDR_FIELD(Display_Primaries_X_2_MSB)
    HDR_FIELD(Display_Primaries_Y_2_LSB)
    HDR_FIELD(Display_Primaries_Y_2_MSB)
    HDR_FIELD(White_Point_X_LSB)
    HDR_FIELD(White_Point_X_MSB)
    HDR_FIELD(White_Point_Y_LSB)
    HDR_FIELD(White_Point_Y_MSB)
    HDR_FIELD(Max_Display_Mastering_Luminance_LSB)
    HDR_FIELD(Max_Display_Mastering_Luminance_MSB)
    HDR_FIELD(Min_Display_Mastering_Luminance_LSB)
    HDR_FIELD(Min_Display_Mastering_Luminance_MSB)
    HDR_FIELD(Maximum_Content_Light_Level_LSB)
    HDR_FIELD(Maximum_Content_Light_Level_MSB)
    HDR_FIELD(Maximum_Frame_Average_Light_Level_LSB)
    HDR_FIELD(Maximum_Frame_Average_Light_Level_MSB)
#undef HDR_FIELD
    const _ZEP_DV_HDMI_VS_INFOFRAME &S_X = p->pVsInfoFrame_X[t];
    D.Field("pVsInfoFrame_X", "IEEE_ThirdTwoHexDigits", S_X.IEEE_ThirdTwoHexDigits);
    D.Field("pVsInfoFrame_X", "IEEE_SecondTwoHexDigits", S_X.IEEE_SecondTwoHexDigits);
    D.Field("pVsInfoFrame_X", "IEEE_FirstTwoHexDigits", S_X.IEEE_FirstTwoHexDigits);
    D.Field("pVsInfoFrame_X", "HdmiVideoFormat", S_X.HdmiVideoFormat);
    D.Field("pVsInfoFrame_X", "Structure3D", S_X.Structure3D);
    D.Field("pVsInfoFrame_X", "ExtData3D", S_X.ExtData3D);
    const _ZEP_DV_AUDIO_AES_STS &E_X = p->pAudioAesStatus_X[t];
    D.Field("pAudioAesStatus_X", "Professional", E_X.Professional);
    D.Field("pAudioAesStatus_X", "LinearPCM", E_X.LinearPCM);
    D.Field("pAudioAesStatus_X", "Copyright", E_X.Copyright);
    D.Field("pAudioAesStatus_X", "Emphasis", E_X.Emphasis);
    D.Field("pAudioAesStatus_X", "SourceNb", E_X.SourceNb);
    D.Field("pAudioAesStatus_X", "ChannelNb", E_X.ChannelNb);
    D.Field("pAudioAesStatus_X", "SamplingFrequency", E_X.SamplingFrequency);
    D.Field("pAudioAesStatus_X", "ClockAccuracy", E_X.ClockAccuracy);
    D.Field("pAudioAesStatus_X", "MaxWordLengthSize", E_X.MaxWordLengthSize);
    D.Field("pAudioAesStatus_X", "SampleWordLength", E_X.SampleWordLength);
    D.Plain("pAudioInfoFrameSetByUser_B", p->pAudioInfoFrameSetByUser_B[t]);
    D.Plain("pAviInfoFrameSetByUser_B", p->pAviInfoFrameSetByUser_B[t]);
    D.Plain("pHdrInfoFrameSetByUser_B", p->pHdrInfoFrameSetByUser_B[t]);
    D.Plain("pVsInfoFrameSetByUser_B", p->pVsInfoFrameSetByUser_B[t]);
  }
  // The qualified name calls the base version; an unqualified call would enter this override again
  // without end.
  return Out_X.str() + CStreamingBrdExt::GetDebugInformation();
}
