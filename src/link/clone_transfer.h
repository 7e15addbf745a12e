// The exchange with the radio over the cloning cable: its identity, its
// memory into the image, or the image into it. The link reports what happens
// through callbacks; what to show and when to stop is the caller's choice.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "image/clone_image.h"

namespace lmr {

enum class TransferMode { ReceiveImage = 1, SendImage = 3, ReadIdentity = 4 };

// What ended a transfer, for messages a technician can act on.
enum class TransferFault {
  None,
  Cancelled,          // the cancel callback said so
  PortOpen,           // the port could not be opened: see error
  PortFailed,         // read/write error or hang-up on the port
  NoEcho,             // not even the cable's echo of the request came back
  AnswerWithoutEcho,  // the radio answered, but the cable never echoed the request
  NoAnswer,           // the echo came back, the radio never answered
  EchoMismatch,       // the echo differed from what was sent
  OtherModel,         // the identity reply names another model: radio_model
  BadIdentity,        // the identity reply is malformed (length, not BCD)
  UnknownType,        // the identity's type letter is none of N F J L: type_letter
  BadBlock,           // a data block failed its checks: address
  UnexpectedFrame,    // a frame that does not belong here
  Incomplete,         // the radio's end frame left the image without its marker
  MissingBlock,       // a raw receive ended without the block at address
  TimedOut,           // no frame for the time-out after blocks
};

struct TransferDetail {
  TransferFault fault = TransferFault::None;
  int error = 0;     // the port's error number (PortOpen, PortFailed)
  int blocks = 0;    // blocks sent and echoed, or received and accepted
  int address = -1;  // the bad block's address, when known
  std::string radio_model{};
  char type_letter = 0;
};

// Silence on the line that ends an operation.
inline constexpr std::chrono::milliseconds kLinkTimeout{2000};
// Silence that ends an ask whether a radio is there at all: two identity
// replies' time on the line at 2400 bit/s.
inline constexpr std::chrono::milliseconds kAskTimeout{250};

struct SerialPort;

// Where and how the link talks: the program maps its own settings onto this.
struct LinkSettings {
  std::string device;
  int speed = 2400;
  bool reserve_mode = false;  // send from address 0 instead of 16
  std::string trace_file{};   // appends one line per frame when set
  std::chrono::milliseconds timeout = kLinkTimeout;
  SerialPort* open_port = nullptr;  // a port the caller holds open, used instead of device
};

struct TransferContext {
  CloneImage& image;
  LinkSettings link{};
  // Blocks sent (SendImage) or received (ReceiveImage) so far, of total.
  std::function<void(int done, int total)> progress{};
  // Polled on every pass; true ends the operation with 1 (a send still
  // closes with the end frame).
  std::function<bool()> cancel{};
  int cancel_fd = -1;  // readable when cancel may have turned true; -1 if none
  // ReceiveImage keeps the radio's bytes as they came instead of normalising
  // them: for backups and read-back comparisons. Every receive completes only
  // with every block.
  bool raw_receive = false;
};

// Runs one operation; returns 0 when it completed, 1 when cancelled and kErrTransferFailed
// otherwise. ReadIdentity sets model_version and identity_text on success.
// ReceiveImage replaces the image (then normalises it) only when it
// completes: a failed or cancelled receive leaves the image as it was.
int CloneTransfer(TransferMode mode, TransferContext& ctx, std::string_view model_code,
                  std::string& model_version, std::string& identity_text,
                  TransferDetail* detail = nullptr);

// Opens the port for a link (OpenSerialPort) and lets its line settle: once
// per opening, for a caller that holds the port over several operations.
int OpenLinkPort(const std::string& device, int speed, SerialPort& port);

// Blocks a complete operation moves: 64 received, 63 or 64 sent.
int TransferBlocks(TransferMode mode, bool reserve_mode);

}  // namespace lmr
