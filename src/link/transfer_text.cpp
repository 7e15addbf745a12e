/*
 * Turns the detail of a failed transfer into one line of text for the user. TransferFailureText
 * picks the sentence by the fault and draws on just those detail fields that belong to it; a port
 * that could not be opened goes on to OpenFailureText, which chooses by the platform error code
 * instead. Many messages pair the cause with a hint on what to check, joined by kDash.
 */
#include "link/transfer_text.h"

#include <cstdio>

#include "platform/errors.h"
#include "platform/port_list.h"

namespace lmr {

namespace {

// An em dash in UTF-8 with a space on either side.
constexpr const char* kDash = " \xE2\x80\x94 ";

std::string Seconds(std::chrono::milliseconds timeout) {
  char text[16];
  // %g drops trailing zeros, so 300 ms reads "0.3" and 2000 ms reads "2".
  std::snprintf(text, sizeof text, "%g", timeout.count() / 1000.0);
  return text;
}

std::string OpenFailureText(int error, const std::string& device) {
  const std::string cannot = "cannot open " + device + ": ";
  switch (error) {
    case kErrFileNotFound:
      return cannot + "no such device" + kDash + "is the adapter plugged in? (see --list-ports)";
    case kErrPermissionDenied: {
      // The group is looked up on the device itself, as it differs between systems; "dialout" is
      // named when the lookup yields nothing.
      std::string group = DeviceGroupName(device);
      return cannot + "permission denied" + kDash + "is the user in group " +
             (group.empty() ? "dialout" : group) + "?";
    }
    case kErrPortBusy:
      return cannot + "in use by another program (or another job)" + kDash +
             "close it or choose another port";
    case kErrNotSerialPort:
      return cannot + "not a serial port" + kDash + "choose the radio's adapter (see --list-ports)";
    case kErrDeviceUnavailable:
      return cannot + "the device is not there" + kDash +
             "is the adapter plugged in? (see --list-ports)";
    default:
      return cannot + ErrorSentence(error);
  }
}

}  // namespace

std::string RadioTypeRefusedText(std::string_view identity_text, char radio_type) {
  // substr accepts an empty text and then yields an empty letter, whereas indexing the first
  // character would not be allowed.
  return "the radio is of type " + std::string(identity_text.substr(0, 1)) +
         ", but this definition is for type " + std::string(1, radio_type) + " radios";
}

std::string AddressText(int address) {
  char text[8];
  // At least three hex digits, so 80 becomes "0x050". The buffer has room for five digits, and
  // snprintf cuts off anything longer.
  std::snprintf(text, sizeof text, "0x%03X", address);
  return text;
}

std::string TransferFailureText(const TransferDetail& detail, const std::string& device,
                                std::string_view model_code, std::chrono::milliseconds timeout) {
  // Counts the blocks done before the fault: 5 gives "after block 5", not the number of the block
  // that failed.
  const std::string after = "after block " + std::to_string(detail.blocks);
  // Without a default label, compilers can warn when a new TransferFault has no case here.
  switch (detail.fault) {
    case TransferFault::None:
      return "the transfer failed";
    case TransferFault::Cancelled:
      return "cancelled";
    case TransferFault::PortOpen:
      return OpenFailureText(detail.error, device);
    case TransferFault::PortFailed:
      return "the serial port failed " + after + kDash + "was the adapter unplugged?";
    case TransferFault::NoEcho:
      return std::string("no echo from the cable") + kDash + "is it connected?";
    case TransferFault::AnswerWithoutEcho:
      return std::string("the radio answers but the cable gives no echo") + kDash +
             "check the cable";
    case TransferFault::NoAnswer:
      return std::string("the cable echoes but the radio does not answer") + kDash +
             "is it in clone mode?";
    case TransferFault::EchoMismatch:
      return "the cable's echo differs from what was sent " + after + kDash + "check the cable";
    case TransferFault::OtherModel:
      // The first code is what the radio reported, the second what the caller's image asked for.
      return "the radio is another model (model code " + detail.radio_model +
             ", this definition is for " + std::string(model_code) + ")";
    case TransferFault::BadIdentity:
      return std::string("the radio's identity reply is garbled") + kDash +
             "check the cable and try again";
    case TransferFault::UnknownType:
      return std::string("the radio reports an unknown type letter '") + detail.type_letter + "'";
    case TransferFault::BadBlock:
      return "bad block at " + AddressText(detail.address) + " " + after + kDash +
             "check the cable and try again";
    case TransferFault::UnexpectedFrame:
      return "unexpected frame from the radio " + after + kDash + "check the cable and try again";
    case TransferFault::Incomplete:
      return "the radio ended " + after + " without a complete memory image";
    case TransferFault::MissingBlock:
      return "the radio left out the block at " + AddressText(detail.address) + kDash +
             "check the cable and try again";
    case TransferFault::TimedOut:
      // Names the wait the caller passes in, so it must be the one the transfer really used.
      return "time-out " + after + ": nothing came for " + Seconds(timeout) + " s" + kDash +
             "is the radio still connected?";
  }
  // Reached only by a fault value that has no case above.
  return "the transfer failed";
}

}  // namespace lmr
