#pragma once
// The records the QuarlMa board's MicroBlaze takes and gives through its
// mailbox for the Ethernet ports: each knows its words (FillParams clears
// every word it covers, then writes its fields; ExtractParams clears every
// field, then reads them back) and prints itself one field a line for
// traces. Byte n of a word counts from its least significant byte.

#include <cstdint>
#include <string>

// The three operations every record below overrides.
#define QUARLMA_RECORD_OPERATIONS                                                                                      \
  void FillParams(uint32_t *pWords_UL) const override;                                                                 \
  void ExtractParams(const uint32_t *pWords_UL) override;                                                              \
  std::string ToString(const std::string &Prefix, const std::string &Suffix) const override;

namespace CQuarlMaDrvIF_NS {

class QuarlMa_MAILBOX_RECORD {
public:
  virtual ~QuarlMa_MAILBOX_RECORD() = default;
  // pWords_UL holds at least NbWords() words.
  virtual void FillParams(uint32_t *pWords_UL) const = 0;
  virtual void ExtractParams(const uint32_t *pWords_UL) = 0;
  // One line a field: prefix, label, ": ", value, suffix.
  virtual std::string ToString(const std::string &Prefix, const std::string &Suffix) const = 0;
  uint32_t NbWords() const { return mNbWords_UL; }

protected:
  explicit QuarlMa_MAILBOX_RECORD(uint32_t NbWords_UL) : mNbWords_UL(NbWords_UL) {}
  QuarlMa_MAILBOX_RECORD(const QuarlMa_MAILBOX_RECORD &) = default;
  QuarlMa_MAILBOX_RECORD &operator=(const QuarlMa_MAILBOX_RECORD &) = default;
  void Clear(uint32_t *pWords_UL) const;

private:
  uint32_t mNbWords_UL;
};

// Not sent by the board; kept with the others for the processor's full set.
class QuarlMa_READ_MAILBOX_PARAMS_IN : public QuarlMa_MAILBOX_RECORD {
public:
  QuarlMa_READ_MAILBOX_PARAMS_IN() : QuarlMa_MAILBOX_RECORD(1) {}
  QUARLMA_RECORD_OPERATIONS
  uint8_t Address_UB = 0;
};

// Not sent by the board either.
class QuarlMa_GET_ETHERNET_PHY_CONFIG_IN : public QuarlMa_MAILBOX_RECORD {
public:
  QuarlMa_GET_ETHERNET_PHY_CONFIG_IN() : QuarlMa_MAILBOX_RECORD(1) {}
  QUARLMA_RECORD_OPERATIONS
  uint8_t Port_UB = 0;
};

// Also the layout of the PHY configuration write.
class QuarlMa_GET_ETHERNET_PHY_CONFIG_OUT : public QuarlMa_MAILBOX_RECORD {
public:
  QuarlMa_GET_ETHERNET_PHY_CONFIG_OUT() : QuarlMa_MAILBOX_RECORD(4) {}
  QUARLMA_RECORD_OPERATIONS
  uint8_t Port_UB = 0;
  uint64_t MacAddress_ULL = 0; // 48 bits
  uint8_t InterfaceEnabled_UB = 0;
  uint8_t ControlPacketEnabled_UB = 0;
};

class QuarlMa_GET_IP_STATUS_IN : public QuarlMa_MAILBOX_RECORD {
public:
  QuarlMa_GET_IP_STATUS_IN() : QuarlMa_MAILBOX_RECORD(1) {}
  QUARLMA_RECORD_OPERATIONS
  uint8_t Channel_UB = 0;
  uint8_t Port_UB = 0;
};

// Words 0 to 14 of the 16-word answer; word 5 carries nothing.
class QuarlMa_GET_IP_STATUS_OUT : public QuarlMa_MAILBOX_RECORD {
public:
  static constexpr uint32_t NB_ANSWER_WORDS = 16;
  QuarlMa_GET_IP_STATUS_OUT() : QuarlMa_MAILBOX_RECORD(15) {}
  QUARLMA_RECORD_OPERATIONS
  uint8_t Channel_UB = 0;
  uint8_t Port_UB = 0;
  uint32_t SentPackets_UL = 0;
  uint32_t ReceivedPackets_UL = 0;
  uint32_t ArpSentPackets_UL = 0;
  uint32_t ArpReceivedPackets_UL = 0;
  uint32_t ArpStatus_UL = 0;
  uint32_t PtpSentPackets_UL = 0;
  uint32_t PtpReceivedPackets_UL = 0;
  uint32_t PtpSyncStatus_UL = 0;
  uint32_t PtpLocalSeconds_UL = 0;
  uint32_t PtpLocalNanoseconds_UL = 0;
  uint32_t PtpOffsetSeconds_UL = 0;
  uint32_t PtpOffsetNanoseconds_UL = 0;
  uint32_t PtpDriftNanoseconds_UL = 0;
};

class QuarlMa_GET_IP_CONFIG_IN : public QuarlMa_MAILBOX_RECORD {
public:
  QuarlMa_GET_IP_CONFIG_IN() : QuarlMa_MAILBOX_RECORD(1) {}
  QUARLMA_RECORD_OPERATIONS
  uint8_t Port_UB = 0;
};

// Also the layout of the IP configuration write.
class QuarlMa_GET_IP_CONFIG_OUT : public QuarlMa_MAILBOX_RECORD {
public:
  QuarlMa_GET_IP_CONFIG_OUT() : QuarlMa_MAILBOX_RECORD(14) {}
  QUARLMA_RECORD_OPERATIONS
  uint8_t Port_UB = 0;
  uint32_t IpAddress_UL = 0;
  uint32_t SubnetMask_UL = 0;
  uint32_t Gateway_UL = 0;
};

// Join (join flag 1), leave (0) or leave every group (leave-all flag 1).
class QuarlMa_SET_MULTICAST_CONFIG_IN : public QuarlMa_MAILBOX_RECORD {
public:
  QuarlMa_SET_MULTICAST_CONFIG_IN() : QuarlMa_MAILBOX_RECORD(6) {}
  QUARLMA_RECORD_OPERATIONS
  uint8_t Port_UB = 0;
  uint32_t IpAddress_UL = 0;
  uint8_t Join_UB = 0;
  uint8_t LeaveAll_UB = 0;
};

class QuarlMa_GET_MULTICAST_STATUS_IN : public QuarlMa_MAILBOX_RECORD {
public:
  QuarlMa_GET_MULTICAST_STATUS_IN() : QuarlMa_MAILBOX_RECORD(5) {}
  QUARLMA_RECORD_OPERATIONS
  uint8_t Port_UB = 0;
  uint32_t IpAddress_UL = 0;
};

class QuarlMa_GET_MULTICAST_STATUS_OUT : public QuarlMa_MAILBOX_RECORD {
public:
  QuarlMa_GET_MULTICAST_STATUS_OUT() : QuarlMa_MAILBOX_RECORD(6) {}
  QUARLMA_RECORD_OPERATIONS
  uint8_t Port_UB = 0;
  uint32_t IpAddress_UL = 0;
  uint8_t IgmpStatus_UB = 0;
};

} // namespace CQuarlMaDrvIF_NS
