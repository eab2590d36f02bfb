#pragma once
// The "info" command: collectors that fill the report records and printers
// that write them. Report lines go to standard output, failures of single
// devices and channels to standard error.

#include "records.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Trelvane::Wrapper {
class Board;
namespace BoardComponents {
class Sdi;
class Asi;
class Ip;
class RxSdiConnector;
} // namespace BoardComponents
} // namespace Trelvane::Wrapper

namespace Trelvane::TroubleShooter::Information {

// Exit codes of run.
enum RunStatus : int { kRunOk = 0, kRunNoSystemInformation = 1, kRunInvalidDeviceIndex = 2, kRunNoDevice = 3 };

int run(const Params &params);

// Printers.
void display(const SystemInfo &info);
void display_number_of_devices(unsigned int boards, unsigned int gateways);
void display(const BoardInformation &board);
void display(const GatewayInformation &gateway, unsigned int number_of_boards);
void display(const StreamInfo &stream, const std::string &indent);
std::string sdi_detected_channel_to_string(const StreamInfo &stream, const std::string &indent);
std::string dv_detected_channel_to_string(const StreamInfo &stream, const std::string &indent);
std::string ip_detected_channel_to_string(const StreamInfo &stream, const std::string &indent);
std::string started_channel_to_string(const StreamInfo &stream, const std::string &indent);
std::string sdi_started_channel_to_string(const StreamInfo &stream, const std::string &indent);
std::string dv_started_channel_to_string(const StreamInfo &stream, const std::string &indent);
std::string ip_started_channel_to_string(const StreamInfo &stream, const std::string &indent);

// System.
extern const std::map<std::string, std::array<std::string, 4>> zephrin_dll_list;
std::optional<SystemInfo> get_system_information();

// Boards and gateways.
std::pair<unsigned int, unsigned int> get_nb_of_devices();
std::optional<BoardInformation> get_board_information(unsigned int index);
std::optional<GatewayInformation> get_gateway_information(unsigned int index, unsigned int number_of_boards);
void fill_common_board_information(Wrapper::Board &board, BoardInformation &info);
void fill_board_firmware_information(Wrapper::Board &board, BoardInformation &info);
void fill_keyers_board_information(Wrapper::Board &board, BoardInformation &info);
void fill_ethernet_ports_board_information(Wrapper::Board &board, BoardInformation &info);
void fill_technology_board_information(Wrapper::Board &board, BoardInformation &info);
void fill_sdi_board_information(Wrapper::BoardComponents::Sdi &sdi, BoardInformation &info);
void fill_asi_board_information(Wrapper::BoardComponents::Asi &asi, BoardInformation &info);
void fill_ip_board_information(Wrapper::BoardComponents::Ip &ip, BoardInformation &info);
void fill_stream_informations(Wrapper::Board &board, BoardInformation &info);

// Channels.
struct ConnectorHash {
  size_t operator()(const std::pair<ChannelDirection, unsigned int> &key) const {
    return static_cast<uint32_t>((static_cast<uint32_t>(key.first) << 16) | (key.second & 0xFFFFu));
  }
};

std::optional<StreamInfo> get_stream_information(Wrapper::Board &board, ChannelDirection direction,
                                                 unsigned int index);
std::vector<ZEP_STREAMTYPE> get_possible_stream_types(const std::pair<ChannelDirection, unsigned int> &key);
bool is_sdi_channel(ZEP_CHANNELTYPE type, ZEP_CHANNEL_MODE mode);
bool is_dv_channel(ZEP_CHANNELTYPE type);
bool is_asi_channel(ZEP_CHANNELTYPE type, ZEP_CHANNEL_MODE mode);
bool is_ip_channel(ZEP_CHANNELTYPE type, ZEP_CHANNEL_MODE mode);

// The parts of one channel's record. index and base name the open stream
// found on the channel (Board::Hidden::get_stream_index_and_base); a read
// "with detection" gives the value found on the incoming signal, one without
// gives the stream's own. Each technology record is read whole before it is
// stored, so a failing read leaves the earlier value of that part in place.
// An input's signal and its SDI values detected by the connector.
void fill_rx_channel_information(Wrapper::Board &board, StreamInfo &record);
// An input's stream: its common values, its own technology values and the
// DV, ASI or IP values it detects.
void fill_rx_channel_information(Wrapper::Board &board, uint64_t index, uint64_t base, StreamInfo &record);
// An output's stream: its common values, the output's mode from the stream's
// clock system, and its own technology values.
void fill_tx_channel_information(Wrapper::Board &board, uint64_t index, uint64_t base, StreamInfo &record);
// The values common to every stream, stored one by one as they are read.
void fill_started_channel_information(Wrapper::Board &board, uint64_t index, uint64_t base, StreamInfo &record);
// The per-technology steps of an input or output stream, and the reads of
// one technology's record from the stream (detected: read with detection).
using ChannelStep = void(Wrapper::Board &board, uint64_t index, uint64_t base, StreamInfo &record);
template <typename Record>
using StreamRead = Record(Wrapper::Board &board, uint64_t index, uint64_t base, const StreamInfo &record);
ChannelStep fill_rx_sdi_channel_information, fill_rx_dv_channel_information, fill_rx_asi_channel_information,
    fill_rx_ip_channel_information;
ChannelStep fill_tx_sdi_channel_information, fill_tx_dv_channel_information, fill_tx_asi_channel_information,
    fill_tx_ip_channel_information;
StreamRead<DvInformation> get_dv_detected_information, get_dv_started_information;
StreamRead<AsiInformation> get_asi_detected_information, get_asi_started_information;
StreamRead<IpDetectedInformation> get_ip_detected_information;
StreamRead<SdiStartedInformation> get_sdi_started_information;
// Read whole, stored by the caller only when every read succeeded. The
// connector values of inputs beyond those the board properties name stay 0.
StreamRead<IpStartedInformation> get_ip_started_information;
// An input's SDI values detected by its connector.
void fill_rx_sdi_channel_information(Wrapper::BoardComponents::RxSdiConnector &connector, StreamInfo &record);
SdiDetectedInformation get_sdi_board_detected_information(Wrapper::BoardComponents::RxSdiConnector &connector,
                                                          const StreamInfo &record);
// The record's detected SDI values; they must be there (std::bad_optional_access
// or std::bad_variant_access otherwise).
const SdiDetectedInformation &get_sdi_detected_information(const StreamInfo &record);
// No board-level detection of an IP input: all zero, the pointer unread.
IpDetectedInformation get_ip_board_detected_information(void *board, const StreamInfo &record);

} // namespace Trelvane::TroubleShooter::Information
