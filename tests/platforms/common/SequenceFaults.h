#pragma once
// A driver operation's sequence of requests, each failed in turn. A table
// names the requests the operation sends, in order ("shadow clrbits 2 0xa0",
// "property set 150", "register set 1:0xe0", "IOCTL_MAILBOX"; a name without
// its value matches any value), and says for each whether the operation goes
// on when that request fails. The sweep runs the operation once with every
// request answered, then once per request with that one failing (the
// simulator's fault injection: the request's code, after as many of the same
// code as came before it), and checks what was sent after the failed request
// and what the operation answered.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/control/SimControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace SequenceFaults_NS {

// The status a failed request answers with.
constexpr uint32_t FAULT_STATUS = SkelDrvProtocol_NS::DRV_STS_IO_ERROR;
// The operation answers with the failed request's status.
constexpr uint32_t ANSWER_FAULT = 0xFFFFFFFF;

struct STEP {
  std::string Request;
  // When this request fails, the requests before step Until_i are still sent
  // (0: none after it; SIZE_MAX: every later one).
  size_t Until_i;
  uint32_t Answer_UL;   // what the operation answers when this one fails
  size_t Skip_i = 0;    // the requests right after it that are not sent
  bool Failed_B = true; // false: a request of an exchange whose own transport answers for it, not failed here
};
inline STEP Ends(std::string Request, uint32_t Answer_UL = ANSWER_FAULT) { return {std::move(Request), 0, Answer_UL}; }
inline STEP GoesOn(std::string Request, uint32_t Answer_UL = ANSWER_FAULT) {
  return {std::move(Request), SIZE_MAX, Answer_UL};
}
// The sequence leaves out the Skip_i requests after this one and goes on.
inline STEP GoesOnPast(std::string Request, size_t Skip_i, uint32_t Answer_UL = ANSWER_FAULT) {
  return {std::move(Request), SIZE_MAX, Answer_UL, Skip_i};
}
// A request inside a mailbox exchange: sent in its place, not failed by the
// sweep (the exchange's transport decides what follows its own requests).
inline STEP Exchange(std::string Request) { return {std::move(Request), 0, 0, 0, false}; }
// The sequence goes on to step Until_i and ends there.
inline STEP GoesOnTill(std::string Request, size_t Until_i, uint32_t Answer_UL = ANSWER_FAULT) {
  return {std::move(Request), Until_i, Answer_UL};
}

inline std::string Hex(uint32_t Value_UL) {
  char pText_c[16];
  std::snprintf(pText_c, sizeof(pText_c), "0x%x", Value_UL);
  return pText_c;
}

// A logged request as the tables name it.
inline std::string Describe(const SimControl_NS::CSimRequestLogEntry &E_X) {
  using namespace SkelDrvProtocol_NS;
  const uint32_t *w = E_X.pWord_UL;
  if (E_X.Code_UL == IOCTL_SHADOW_REGISTER) {
    static const char *const pOps_c[] = {"?", "set", "get", "setbits", "clrbits", "?", "autoclr", "mask"};
    const char *pOp_c = w[1] < 8 ? pOps_c[w[1]] : "?";
    return std::string("shadow ") + pOp_c + " " + std::to_string(w[2]) +
           (w[1] == SHADOWREG_OP_GET ? "" : " " + Hex(w[3]));
  }
  if (E_X.Code_UL == IOCTL_DRIVER_PROPERTY) {
    static const char *const pOps_c[] = {"set", "get", "setbits", "clrbits"};
    const char *pOp_c = w[1] < 4 ? pOps_c[w[1]] : "?";
    return std::string("property ") + pOp_c + " " + std::to_string(w[2]) +
           (w[1] == DRVPROP_OP_GET ? "" : " " + Hex(w[3]));
  }
  if (E_X.Code_UL == IOCTL_REGISTER_ACCESS) {
    static const char *const pOps_c[] = {"get", "set", "and", "or", "xor"};
    const char *pOp_c = w[0] < 5 ? pOps_c[w[0]] : "?";
    return std::string("register ") + pOp_c + " " + std::to_string(w[1]) + ":" + Hex(w[2]) +
           (w[0] == REGISTER_ACCESS_GET ? "" : " " + Hex(w[3]));
  }
  const DRV_REQUEST_INFO *pInfo_X = FindDrvRequest(E_X.Code_UL);
  return pInfo_X != nullptr ? pInfo_X->pName_c : Hex(E_X.Code_UL);
}

// A table's name of a request matches the request sent with that name, or
// with that name and any value after it.
inline bool Matches(const std::string &Expected, const std::string &Sent) {
  return Sent == Expected || (Sent.size() > Expected.size() && Sent.compare(0, Expected.size(), Expected) == 0 &&
                              Sent[Expected.size()] == ' ');
}

// The requests logged since the log was cleared (the sweeps run on a board
// set of one device).
inline std::vector<SimControl_NS::CSimRequestLogEntry> Logged() { return SimControl_NS::RequestLog(); }

inline std::vector<std::string> Described(const std::vector<SimControl_NS::CSimRequestLogEntry> &Log_X) {
  std::vector<std::string> Out;
  for (const auto &E_X : Log_X)
    Out.push_back(Describe(E_X));
  return Out;
}

// The requests sent against the table's names: the same count, each matching.
inline ::testing::AssertionResult SentAsNamed(const std::vector<std::string> &Expected,
                                              const std::vector<std::string> &Sent) {
  bool Same_B = Expected.size() == Sent.size();
  for (size_t i = 0; Same_B && i < Sent.size(); ++i)
    Same_B = Matches(Expected[i], Sent[i]);
  if (Same_B)
    return ::testing::AssertionSuccess();
  auto Text = [](const std::vector<std::string> &List) {
    std::string Out;
    for (const std::string &Item : List)
      Out += "\n    " + Item;
    return Out;
  };
  return ::testing::AssertionFailure() << "expected:" << Text(Expected) << "\n  sent:" << Text(Sent);
}

// Prepare_X brings the device to where the operation starts (a stop: its
// channel started); Run_X runs the operation and gives its answer.
inline void Sweep(const std::string &Node, const std::vector<STEP> &Steps, const std::function<void()> &Prepare_X,
                  const std::function<uint32_t()> &Run_X) {
  std::vector<std::string> Names;
  for (const STEP &S_X : Steps)
    Names.push_back(S_X.Request);

  Prepare_X();
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(uint32_t(SkelDrvProtocol_NS::DRV_STS_SUCCESS), Run_X()) << "every request answered";
  const std::vector<SimControl_NS::CSimRequestLogEntry> Clean_X = Logged();
  ASSERT_TRUE(SentAsNamed(Names, Described(Clean_X))) << "every request answered";

  for (size_t i = 0; i < Steps.size(); ++i) {
    if (!Steps[i].Failed_B)
      continue;
    SCOPED_TRACE("request " + std::to_string(i) + " fails: " + Steps[i].Request);
    int Skip_i = 0;
    for (size_t k = 0; k < i; ++k)
      Skip_i += Clean_X[k].Code_UL == Clean_X[i].Code_UL ? 1 : 0;
    Prepare_X();
    SimControl_NS::ClearRequestLog();
    ASSERT_TRUE(SimControl_NS::InjectFault(Clean_X[i].Code_UL, 0, FAULT_STATUS, 1, Node, Skip_i));
    const uint32_t Answer_UL = Run_X();
    SimControl_NS::ClearFaults();
    const size_t End_i = std::max(i + 1, std::min(Steps[i].Until_i, Names.size()));
    std::vector<std::string> Expected(Names.begin(), Names.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    for (size_t k = i + 1 + Steps[i].Skip_i; k < End_i; ++k)
      Expected.push_back(Names[k]);
    EXPECT_TRUE(SentAsNamed(Expected, Described(Logged())));
    EXPECT_EQ(Steps[i].Answer_UL == ANSWER_FAULT ? FAULT_STATUS : Steps[i].Answer_UL, Answer_UL);
  }
}

} // namespace SequenceFaults_NS
