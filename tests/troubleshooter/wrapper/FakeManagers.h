#pragma once
// Test managers for the wrapper's components and creators: a board made of
// value tables. Every read is logged by the name the caller passed, every
// write with its value and value text; ids listed as failing throw the
// exception the core's code 9 gives.

#include "wrapper/capability_manager.h"
#include "wrapper/channel_property_manager.h"
#include "wrapper/error.h"
#include "wrapper/handle_manager.h"
#include "wrapper/property_manager.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace WrapperTest {

struct Write {
  unsigned int id;
  std::string name;
  unsigned int value;
  std::string value_text;
  bool operator==(const Write &other) const {
    return id == other.id && name == other.name && value == other.value && value_text == other.value_text;
  }
};

struct FakeBoard {
  std::map<unsigned int, unsigned int> properties;
  std::map<unsigned int, unsigned int> capabilities;
  std::vector<unsigned int> rx_types;
  std::vector<unsigned int> tx_types;
  std::set<unsigned int> failing;
  std::vector<std::string> reads; // names, in read order
  std::vector<unsigned int> read_ids;
  std::vector<Write> writes;

  void fail_if_listed(unsigned int id, const std::string &context) const {
    if (failing.count(id) != 0)
      Trelvane::Wrapper::api_error_to_exception(ZEPERR_INVALIDPROPERTY, context,
                                                [](char *buffer, unsigned int) { buffer[0] = '\0'; });
  }
  unsigned int count_reads(const std::string &name) const {
    unsigned int n = 0;
    for (const auto &read : reads)
      n += read == name;
    return n;
  }
};

// A handle the core does not know: readable memory without any handle tag,
// so a core call that checks it refuses it.
class FakeHandles : public Trelvane::Wrapper::IHandleManager {
public:
  void *get() const override { return const_cast<unsigned char *>(memory_); }

private:
  alignas(16) unsigned char memory_[256] = {};
};

class FakeProperties : public Trelvane::Wrapper::IPropertyManager {
public:
  explicit FakeProperties(FakeBoard &board) : board_(board) {}
  unsigned int get(unsigned int id, std::string name) const override {
    board_.reads.push_back(name);
    board_.read_ids.push_back(id);
    board_.fail_if_listed(id, "Failed to get property " + name);
    auto found = board_.properties.find(id);
    return found == board_.properties.end() ? 0 : found->second;
  }
  void set(unsigned int id, std::string name, unsigned int value, std::string value_text) override {
    board_.fail_if_listed(id, "Failed to set property " + name + " to " + value_text);
    board_.writes.push_back({id, name, value, value_text});
    board_.properties[id] = value;
  }

private:
  FakeBoard &board_;
};

class FakeCapabilities : public Trelvane::Wrapper::ICapabilityManager {
public:
  explicit FakeCapabilities(FakeBoard &board) : board_(board) {}
  unsigned int get(unsigned int id, std::string name) const override {
    board_.reads.push_back(name);
    board_.read_ids.push_back(id);
    board_.fail_if_listed(id, "Failed to get capability " + name);
    auto found = board_.capabilities.find(id);
    return found == board_.capabilities.end() ? 0 : found->second;
  }

private:
  FakeBoard &board_;
};

// Channel types from the two lists; the status and the other channel
// properties from the property table keyed by (direction << 8 | index) ^ id.
class FakeChannelProperties : public Trelvane::Wrapper::IChannelPropertyManager {
public:
  explicit FakeChannelProperties(FakeBoard &board) : board_(board) {}
  static unsigned int key(unsigned int index, ZEP_CHANNEL_DIRECTION direction, unsigned int id) {
    return id ^ ((static_cast<unsigned int>(direction) << 8) | index);
  }
  unsigned int get(unsigned int index, ZEP_CHANNEL_DIRECTION direction, unsigned int id,
                   std::string name) const override {
    board_.reads.push_back(name);
    board_.read_ids.push_back(id);
    board_.fail_if_listed(id, "Failed to get channel property " + name);
    if (id == ZEP_CORE_CP_TYPE) {
      const auto &types = direction == ZEP_RX_CHANNEL ? board_.rx_types : board_.tx_types;
      return index < types.size() ? types[index] : 0;
    }
    auto found = board_.properties.find(key(index, direction, id));
    return found == board_.properties.end() ? 0 : found->second;
  }
  void set(unsigned int index, ZEP_CHANNEL_DIRECTION direction, unsigned int id, std::string name,
           unsigned int value, std::string value_text) override {
    board_.writes.push_back({key(index, direction, id), name, value, value_text});
  }

private:
  FakeBoard &board_;
};

// The four managers over one table board; the channel counts follow the
// channel type lists.
struct FakeManagers {
  FakeBoard board;
  FakeHandles handles;
  FakeProperties properties{board};
  FakeCapabilities capabilities{board};
  FakeChannelProperties channel_properties{board};

  void channels(std::vector<unsigned int> rx, std::vector<unsigned int> tx) {
    board.rx_types = std::move(rx);
    board.tx_types = std::move(tx);
    board.properties[ZEP_CORE_BP_NB_RXCHANNELS] = static_cast<unsigned int>(board.rx_types.size());
    board.properties[ZEP_CORE_BP_NB_TXCHANNELS] = static_cast<unsigned int>(board.tx_types.size());
  }
};

} // namespace WrapperTest
