/*
 * Runs the identify, read and write operations from the command line without a user interface.
 * Each run builds a Batch, which ties one image, the settings and a progress bar to a transfer
 * context, then returns 0, or 1 after one line on standard error. A read checks the radio's
 * identity before it receives and saves; a write loads and normalises the file before it sends.
 * TransferFailureText turns the fault details of a transfer into a sentence the user can act on.
 */
#include "link/batch.h"

#include <cstdio>

#include "files/clone_file.h"
#include "image/conversions.h"
#include "link/identity.h"
#include "link/radio_actions.h"
#include "platform/errors.h"
#include "platform/tty.h"

namespace lmr {

namespace {

constexpr int kStderr = 2;

// Returns 1 so that a caller can print the reason and leave in a single return statement.
int Fail(const std::string& line) {
  std::fprintf(stderr, "lmrconfig: %s\n", line.c_str());
  return 1;
}

// Pads to three hex digits, so address 16 prints as 0x010.
std::string Hex3(int address) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%03X", address);
  return text;
}

// A progress bar on standard error when it is a terminal: "Receiving [ooo   ]".
struct ProgressBar {
  bool shown = false;
  // Splits the status at its last character that is not an o. In "Receiving ooo" that is the space
  // at index 9, so the word is "Receiving" and the count is 13 - 9 - 1 = 3. The carriage return
  // redraws the bar in place, and the padding wipes what a longer one left.
  void Show(std::string_view status) {
    size_t letters = status.find_last_not_of('o');
    std::string word(status.substr(0, letters == std::string_view::npos ? 0 : letters));
    size_t count = status.size() - word.size() - 1;
    std::fprintf(stderr, "\r%-10s[%-32s]", word.c_str(), std::string(count, 'o').c_str());
    std::fflush(stderr);
    shown = true;
  }
  // Does nothing unless a bar was drawn, so it can follow any transfer, and a second call adds no
  // blank line.
  void End() {
    if (shown) std::fputs("\n", stderr);
    shown = false;
  }
};

struct Batch {
  const Definition& def;
  const Settings& settings;
  CloneImage image;
  ProgressBar bar;
  // Built from image and settings, so it must stay declared after both: members are initialised in
  // declaration order.
  TransferContext ctx = SettingsContext(image, settings);

  Batch(const Definition& d, const Settings& s) : def(d), settings(s) {
    // Transfer reads the header fields out of the image even before anything was received or
    // loaded, so the image has to be in shape from the start.
    NormalizeImage(image, def.model_code);
    // The callback captures this, so a copied or moved Batch would still draw on the first one's
    // bar.
    if (IsTerminal(kStderr)) ctx.status = [this](std::string_view text) { bar.Show(text); };
  }

  // Runs one transfer; 0, or 1 after printing why it failed.
  int Transfer(TransferMode mode, std::string& identity) {
    // The header is local, so a version that ReadIdentity writes into it is dropped here; the
    // identity text reaches the caller by reference.
    FileHeader header = FileHeaderFields(image, def.radio_type);
    TransferDetail detail;
    int result = CloneTransfer(mode, ctx, header.model, header.version, identity, &detail);
    // Ends the bar's line first, or the error message would be printed on the same line.
    bar.End();
    if (result == 0) return 0;
    return Fail(TransferFailureText(detail, mode, ctx.device, header.model));
  }

  // Identity, then the radio-type check.
  int Identify(std::string& identity) {
    if (Transfer(TransferMode::ReadIdentity, identity) != 0) return 1;
    // CloneTransfer has already refused another model. This second check compares the type letter,
    // the first character of the identity.
    if (RadioTypeAccepts(def.radio_type, identity)) return 0;
    return Fail("the radio on " + ctx.device + " is of type " + identity.substr(0, 1) +
                ", but this definition is for type " + std::string(1, def.radio_type) + " radios");
  }
};

}  // namespace

std::string TransferFailureText(const TransferDetail& detail, TransferMode mode,
                                const std::string& device, std::string_view model_code) {
  // Blocks that were echoed or accepted before the fault, which tells an early failure from one in
  // mid-transfer.
  const std::string after = "after block " + std::to_string(detail.blocks);
  switch (detail.fault) {
    case TransferFault::None:
      return "the transfer failed";
    case TransferFault::Cancelled:
      return "cancelled";
    case TransferFault::PortOpen:
      switch (detail.error) {
        case kErrFileNotFound:
          return "cannot open the serial port " + device +
                 ": no such device (check --com1/--com2 and that the adapter is plugged in)";
        case kErrPermissionDenied:
          return "cannot open the serial port " + device +
                 ": permission denied (join the dialout group: sudo usermod -aG dialout $USER, "
                 "then log in again)";
        case kErrDeviceUnavailable:
          return "cannot open the serial port " + device +
                 ": device unavailable (another program is using it, or it is not a serial port)";
        default:
          return "cannot open the serial port " + device + " (error " +
                 std::to_string(detail.error) + ")";
      }
    case TransferFault::PortFailed:
      return "the serial port " + device + " failed " + after +
             " (was the adapter unplugged or the line hung up?)";
    case TransferFault::NoEcho:
      // The three escaped bytes are a dash in UTF-8. The space after them also ends the last hex
      // escape, which would otherwise swallow a following hex digit.
      return "no echo from the cable on " + device + " \xE2\x80\x94 is the cable connected?";
    case TransferFault::NoAnswer:
      return "the cable on " + device +
             " echoes but the radio does not answer \xE2\x80\x94 is the radio in clone mode?";
    case TransferFault::EchoMismatch:
      return "the echo from the cable on " + device + " differs from what was sent " + after +
             " \xE2\x80\x94 check the cable";
    case TransferFault::OtherModel:
      return "the radio is another model (model code " + detail.radio_model +
             ", this definition is for " + std::string(model_code) + ")";
    case TransferFault::BadIdentity:
      return "the radio's identity reply is garbled \xE2\x80\x94 check the cable and try again";
    case TransferFault::UnknownType:
      return std::string("the radio reports an unknown type letter '") + detail.type_letter + "'";
    case TransferFault::BadBlock:
      return "bad data block from the radio at address " + Hex3(detail.address) + " " + after +
             " \xE2\x80\x94 check the cable and try again";
    case TransferFault::UnexpectedFrame:
      return "unexpected frame from the radio " + after +
             " \xE2\x80\x94 check the cable and try again";
    case TransferFault::Incomplete:
      return "the radio ended " + after + " without a complete memory image (block 0x3F0 missing)";
    case TransferFault::TimedOut:
      // The 2 seconds are fixed text that matches kLinkTimeout, so the two have to change
      // together. During a send the computer waits for nothing but echoes, hence the different
      // ending.
      return "time-out " + after + ": nothing came from " + device + " for 2 seconds" +
             (mode == TransferMode::SendImage ? " (the cable's echo stopped)"
                                              : " (the radio stopped sending)");
  }
  return "the transfer failed";
}

int RunIdentifyBatch(const Definition& def, const Settings& settings) {
  Batch batch(def, settings);
  std::string identity;
  // Calls Transfer and not Identify, so a radio of a type the definition does not cover is still
  // reported.
  if (batch.Transfer(TransferMode::ReadIdentity, identity) != 0) return 1;
  std::printf("Name: %s\nType: %c\nOption: %s\nVersion: %s\n",
              TrimRight(identity.substr(1)).c_str(), identity[0], OptionName(identity).c_str(),
              OptionVersion(identity).c_str());
  return 0;
}

int RunReadBatch(const Definition& def, const Settings& settings, const std::string& file) {
  Batch batch(def, settings);
  std::string identity;
  if (batch.Identify(identity) != 0) return 1;
  if (batch.Transfer(TransferMode::ReceiveImage, identity) != 0) return 1;
  // Taken again from the received image, because the model, version and comment saved with the
  // file must describe the new contents.
  FileHeader header = FileHeaderFields(batch.image, def.radio_type);
  if (int err = SaveCloneFile(batch.image, file, header.model, header.version, header.comment);
      err != 0) {
    return Fail("cannot save " + file + ": " + ErrorSentence(err));
  }
  return 0;
}

int RunWriteBatch(const Definition& def, const Settings& settings, const std::string& file) {
  Batch batch(def, settings);
  if (int err = LoadCloneFile(batch.image, file, def.model_code, def.model_version, def.radio_type);
      err != 0) {
    return Fail("cannot load " + file + ": " + ErrorSentence(err));
  }
  // Loading replaced the contents that the constructor had normalised, so this has to be done
  // again before Transfer reads the header and sends.
  NormalizeImage(batch.image, def.model_code);
  // Needed for the call alone: a send does not fill it in.
  std::string identity;
  return batch.Transfer(TransferMode::SendImage, identity);
}

}  // namespace lmr
