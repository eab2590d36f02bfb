// Boards and gateways of the report: each is opened, read and closed in
// turn; a device that fails costs only its own record.

#include "helper.h"
#include "information.h"

#include "wrapper/board.h"
#include "wrapper/components/gateway.h"
#include "wrapper/components/genlock.h"
#include "wrapper/error.h"

#include <iostream>

namespace Trelvane::TroubleShooter::Information {

using Wrapper::ApiException;
using Wrapper::Board;
using Wrapper::Gateway;

// The two counts stay apart because run numbers boards first and gateways after them: with 2
// boards and 1 gateway, device 3 is gateway index 0. These calls are outside read_device, so an
// exception here leaves run and ends the report instead of costing one record.
std::pair<unsigned int, unsigned int> get_nb_of_devices() {
  unsigned int boards = Board::count();
  unsigned int gateways = Gateway::count();
  return {boards, gateways};
}

namespace {

// Reads one device into its record: any failure is this device's alone,
// written as its error, and the report goes on.
template <typename Information, typename Read> std::optional<Information> read_device(Read &&read) {
  // The record is local, so whatever read had filled in before it threw is dropped: the caller
  // gets a complete record or nothing.
  Information info;
  try {
    read(info);
  } catch (const ApiException &error) {
    // This handler comes first because only ApiException carries the core's detail text; the
    // handlers after it print less.
    report_api_error(error);
    return std::nullopt;
  } catch (const std::exception &error) {
    report_device_error(error);
    return std::nullopt;
  } catch (...) {
    report_device_error();
    return std::nullopt;
  }
  return info;
}

} // namespace

// Runs every fill step on one open board inside read_device. An exception that a step does not
// handle itself discards the whole board record, not just that step's part.
std::optional<BoardInformation> get_board_information(unsigned int index) {
  return read_device<BoardInformation>([index](BoardInformation &info) {
    // The board closes when it goes out of scope, before the error is written.
    Board board = Board::open(index, [](Board &) {});
    info.id = index;
    // Must come before the port and stream steps: they use number_of_rx and number_of_tx, which
    // are set here, to decide whether to read packet counters and how many channels to visit.
    fill_common_board_information(board, info);
    fill_board_firmware_information(board, info);
    fill_keyers_board_information(board, info);
    fill_ethernet_ports_board_information(board, info);
    fill_technology_board_information(board, info);
    fill_stream_informations(board, info);
  });
}

void fill_common_board_information(Board &board, BoardInformation &info) {
  info.name = board.name();
  info.reference_count = board.reference_count();
  info.serial_number = board.serial_number();
  info.temperature = board.temperature();
  info.number_of_rx = board.number_of_rx();
  info.number_of_tx = board.number_of_tx();
  auto [bus, lanes] = board.pcie();
  info.pcie.bus_type = bus;
  info.pcie.lanes = lanes;
}

void fill_board_firmware_information(Board &board, BoardInformation &info) {
  // The firmware query takes the board's index rather than the open board itself; one call returns
  // both the running and the requested version.
  Wrapper::BoardComponents::FirmwareInfo fpga = Wrapper::BoardComponents::FpgaVersion::info(board.index());
  info.firmware_version = fpga.running_version;
  info.firmware_requested_version = fpga.requested_version;
}

void fill_keyers_board_information(Board &board, BoardInformation &info) {
  // Keyers beyond those the board properties name have no settings to read.
  for (unsigned int index = 0; index < Wrapper::BoardComponents::kKeyersWithProperties && board.has_keyer(index);
       ++index) {
    // The entry is added before the enabled test, so a disabled keyer keeps its place and the
    // position printed by display_keyer equals the keyer's index on the board.
    info.keyers.emplace_back();
    KeyerInfo &k = info.keyers.back();
    Wrapper::BoardComponents::Keyer &keyer = board.keyer(index);
    k.enabled = keyer.is_enabled();
    // A disabled keyer has none of its settings read, and display_keyer stops at the same flag, so
    // the untouched fields are not printed.
    if (!k.enabled)
      continue;
    k.input_a = keyer.input_a();
    k.input_b = keyer.input_b();
    k.input_k = keyer.input_k();
    k.blending_type = keyer.blending_type();
    k.alpha_blend_factor = keyer.alpha_blend_factor();
    k.alpha_clip_min = keyer.alpha_clip_min_value();
    k.alpha_clip_max = keyer.alpha_clip_max_value();
    k.luma_clip_min = keyer.luma_clip_min_value();
    k.luma_clip_max = keyer.luma_clip_max_value();
    k.chroma_clip_min = keyer.chroma_clip_min_value();
    k.chroma_clip_max = keyer.chroma_clip_max_value();
    k.key_inverted = keyer.is_key_inverted();
    k.k_compressor_enabled = keyer.is_k_compressor_enabled();
    // These two reads may fail without costing the board record. The handler sets both fields, so
    // if video_output succeeds and is_rx_black throws, the output just read is replaced by the
    // unreadable marker too.
    try {
      k.video_output = keyer.video_output();
      k.rx_black = keyer.is_rx_black();
    } catch (const ApiException &) {
      k.video_output = kUnreadableKeyerOutput;
      k.rx_black = false;
    }
  }
}

void fill_ethernet_ports_board_information(Board &board, BoardInformation &info) {
  if (!board.has_ip())
    return;
  Wrapper::BoardComponents::Ip &ip = board.ip();
  // Ports are taken as numbered without gaps: the loop ends at the first index that has_port
  // refuses, and the vector position equals the port index.
  for (unsigned int index = 0; ip.has_port(index); ++index) {
    info.ethernet_ports.emplace_back();
    EthernetPortInformation &e = info.ethernet_ports.back();
    Wrapper::BoardComponents::IpComponents::Port &port = ip.port(index);
    e.factory_mac_address = port.factory_mac_address();
    e.custom_mac_address = port.custom_mac_address();
    e.ip_address = port.ip_address();
    e.subnet_mask = port.subnet_mask();
    e.gateway = port.gateway();
    // The counters belong to the receivers: a board without any has none.
    if (info.number_of_rx != 0) {
      e.packet_count = port.packet_count();
      e.packet_error_count = port.packet_error_count();
      e.total_bitrate = port.total_bitrate();
    }
    // Boards without a PHY status query (QuarlMa) report no module rather
    // than losing their whole record.
    try {
      e.sfp_cage_connected = port.sfp_cage_connected() ? 1 : 0;
    } catch (const ApiException &error) {
      // Only the not-implemented code is tolerated. Any other code is rethrown to read_device,
      // which drops the whole board.
      if (error.code != ZEPERR_NOTIMPLEMENTED)
        throw;
    }
  }
}

// The tests are independent rather than an else chain, so a board offering several technologies
// gets each of its parts filled.
void fill_technology_board_information(Board &board, BoardInformation &info) {
  if (board.has_sdi())
    fill_sdi_board_information(board.sdi(), info);
  if (board.has_asi())
    fill_asi_board_information(board.asi(), info);
  if (board.has_ip())
    fill_ip_board_information(board.ip(), info);
}

void fill_sdi_board_information(Wrapper::BoardComponents::Sdi &sdi, BoardInformation &info) {
  if (!sdi.has_genlock(0))
    return;
  Wrapper::BoardComponents::SdiComponents::Genlock &genlock = sdi.genlock(0);
  // The optional is filled before the reads, so display prints a genlock line even when the
  // reference turns out to be bad.
  info.genlock.emplace();
  info.genlock->source = genlock.source();
  // The source is already stored when this block starts. On a bad reference signal the reads stop
  // at the failing one, and the record keeps the values stored so far.
  try {
    info.genlock->video_standard = genlock.video_standard();
    info.genlock->reference_present = genlock.reference_present();
    info.genlock->locked = genlock.locked();
  } catch (const ApiException &error) {
    if (error.code != ZEPERR_BADREFERENCESIGNAL)
      throw;
  }
}

void fill_asi_board_information(Wrapper::BoardComponents::Asi &, BoardInformation &) {}

void fill_ip_board_information(Wrapper::BoardComponents::Ip &ip, BoardInformation &info) {
  // Having a value here is what makes display print the IP block; a board without IP leaves it
  // empty.
  info.ip.emplace();
  info.ip->has_ip2110 = ip.has_ip2110() ? 1 : 0;
}

// A channel that yields no record is skipped, so a position in rx_streams or tx_streams need not
// equal the channel number; printers use channel_index instead.
void fill_stream_informations(Board &board, BoardInformation &info) {
  for (unsigned int index = 0; index < info.number_of_rx; ++index)
    if (std::optional<StreamInfo> stream = get_stream_information(board, RX, index))
      info.rx_streams.push_back(*stream);
  for (unsigned int index = 0; index < info.number_of_tx; ++index)
    if (std::optional<StreamInfo> stream = get_stream_information(board, TX, index))
      info.tx_streams.push_back(*stream);
}

// The second parameter is unnamed because the collector needs only the gateway's own index;
// display adds the number of boards when it numbers the entry.
std::optional<GatewayInformation> get_gateway_information(unsigned int index, unsigned int) {
  return read_device<GatewayInformation>([index](GatewayInformation &info) {
    Gateway gateway = Gateway::open(index);
    info.id = index;
    info.name = gateway.name();
    info.serial_number = gateway.serial_number();
  });
}

} // namespace Trelvane::TroubleShooter::Information
