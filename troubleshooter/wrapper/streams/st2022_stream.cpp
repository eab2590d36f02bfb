/*
 * Gives an ST 2022 stream its typed settings and makes the essences that carry its network
 * settings. The Ip2022Stream accessors pass straight through to stream properties, with flags read
 * as bool and the rest staying plain unsigned numbers. The creator makes a main essence in any
 * case, and a second one for the SPS path when the capabilities allow it.
 */
#include "wrapper/streams/st2022_stream.h"

#include "wrapper/streams/st2110_stream.h"

namespace Trelvane::Wrapper {

using namespace StreamComponents::IpComponents;

// A non-zero value counts as on. FEC, block alignment and level B are separate properties, and
// each setter here writes just its own.
bool Ip2022Stream::fec() const { return read(ZEP_S2022_BRD_SP_5_FEC) != 0; }
void Ip2022Stream::enable_fec() { write(ZEP_S2022_BRD_SP_5_FEC, true); }
void Ip2022Stream::disable_fec() { write(ZEP_S2022_BRD_SP_5_FEC, false); }
bool Ip2022Stream::fec_block_alignment() const { return read(ZEP_S2022_BRD_SP_5_FEC_BLOC_ALIGNMENT) != 0; }
void Ip2022Stream::enable_fec_block_alignment() { write(ZEP_S2022_BRD_SP_5_FEC_BLOC_ALIGNMENT, true); }
void Ip2022Stream::disable_fec_block_alignment() { write(ZEP_S2022_BRD_SP_5_FEC_BLOC_ALIGNMENT, false); }
bool Ip2022Stream::fec_level_b() const { return read(ZEP_S2022_BRD_SP_5_FEC_LEVEL_B) != 0; }
void Ip2022Stream::enable_fec_level_b() { write(ZEP_S2022_BRD_SP_5_FEC_LEVEL_B, true); }
void Ip2022Stream::disable_fec_level_b() { write(ZEP_S2022_BRD_SP_5_FEC_LEVEL_B, false); }
unsigned int Ip2022Stream::fec_column_size() const { return read(ZEP_S2022_BRD_SP_5_FEC_COLUMN_SIZE); }
void Ip2022Stream::set_fec_column_size(unsigned int size) { write(ZEP_S2022_BRD_SP_5_FEC_COLUMN_SIZE, size); }
unsigned int Ip2022Stream::fec_row_size() const { return read(ZEP_S2022_BRD_SP_5_FEC_ROW_SIZE); }
void Ip2022Stream::set_fec_row_size(unsigned int size) { write(ZEP_S2022_BRD_SP_5_FEC_ROW_SIZE, size); }
// MAP, FRAME, FRATE and SAMPLE are fields of the ST 2022-6 payload header. They go through as raw
// codes, with no enum and no range check here.
unsigned int Ip2022Stream::map() const { return read(ZEP_S2022_BRD_SP_6_MAP); }
void Ip2022Stream::set_map(unsigned int value) { write(ZEP_S2022_BRD_SP_6_MAP, value); }
unsigned int Ip2022Stream::frame() const { return read(ZEP_S2022_BRD_SP_6_FRAME); }
void Ip2022Stream::set_frame(unsigned int value) { write(ZEP_S2022_BRD_SP_6_FRAME, value); }
unsigned int Ip2022Stream::frate() const { return read(ZEP_S2022_BRD_SP_6_FRATE); }
void Ip2022Stream::set_frate(unsigned int value) { write(ZEP_S2022_BRD_SP_6_FRATE, value); }
unsigned int Ip2022Stream::sample() const { return read(ZEP_S2022_BRD_SP_6_SAMPLE); }
void Ip2022Stream::set_sample(unsigned int value) { write(ZEP_S2022_BRD_SP_6_SAMPLE, value); }
unsigned int Ip2022Stream::rtp_timestamp_difference() const { return read(ZEP_S2022_BRD_SP_7_RTP_TIMESTAMP_DIFF); }
// This flag is apart from the SPS essence: whether that object exists is decided by sps_essence()
// from the capabilities, not by the value stored here.
bool Ip2022Stream::sps() const { return read(ZEP_IP_BRD_SP_SPS_ENABLED) != 0; }
void Ip2022Stream::enable_sps() { write(ZEP_IP_BRD_SP_SPS_ENABLED, true); }
void Ip2022Stream::disable_sps() { write(ZEP_IP_BRD_SP_SPS_ENABLED, false); }

std::unique_ptr<VideoEssence> StreamSt2022ComponentCreator::main_essence(IPropertyManager &properties) const {
  return std::make_unique<VideoEssence>(properties);
}

// The result is null when has_sps() says no, so a caller has to allow for a stream with just the
// main essence.
std::unique_ptr<VideoSpsEssence> StreamSt2022ComponentCreator::sps_essence(ICapabilityManager &capabilities,
                                                                           IPropertyManager &properties) const {
  return has_sps(capabilities) ? std::make_unique<VideoSpsEssence>(properties) : nullptr;
}

} // namespace Trelvane::Wrapper
