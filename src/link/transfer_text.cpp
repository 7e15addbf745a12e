#include "link/transfer_text.h"

#include <cstdio>

#include "platform/errors.h"
#include "platform/port_list.h"

namespace lmr {

namespace {

constexpr const char* kDash = " \xE2\x80\x94 ";

// What to do comes first, so that it survives where a line is shortened.
std::string AdviceFirst(const std::string& advice, const std::string& fault) {
  return advice + kDash + fault;
}

std::string Seconds(std::chrono::milliseconds timeout) {
  char text[16];
  std::snprintf(text, sizeof text, "%g", timeout.count() / 1000.0);
  return text;
}

std::string OpenFailureText(int error, const std::string& device) {
  const std::string cannot = "cannot open " + device + ": ";
  switch (error) {
    case kErrFileNotFound:
      return AdviceFirst("is the adapter plugged in? (see --list-ports)",
                         cannot + "no such device");
    case kErrPermissionDenied: {
      std::string group = DeviceGroupName(device);
      return AdviceFirst("is the user in group " + (group.empty() ? "dialout" : group) + "?",
                         cannot + "permission denied");
    }
    case kErrPortBusy:
      return AdviceFirst("close the program holding the port, or choose another",
                         cannot + "in use by another program (or another job)");
    case kErrNotSerialPort:
      return AdviceFirst("choose the radio's adapter (see --list-ports)",
                         cannot + "not a serial port");
    case kErrDeviceUnavailable:
      return AdviceFirst("is the adapter plugged in? (see --list-ports)",
                         cannot + "the device is not there");
    default:
      return cannot + ErrorSentence(error);
  }
}

}  // namespace

std::string RadioTypeRefusedText(std::string_view identity_text, char radio_type) {
  return "the radio is of type " + std::string(identity_text.substr(0, 1)) +
         ", but this definition is for type " + std::string(1, radio_type) + " radios";
}

std::string AddressText(int address) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%03X", address);
  return text;
}

std::string TransferFailureText(const TransferDetail& detail, const std::string& device,
                                std::string_view model_code, std::chrono::milliseconds timeout) {
  const std::string after = "after block " + std::to_string(detail.blocks);
  switch (detail.fault) {
    case TransferFault::None:
      return "the transfer failed";
    case TransferFault::Cancelled:
      return "cancelled";
    case TransferFault::PortOpen:
      return OpenFailureText(detail.error, device);
    case TransferFault::PortFailed:
      return AdviceFirst("was the adapter unplugged?", "the serial port failed " + after);
    case TransferFault::NoEcho:
      return AdviceFirst("is the cable connected?", "no echo from the cable");
    case TransferFault::AnswerWithoutEcho:
      return AdviceFirst("check the cable", "the radio answers but the cable gives no echo");
    case TransferFault::NoAnswer:
      return AdviceFirst("is the radio in clone mode?",
                         "the cable echoes but the radio does not answer");
    case TransferFault::EchoMismatch:
      return AdviceFirst("check the cable", "the cable's echo differs from what was sent " + after);
    case TransferFault::OtherModel:
      return "the radio is another model (model code " + detail.radio_model +
             ", this definition is for " + std::string(model_code) + ")";
    case TransferFault::BadIdentity:
      return AdviceFirst("check the cable and try again", "the radio's identity reply is garbled");
    case TransferFault::UnknownType:
      return std::string("the radio reports an unknown type letter '") + detail.type_letter + "'";
    case TransferFault::BadBlock:
      return AdviceFirst("check the cable and try again",
                         "bad block at " + AddressText(detail.address) + " " + after);
    case TransferFault::UnexpectedFrame:
      return AdviceFirst("check the cable and try again",
                         "unexpected frame from the radio " + after);
    case TransferFault::Incomplete:
      return "the radio ended " + after + " without a complete memory image";
    case TransferFault::MissingBlock:
      return AdviceFirst("check the cable and try again",
                         "the radio left out the block at " + AddressText(detail.address));
    case TransferFault::TimedOut:
      return AdviceFirst("is the radio still connected?",
                         "time-out " + after + ": nothing came for " + Seconds(timeout) + " s");
  }
  return "the transfer failed";
}

}  // namespace lmr
