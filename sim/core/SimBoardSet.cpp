/*
 * Turns a board-set text into a list of simulated boards, and reduces such a text to a form that
 * can be compared. Parse and Canonical both cut the text up with EntryTexts, so they agree on what
 * an entry is. Parse hands every piece to ParseEntry, which takes defaults from the driver table,
 * applies the settings from left to right and lets the board model judge the result. Node numbers
 * and driver indexes wait until all entries are read, because a later entry can claim a number.
 * The first error ends the work with a message, and no state is kept between calls.
 */
#include "sim/core/SimBoardSet.h"

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/core/SimState.h"
#include "sim/core/SimVideoStd.h"
#include "sim/models/SimModels.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cstring>
#include <cstdlib>
#include <map>
#include <set>

namespace SimBoardSet_NS {

namespace {
// Plain constant data: no constructor or destructor runs for it.
constexpr SimDriverInfo GL_pDrivers_X[] = {
#define ZEP_SIM_DRIVER(Name, Model, Rx, Tx) {Name, Model, Rx, Tx},
#include "sim/core/SimDrivers.def"
#undef ZEP_SIM_DRIVER
};
} // namespace

size_t DriverCount() { return sizeof(GL_pDrivers_X) / sizeof(GL_pDrivers_X[0]); }
// Index_sz must be below DriverCount(): it indexes the table directly.
const SimDriverInfo &DriverAt(size_t Index_sz) { return GL_pDrivers_X[Index_sz]; }

// Accepts the full name or the name without its prefix, so "gwy" and "kavra-gwy" both match a row
// named "kavra-gwy". The match is case-sensitive and the first row in table order wins. The result
// points into the constant table, so it stays valid and nobody frees it.
const SimDriverInfo *FindDriver(const std::string &Name) {
  for (const SimDriverInfo &Info_X : GL_pDrivers_X) {
    std::string Full = Info_X.pName_c;
    if (Name == Full || "kavra-" + Name == Full || "zento-" + Name == Full)
      return &Info_X;
  }
  return nullptr;
}

namespace {
bool ValidStandard(uint64_t Value_ULL) {
  SimVideoStd_NS::SimStdTiming Timing_X;
  // The bound is tested first so that the cast to int32_t cannot turn a large number into a
  // negative standard. Timing_X is thrown away: what counts is whether the standard is known.
  return Value_ULL < 0x7FFFFFFF && SimVideoStd_NS::Timing(static_cast<int32_t>(Value_ULL), &Timing_X);
}

std::string Trim(const std::string &Text) {
  // A carriage return counts as blank, so text with CRLF line ends parses the same as text with
  // plain ones.
  size_t First_sz = Text.find_first_not_of(" \t\r");
  if (First_sz == std::string::npos)
    return "";
  size_t Last_sz = Text.find_last_not_of(" \t\r");
  return Text.substr(First_sz, Last_sz - First_sz + 1);
}

bool ParseNumber(const std::string &Text, uint64_t *pValue_ULL) {
  if (Text.empty())
    return false;
  // strtoull reports overflow through errno and leaves it alone on success, so an old value has to
  // be cleared first.
  errno = 0;
  char *pEnd_c = nullptr;
  // Base 0 lets the prefix choose the radix: "0x1F" gives 31, and a leading zero means octal, so
  // "010" gives 8.
  unsigned long long Value_ULL = std::strtoull(Text.c_str(), &pEnd_c, 0);
  // Text left after the digits, as in "20ms", is refused. The minus sign needs its own test
  // because strtoull accepts "-1" and wraps it to a huge unsigned value. The output is left
  // untouched on failure.
  if (errno != 0 || pEnd_c == nullptr || *pEnd_c != '\0' || Text[0] == '-')
    return false;
  *pValue_ULL = Value_ULL;
  return true;
}

// A per-channel key: "signal", "signal3"; the channel is -1 for all.
bool ChannelKey(const std::string &Key, const char *pBase_c, int *pChannel_i) {
  size_t Length_sz = std::strlen(pBase_c);
  // A matching prefix is not enough: "signalstd" also starts with "signal", but its rest "std"
  // fails the digit test below, so the two keys stay apart.
  if (Key.compare(0, Length_sz, pBase_c) != 0)
    return false;
  std::string Rest = Key.substr(Length_sz);
  if (Rest.empty()) {
    *pChannel_i = -1;
    return true;
  }
  // Two digits at most keep atoi far from overflow. "signal11" gives channel 11, while "signal12"
  // fails the range test at the end.
  if (Rest.size() > 2 || Rest.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *pChannel_i = std::atoi(Rest.c_str());
  return *pChannel_i < 12;
}

bool ParsePattern(const std::string &Text, uint32_t *pPattern_UL) {
  // The position in this list is the pattern number stored in the entry ("bars" gives 3), so the
  // order must stay in step with SimState_NS::SIM_PATTERN.
  static constexpr const char *ppName_c[] = {"counter", "none", "flat", "bars"};
  for (uint32_t Index_UL = 0; Index_UL < 4; Index_UL++) {
    if (Text == ppName_c[Index_UL]) {
      *pPattern_UL = Index_UL;
      return true;
    }
  }
  return false;
}

// Channel -1 applies the change to all twelve inputs, another number to that one input. The 12
// here, the limit in ChannelKey and the size of pSignal_X must change together.
template <typename Apply> void ForChannels(SimBoardEntry *pEntry_X, int Channel_i, Apply &&Apply_X) {
  for (int Index_i = 0; Index_i < 12; Index_i++) {
    if (Channel_i == -1 || Channel_i == Index_i)
      Apply_X(pEntry_X->pSignal_X[Index_i]);
  }
}

// Fills one entry from "name:key=value:...". Later settings overwrite earlier ones:
// "signal=bars:signal3=none" leaves channel 3 without a signal, while the reverse order gives bars
// everywhere. On failure *pError is set and the entry may be half filled.
bool ParseEntry(const std::string &Text, SimBoardEntry *pEntry_X, bool *pNodeGiven_B, std::string *pError) {
  size_t Colon_sz = Text.find(':');
  std::string Name = Trim(Text.substr(0, Colon_sz));
  const SimDriverInfo *pInfo_X = FindDriver(Name);
  if (pInfo_X == nullptr) {
    *pError = "unknown driver name \"" + Name + "\"";
    return false;
  }
  // Defaults go in before the settings are read, so that a setting can override them.
  pEntry_X->DriverName = pInfo_X->pName_c;
  pEntry_X->Model_UL = pInfo_X->ModelNumber_UL;
  pEntry_X->Rx_UL = pInfo_X->Rx_UL;
  pEntry_X->Tx_UL = pInfo_X->Tx_UL;
  pEntry_X->PeriodNs_ULL = SimState_NS::SIM_DEFAULT_FRAME_NS;
  pEntry_X->InterfaceVersion_UL = SkelDrvProtocol_NS::DRV_INTERFACE_VERSION;
  // A gateway carries a base-board micro-controller; a multi-board switch none.
  pEntry_X->GatewayUc_UL = pEntry_X->DriverName == "kavra-gwy" ? 1 : 0;
  *pNodeGiven_B = false;
  // Lets FitEntry tell a tx count written in the text from the default of the driver table.
  bool TxGiven_B = false;
  // Each pass takes the text between one colon and the next. In "gwy:node=2:rx=4" the colons are
  // at 3 and 10, so the first pass takes the 6 characters "node=2" and the second, finding no
  // further colon, takes the rest.
  while (Colon_sz != std::string::npos) {
    size_t Next_sz = Text.find(':', Colon_sz + 1);
    std::string Setting = Trim(Text.substr(Colon_sz + 1, Next_sz == std::string::npos
                                                             ? std::string::npos
                                                             : Next_sz - Colon_sz - 1));
    Colon_sz = Next_sz;
    size_t Equal_sz = Setting.find('=');
    std::string Key = Trim(Setting.substr(0, Equal_sz));
    uint64_t Value_ULL = 0;
    // The drift is the one signed setting.
    std::string ValueText = Equal_sz == std::string::npos ? "" : Trim(Setting.substr(Equal_sz + 1));
    // ParseNumber refuses a minus sign, so it is taken off here and put back when the drift is
    // stored: "drift_ppb=-50" is parsed as 50 and stored as -50.
    bool Negative_B = Key == "drift_ppb" && !ValueText.empty() && ValueText[0] == '-';
    if (Negative_B)
      ValueText = ValueText.substr(1);
    int Channel_i = -1;
    uint32_t Pattern_UL = 0;
    if (Equal_sz != std::string::npos && ChannelKey(Key, "signalstd", &Channel_i)) {
      if (!ParseNumber(ValueText, &Value_ULL) || !ValidStandard(Value_ULL)) {
        *pError = "bad setting \"" + Setting + "\" in entry \"" + Text + "\"";
        return false;
      }
      ForChannels(pEntry_X, Channel_i, [&](SimSignalSetting &Signal_X) { Signal_X.Std_i = static_cast<int32_t>(Value_ULL); });
      continue;
    }
    if (Equal_sz != std::string::npos && ChannelKey(Key, "signal", &Channel_i)) {
      if (!ParsePattern(ValueText, &Pattern_UL)) {
        *pError = "bad setting \"" + Setting + "\" in entry \"" + Text + "\" (counter, bars, flat or none)";
        return false;
      }
      ForChannels(pEntry_X, Channel_i, [&](SimSignalSetting &Signal_X) { Signal_X.Pattern_UL = Pattern_UL; });
      continue;
    }
    // Ancillary content of the inputs: timecode and payload identifier on or
    // off, the tone of the first audio group in Hz.
    if (Equal_sz != std::string::npos &&
        (ChannelKey(Key, "timecode", &Channel_i) || ChannelKey(Key, "payloadid", &Channel_i) ||
         ChannelKey(Key, "tone", &Channel_i))) {
      const bool Tone_B = Key.compare(0, 4, "tone") == 0;
      // The three keys share this branch but not their range: a tone goes up to SIM_MAX_TONE_HZ,
      // the two switches take 0 or 1.
      if (!ParseNumber(ValueText, &Value_ULL) || Value_ULL > (Tone_B ? SimState_NS::SIM_MAX_TONE_HZ : 1)) {
        *pError = "bad setting \"" + Setting + "\" in entry \"" + Text + "\"";
        return false;
      }
      const uint32_t Bit_UL = Key.compare(0, 8, "timecode") == 0 ? SimState_NS::SIM_ANC_TIMECODE
                                                                 : SimState_NS::SIM_ANC_PAYLOAD_ID;
      ForChannels(pEntry_X, Channel_i, [&](SimSignalSetting &Signal_X) {
        // A switch sets or clears its own bit alone, so "timecode=1:payloadid=0" keeps the
        // timecode.
        if (Tone_B)
          Signal_X.ToneHz_UL = static_cast<uint32_t>(Value_ULL);
        else
          Signal_X.Anc_UL = Value_ULL ? Signal_X.Anc_UL | Bit_UL : Signal_X.Anc_UL & ~Bit_UL;
      });
      continue;
    }
    if (Equal_sz != std::string::npos && ChannelKey(Key, "value", &Channel_i)) {
      if (!ParseNumber(ValueText, &Value_ULL) || Value_ULL > 0xFFFFFFFFull) {
        *pError = "bad setting \"" + Setting + "\" in entry \"" + Text + "\"";
        return false;
      }
      ForChannels(pEntry_X, Channel_i, [&](SimSignalSetting &Signal_X) { Signal_X.Value_UL = static_cast<uint32_t>(Value_ULL); });
      continue;
    }
    // The keys from here on take a plain number, so a setting without "=" or with other text ends
    // here. That includes the empty setting after a trailing colon.
    if (Equal_sz == std::string::npos || !ParseNumber(ValueText, &Value_ULL)) {
      *pError = "bad setting \"" + Setting + "\" in entry \"" + Text + "\"";
      return false;
    }
    // Limits on a value are part of the tests in this chain, so a known key with a refused value
    // drops to the last branch: "period_us=0" or "uc=3" is reported as a bad value. The same
    // happens to "card" or "position" on a driver that does not take it.
    if (Key == "model")
      pEntry_X->Model_UL = static_cast<uint32_t>(Value_ULL);
    else if (Key == "node") {
      if (Value_ULL > SimState_NS::SIM_MAX_NODE) {
        *pError = "node number out of range in entry \"" + Text + "\"";
        return false;
      }
      pEntry_X->Node_UL = static_cast<uint32_t>(Value_ULL);
      *pNodeGiven_B = true;
    } else if (Key == "removed")
      pEntry_X->Removed_B = Value_ULL != 0;
    else if (Key == "rx")
      pEntry_X->Rx_UL = static_cast<uint32_t>(Value_ULL);
    else if (Key == "tx") {
      pEntry_X->Tx_UL = static_cast<uint32_t>(Value_ULL);
      TxGiven_B = true;
    }
    else if (Key == "irq")
      pEntry_X->IrqMask_ULL = Value_ULL;
    else if (Key == "period_us" && Value_ULL > 0)
      pEntry_X->PeriodNs_ULL = Value_ULL * 1000;
    else if (Key == "ifversion")
      pEntry_X->InterfaceVersion_UL = static_cast<uint32_t>(Value_ULL);
    else if (Key == "loopback")
      pEntry_X->Loopback_B = Value_ULL != 0;
    else if (Key == "clock_hz" && Value_ULL > 0 && Value_ULL <= 0xFFFFFFFFull) {
      pEntry_X->TimeCounterHz_ULL = Value_ULL;
      pEntry_X->TimeCounterGiven_B = true;
    }
    else if (Key == "drift_ppb" && Value_ULL < 1000000000ull)
      pEntry_X->TimeDriftPpb_LL = Negative_B ? -static_cast<int64_t>(Value_ULL) : static_cast<int64_t>(Value_ULL);
    else if (Key == "pcie_mbps")
      pEntry_X->PcieMBps_ULL = Value_ULL;
    else if (Key == "uc" && Value_ULL <= 2)
      pEntry_X->GatewayUc_UL = static_cast<uint32_t>(Value_ULL);
    else if (Key == "card" && (pEntry_X->DriverName == "kavra-mbs" || pEntry_X->DriverName == "kavra-quarlf") &&
             Value_ULL < 64)
      pEntry_X->Card_i = static_cast<int32_t>(Value_ULL);
    else if (Key == "position" && pEntry_X->DriverName == "kavra-quarlf" && Value_ULL <= 1)
      pEntry_X->Position_i = static_cast<int32_t>(Value_ULL);
    else if (Key == "ltc" && (Value_ULL == 0 || Value_ULL == 24 || Value_ULL == 25 || Value_ULL == 30))
      pEntry_X->LtcRate_UL = static_cast<uint32_t>(Value_ULL);
    else if (Key == "spiflash" && Value_ULL != 0 && Value_ULL < SimState_NS::SIM_BAR_BYTES && Value_ULL % 4 == 0)
      pEntry_X->SpiFlashRegister_UL = static_cast<uint32_t>(Value_ULL);
    else if (Key == "std" && ValidStandard(Value_ULL))
      pEntry_X->Std_i = static_cast<int32_t>(Value_ULL);
    else {
      // A key the set knows with a value it does not take says which.
      static const char *const KNOWN_KEYS[] = {"model", "node",     "removed",   "rx",  "tx",   "irq",
                                               "period_us", "ifversion", "loopback", "clock_hz", "drift_ppb",
                                               "pcie_mbps", "uc",   "card",      "position", "ltc", "spiflash", "std"};
      // A key added to the chain above must be added to this list too, or a refused value of it is
      // reported as an unknown setting.
      const bool Known_B = std::find(std::begin(KNOWN_KEYS), std::end(KNOWN_KEYS), Key) != std::end(KNOWN_KEYS);
      *pError = (Known_B ? "bad value in setting \"" : "unknown setting \"") + Setting + "\" in entry \"" + Text + "\"";
      return false;
    }
  }
  // Runs after the last setting, so the model judges the finished entry whatever order the
  // settings came in. An empty reason means it was accepted.
  const std::string Reason = SimModels_NS::FitEntry(pEntry_X, TxGiven_B);
  if (!Reason.empty()) {
    *pError = Reason + " in entry \"" + Text + "\"";
    return false;
  }
  return true;
}
} // namespace

namespace {
// The entries of a board-set text, trimmed, without comments and empty ones.
std::vector<std::string> EntryTexts(const std::string &Text) {
  std::string Entry;
  bool Comment_B = false;
  std::vector<std::string> Texts_X;
  // Runs one step past the end and treats that step as a line end, so the last entry is stored
  // even without a newline.
  for (size_t Index_sz = 0; Index_sz <= Text.size(); Index_sz++) {
    char Char_c = Index_sz < Text.size() ? Text[Index_sz] : '\n';
    // A comma inside a comment does not split, since a comment runs to the line end: "a, b # c, d"
    // followed by a line "e" gives a, b and e.
    if (Char_c == '\n' || (Char_c == ',' && !Comment_B)) {
      std::string Trimmed = Trim(Entry);
      if (!Trimmed.empty())
        Texts_X.push_back(Trimmed);
      Entry.clear();
      if (Char_c == '\n')
        Comment_B = false;
      continue;
    }
    if (Char_c == '#')
      Comment_B = true;
    if (!Comment_B)
      Entry += Char_c;
  }
  return Texts_X;
}
} // namespace

// Works on the text alone, without checking it. Different spellings of one board, such as a short
// and a full driver name, stay different.
std::string Canonical(const std::string &Text) {
  std::string Joined;
  for (const std::string &Entry : EntryTexts(Text))
    Joined += (Joined.empty() ? "" : ",") + Entry;
  return Joined;
}

// On failure *pEntries_X may hold the entries read so far, so callers must go by the return value.
bool Parse(const std::string &Text, std::vector<SimBoardEntry> *pEntries_X, std::string *pError) {
  pEntries_X->clear();
  std::map<std::string, std::set<uint32_t>> Used_X;
  std::vector<bool> NodeGiven_X;
  for (const std::string &EntryText : EntryTexts(Text)) {
    SimBoardEntry Entry_X;
    bool NodeGiven_B = false;
    if (!ParseEntry(EntryText, &Entry_X, &NodeGiven_B, pError))
      return false;
    pEntries_X->push_back(Entry_X);
    NodeGiven_X.push_back(NodeGiven_B);
  }
  if (pEntries_X->size() > SimState_NS::SIM_MAX_DEVICES) {
    *pError = "too many boards";
    return false;
  }
  // Explicit node numbers first, then the free numbers in entry order.
  for (size_t Index_sz = 0; Index_sz < pEntries_X->size(); Index_sz++) {
    SimBoardEntry &Entry_X = (*pEntries_X)[Index_sz];
    // Numbers are kept per driver name, so node 0 of two drivers does not clash. insert() reports
    // a number that is already there through its second result.
    if (NodeGiven_X[Index_sz] && !Used_X[Entry_X.DriverName].insert(Entry_X.Node_UL).second) {
      *pError = "node " + std::to_string(Entry_X.Node_UL) + " of " + Entry_X.DriverName + " given twice";
      return false;
    }
  }
  for (size_t Index_sz = 0; Index_sz < pEntries_X->size(); Index_sz++) {
    SimBoardEntry &Entry_X = (*pEntries_X)[Index_sz];
    if (NodeGiven_X[Index_sz])
      continue;
    std::set<uint32_t> &Nodes_X = Used_X[Entry_X.DriverName];
    uint32_t Node_UL = 0;
    // Takes the lowest free number. With three boards of one driver, the second given node=0, the
    // first gets 1 and the third gets 2.
    while (Nodes_X.count(Node_UL))
      Node_UL++;
    Entry_X.Node_UL = Node_UL;
    Nodes_X.insert(Node_UL);
  }
  // The driver numbers its boards by node order.
  for (SimBoardEntry &Entry_X : *pEntries_X) {
    const std::set<uint32_t> &Nodes_X = Used_X[Entry_X.DriverName];
    // The set is sorted, so the distance from its start is the rank: nodes 5 and 2 get indexes 1
    // and 0. This needs the complete set, since a lower node added later would shift the ranks.
    Entry_X.IndexInDriver_UL = static_cast<uint32_t>(std::distance(Nodes_X.begin(), Nodes_X.find(Entry_X.Node_UL)));
  }
  return true;
}

} // namespace SimBoardSet_NS
