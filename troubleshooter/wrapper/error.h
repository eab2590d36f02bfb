#pragma once
// Every non-zero result code of the core library becomes an exception here.
// Codes a caller can work around are RecoverableApiException; the others
// (device gone, firmware mismatch, no memory...) UnrecoverableApiException.
// UnavailableResource is the wrapper's own: a feature the device lacks.
//
// Codes are kept as plain 32-bit values: the core may return values its
// enumeration does not name, and those must survive unchanged.

#include "ZephrinHD.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace Trelvane::Wrapper {

class ApiException : public std::exception {
public:
  ~ApiException() override = default;
  const char *what() const noexcept override { return message.c_str(); }

  uint32_t code;
  std::string message;
  std::string detail; // the core's error text of the failing thread; may be empty

protected:
  ApiException(uint32_t code_value, std::string message_text, std::string detail_text)
      : code(code_value), message(std::move(message_text)), detail(std::move(detail_text)) {}
};

class RecoverableApiException : public ApiException {
public:
  RecoverableApiException(uint32_t code_value, std::string message_text, std::string detail_text)
      : ApiException(code_value, std::move(message_text), std::move(detail_text)) {}
  ~RecoverableApiException() override = default;
};

class UnrecoverableApiException : public ApiException {
public:
  UnrecoverableApiException(uint32_t code_value, std::string message_text, std::string detail_text)
      : ApiException(code_value, std::move(message_text), std::move(detail_text)) {}
  ~UnrecoverableApiException() override = default;
};

class UnavailableResource : public ApiException {
public:
  explicit UnavailableResource(std::string message_text)
      : ApiException(ZEPERR_NOTFOUND, std::move(message_text), std::string()) {}
  ~UnavailableResource() override = default;
};

// True for the codes after which a caller may carry on.
bool is_recoverable_error(uint32_t code);

// "context (API error N --> text)" for a non-zero code.
std::string api_error_message(uint32_t code, const std::string &context);

// Returns when code is 0 (without touching the core's error text); otherwise
// throws the exception its class selects. Call it on the thread that made the
// failed call, before any other call into the library.
void api_error_to_exception(uint32_t code, std::string context);

// The same with the reader of the detail text given: the core's
// ZEP_GetLastErrorMessage in normal use.
using ErrorTextReader = std::function<void(char *buffer, unsigned int size)>;
void api_error_to_exception(uint32_t code, std::string context, const ErrorTextReader &read_detail);

// A buffer size as the 32 bits the core's calls take; a larger one throws
// the exception of ZEPERR_BADARG with the context, rather than be cut short.
uint32_t size_as_32_bits(std::size_t size, const std::string &context);

} // namespace Trelvane::Wrapper
