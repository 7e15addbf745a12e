// The exchange with the radio over the cloning cable: its identity, its
// memory into the image, or the image into it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "image/clone_image.h"
#include "screen/keys.h"

namespace lmr {

enum class TransferMode { ReceiveImage = 1, SendImage = 3, ReadIdentity = 4 };

// What ended a transfer, for messages a technician can act on.
enum class TransferFault {
  None,
  Cancelled,        // Esc
  PortOpen,         // the port could not be opened: see error
  PortFailed,       // read/write error or hang-up on the port
  NoEcho,           // not even the cable's echo of the request came back
  NoAnswer,         // the echo came back, the radio never answered
  EchoMismatch,     // the echo differed from what was sent
  OtherModel,       // the identity reply names another model: radio_model
  BadIdentity,      // the identity reply is malformed (length, not BCD)
  UnknownType,      // the identity's type letter is none of N F J L: type_letter
  BadBlock,         // a data block failed its checks: address
  UnexpectedFrame,  // a frame that does not belong here
  Incomplete,       // the radio's end frame left the image without its marker
  TimedOut,         // 2 s without a frame after blocks
};

struct TransferDetail {
  TransferFault fault = TransferFault::None;
  int error = 0;     // the port's error number (PortOpen, PortFailed)
  int blocks = 0;    // blocks sent and echoed, or received and accepted
  int address = -1;  // the bad block's address, when known
  std::string radio_model{};
  char type_letter = 0;
};

struct SerialPort;

struct TransferContext {
  CloneImage& image;
  bool reserve_mode = false;  // send from address 0 instead of 16
  std::string device{};
  int speed = 2400;
  SerialPort* open_port = nullptr;  // a port held open by the caller, used instead of device
  std::function<void(std::string_view)> status{};  // "Sending oo..." progress
  std::function<KeyCode()> key_poll{};             // "" when no key is waiting
  int key_fd = -1;                                 // readable when a key is waiting, -1 if none
  std::function<void(std::string_view)> trace{};   // one line per frame, optional
};

// Runs one operation; returns 0 when it completed, 1 when cancelled with Esc
// and 77 otherwise. ReadIdentity sets model_version and identity_text on
// success. ReceiveImage replaces the image (then normalises it) only when it
// completes: a failed or cancelled receive leaves the image as it was.
int CloneTransfer(TransferMode mode, TransferContext& ctx, std::string_view model_code,
                  std::string& model_version, std::string& identity_text,
                  TransferDetail* detail = nullptr);

// A trace sink appending to path; lines carry the seconds since the start of
// the operation, the direction (TX/RX) and the frame in hexadecimal.
std::function<void(std::string_view)> FileTrace(const std::string& path);

}  // namespace lmr
