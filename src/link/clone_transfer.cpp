/*
 * Drives one exchange with the radio over a cable that echoes what the computer sends.
 * CloneTransfer opens or borrows a port and lets a Transfer object send one request; its Run loop
 * then collects bytes, takes out one frame at a time and passes it to Handle, which answers,
 * stores or fails. Frames addressed to the radio are our own echoes, and in a send each echo is
 * the signal for the next block. The loop goes on while code is 0. Received data gathers in a copy
 * of the image that replaces the caller's only on success.
 */
#include "link/clone_transfer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "image/conversions.h"
#include "link/link_frame.h"
#include "platform/errors.h"
#include "platform/serial_port.h"

namespace lmr {

namespace {

using Clock = std::chrono::steady_clock;
// Different from 0, because code 0 keeps the Run loop going; CloneTransfer turns it into the
// result 0.
constexpr int kCompleted = -1;  // pending code of a finished operation
// Two lead bytes, two addresses and the command, 40 hex characters for a 20-byte record, and the
// end byte: 5 + 40 + 1 = 46. The end frame has no record, which leaves 6.
constexpr int kBlockFrameLength = 46;
constexpr int kEndFrameLength = 6;

// A trace sink appending to path; lines carry the seconds since the start of
// the operation, the direction (TX/RX) and the frame in hexadecimal.
std::function<void(std::string_view)> FileTrace(const std::string& path) {
  // An empty function means no trace, which Trace and CloneTransfer test before calling it.
  if (path.empty()) return {};
  // Shared, because std::function needs a copyable callable and a stream cannot be copied. If the
  // file does not open, the lines are dropped and the transfer goes on.
  auto file = std::make_shared<std::ofstream>(path, std::ios::app | std::ios::binary);
  return [file](std::string_view line) {
    if (!*file) return;
    *file << line << '\n';
    file->flush();
  };
}

// State of one operation. The port member may refer to own_port of the same object, so a copy
// would use the first object's port.
struct Transfer {
  Transfer(TransferMode m, TransferContext& c, std::string_view code, std::string_view version,
           TransferDetail& d)
      : mode(m),
        ctx(c),
        model_code(code),
        request_payload(HexToBytes(std::string(code) += version)),
        detail(d),
        work(c.image),
        trace(FileTrace(c.link.trace_file)) {}

  TransferMode mode;
  TransferContext& ctx;
  std::string model_code;
  std::string request_payload;  // model code and version as four bytes
  TransferDetail& detail;
  CloneImage work;  // receives into a copy, committed on completion
  std::array<bool, kImageSize / kBlockSize> received{};  // blocks of work from the radio
  std::function<void(std::string_view)> trace;
  SerialPort own_port;
  // A port lent by the caller is used as it is. CloneTransfer closes own_port alone, so the lent
  // one stays open for the next operation.
  SerialPort& port = ctx.link.open_port != nullptr ? *ctx.link.open_port : own_port;
  std::string pending;
  std::string last_sent;
  Clock::time_point start = Clock::now();
  // Time of the last frame, from which silence is measured. It is initialised from start and must
  // stay declared after it.
  Clock::time_point reference = start;
  // 0 while running, 1 when cancelled, kCompleted or kErrTransferFailed at the end.
  int code = 0;
  int counter = 1;
  int next_address = 0;
  bool echo_pending = true;
  bool any_frame = false;
  bool radio_answered = false;
  std::string radio_version;
  std::string radio_identity;

  void Fail(TransferFault fault) {
    code = kErrTransferFailed;
    detail.fault = fault;
  }

  void Trace(const char* direction, std::string_view frame) {
    if (!trace) return;
    char stamp[32];
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::snprintf(stamp, sizeof stamp, "%9.4f %s ", seconds, direction);
    trace(stamp + SpacedHex(frame));
  }

  void Send(std::string_view frame) {
    last_sent = frame;
    Transmit();
  }

  // Sends last_sent.
  void Transmit() {
    Trace("TX", last_sent);
    if (int err = WriteAll(port, last_sent); err != 0) {
      Fail(TransferFault::PortFailed);
      detail.error = err;
    }
  }

  // Called before counter goes up, so the first block reports 1 and the last of a full receive
  // reports 64 of 64.
  void Progress() {
    if (ctx.progress) ctx.progress(counter, TransferBlocks(mode, ctx.link.reserve_mode));
  }

  bool EchoMatches(std::string_view cut) const {
    // The cut frame lacks the two lead bytes, so they are skipped in last_sent too. The size test
    // keeps substr within range.
    return last_sent.size() > 2 && cut == std::string_view(last_sent).substr(2);
  }

  void CheckEcho(std::string_view cut) {
    if (!EchoMatches(cut)) Fail(TransferFault::EchoMismatch);
    echo_pending = false;
  }

  void IdentityReply(std::string_view cut) {
    // The text follows two addresses, the command and four BCD bytes, so it starts at index 7. The
    // min keeps substr from throwing on a shorter frame.
    std::string text(cut.substr(std::min<size_t>(7, cut.size()), 16));
    for (char& ch : text)
      ch = static_cast<char>(std::clamp<int>(static_cast<uint8_t>(ch), 0x20, 0x7F));
    radio_answered = true;
    if (mode != TransferMode::ReadIdentity) return Fail(TransferFault::UnexpectedFrame);
    if (echo_pending) return Fail(TransferFault::AnswerWithoutEcho);
    if (cut.size() < 7 || !IsBcdBytes(cut.substr(3, 4))) return Fail(TransferFault::BadIdentity);
    // Two BCD bytes become four hex digits, the form in which model_code is held.
    if (BytesToHex(cut.substr(3, 2)) != model_code) {
      detail.radio_model = BytesToHex(cut.substr(3, 2));
      return Fail(TransferFault::OtherModel);
    }
    if (text.size() != 16) return Fail(TransferFault::BadIdentity);
    if (std::string_view("NFJL").find(static_cast<char>(std::toupper(text[0]))) ==
        std::string_view::npos) {
      detail.type_letter = text[0];
      return Fail(TransferFault::UnknownType);
    }
    radio_version = BytesToHex(cut.substr(5, 2));
    radio_identity = text;
    code = kCompleted;
  }

  void SendNextBlock(std::string_view cut, bool after_block) {
    // The echo must match before anything new goes out, as it is the sign that the previous frame
    // passed the cable intact.
    if (!EchoMatches(cut)) {
      Fail(TransferFault::EchoMismatch);
      Transmit();
      return;
    }
    echo_pending = false;
    // The echo of the request also leads here but confirms no block, so it is not counted.
    if (after_block) ++detail.blocks;
    // Without reserve_mode the blocks go from 0x010 to 0x3F0. The next address, 0x400, lies past
    // the image, so the end frame is sent instead, and its echo completes the operation.
    if (IsLineAddress(next_address)) {
      Progress();
      last_sent.clear();
      AppendBlockFrame(last_sent, kRadioAddress, kComputerAddress, next_address,
                       ViewBytes(work, next_address, kBlockSize));
      Transmit();
      ++counter;
      next_address += kBlockSize;
    } else {
      Send(ComputerFrame(kEndOfData));
    }
  }

  void ReceiveBlock(std::string_view cut) {
    radio_answered = true;
    // Strips two addresses, the command and the end byte. What remains is hex text for address (2
    // bytes), length (1), data (16) and checksum (1).
    std::string record = HexToBytes(cut.substr(3, cut.size() - 4));
    if (record.size() >= 2) {
      // Decoded before the checks so that a failure can name the address. The casts matter where
      // char is signed: 03 F0 must give 3*256 + 240 = 1008.
      detail.address = static_cast<uint8_t>(record[0]) * 256 + static_cast<uint8_t>(record[1]);
    }
    // The checksum byte brings the sum of the whole record to 0. The address check also keeps the
    // write and the index into received in range; 1008 / 16 = 63 is the last entry.
    if (record.size() < 4 || ByteSum(record) != 0 || !IsLineAddress(detail.address) ||
        static_cast<uint8_t>(record[2]) != kBlockSize ||
        record.size() - 4 != static_cast<size_t>(kBlockSize)) {
      return Fail(TransferFault::BadBlock);
    }
    if (mode != TransferMode::ReceiveImage) return Fail(TransferFault::UnexpectedFrame);
    WriteBytes(work, detail.address, std::string_view(record).substr(3, kBlockSize));
    // A repeated block raises the counters again but marks the same entry, so completeness is
    // judged by this array and not by detail.blocks.
    received[detail.address / kBlockSize] = true;
    Progress();
    ++counter;
    ++detail.blocks;
  }

  // The rest of the frame from the first occurrence of FE a b command on.
  static std::optional<std::string_view> Cut(std::string_view frame, uint8_t a, uint8_t b,
                                             uint8_t command) {
    // Has no terminating zero, hence the explicit length of 4 in the search.
    const char key[] = {kFrameStart, static_cast<char>(a), static_cast<char>(b),
                        static_cast<char>(command)};
    size_t at = frame.find(std::string_view(key, 4));
    if (at == std::string_view::npos) return std::nullopt;
    // Drops the FE as well, so the result begins with the receiver's address, as last_sent does
    // after its first two bytes.
    return frame.substr(at + 1);
  }

  void Handle(std::string_view frame) {
    constexpr uint8_t kEE = kRadioAddress, kEF = kComputerAddress;
    // The first address is the receiver's: EE EF frames are echoes of our own, EF EE frames come
    // from the radio.
    if (auto cut = Cut(frame, kEE, kEF, kIdentityRequest)) return CheckEcho(*cut);
    if (auto cut = Cut(frame, kEF, kEE, kIdentityReply)) return IdentityReply(*cut);
    if (auto cut = Cut(frame, kEE, kEF, kCloneOutRequest)) {
      CheckEcho(*cut);
      // Removes the old marker from the copy, so the validity check at the end can pass only if
      // the radio sent one.
      EraseMarker(work);
      counter = 1;
      return;
    }
    if (auto cut = Cut(frame, kEE, kEF, kCloneInRequest)) {
      next_address = UploadStartAddress(ctx.link.reserve_mode);
      counter = 1;
      return SendNextBlock(*cut, false);
    }
    if (auto cut = Cut(frame, kEE, kEF, kDataBlock)) return SendNextBlock(*cut, true);
    if (auto cut = Cut(frame, kEF, kEE, kDataBlock)) return ReceiveBlock(*cut);
    if (auto cut = Cut(frame, kEE, kEF, kEndOfData)) {
      if (EchoMatches(*cut)) {
        code = kCompleted;
      } else {
        Fail(TransferFault::EchoMismatch);
      }
      return;
    }
    // The end frame alone does not prove success: the marker must have arrived and each block must
    // be marked as received.
    if (auto cut = Cut(frame, kEF, kEE, kEndOfData)) {
      radio_answered = true;
      if (mode != TransferMode::ReceiveImage || *cut != "\xEF\xEE\xE5\xFD") {
        return Fail(TransferFault::UnexpectedFrame);
      }
      if (!ImageIsValid(work, model_code)) return Fail(TransferFault::Incomplete);
      // A block that never came would leave the image's old bytes standing
      // as if the radio held them.
      auto missing = std::find(received.begin(), received.end(), false);
      if (missing != received.end()) {
        detail.address = static_cast<int>(missing - received.begin()) * kBlockSize;
        return Fail(TransferFault::MissingBlock);
      }
      code = kCompleted;
      return;
    }
    Fail(TransferFault::UnexpectedFrame);
  }

  void TimeOut() {
    // Goes from the cable outwards: no frame at all means no echo, and an echo without a radio
    // frame means no answer. A send skips the second case because it hears nothing but echoes.
    if (!any_frame) {
      Fail(TransferFault::NoEcho);
    } else if (mode != TransferMode::SendImage && !radio_answered) {
      Fail(TransferFault::NoAnswer);
    } else {
      Fail(TransferFault::TimedOut);
    }
  }

  // The length of the frame the exchange waits for next.
  size_t ExpectedFrameLength() const {
    if (mode == TransferMode::SendImage || echo_pending) return last_sent.size();  // its echo
    // Two lead bytes, two addresses, the command, four BCD bytes, 16 characters of text and the
    // end byte: 26.
    if (mode == TransferMode::ReadIdentity) return 26;                             // the reply
    // A data block, or the end frame once the whole memory has come.
    return detail.blocks < kImageSize / kBlockSize ? kBlockFrameLength : kEndFrameLength;
  }

  // The bytes to wait for before the next wake. The radio sends its memory
  // block after block with no answer between them, so a wake takes in as many
  // of them as the line carries in half the time-out: fewer wake-ups for the
  // same bytes, and the time-out is never reached while they come.
  int BytesToWaitFor() const {
    int bytes = FrameBytesMissing(pending, ExpectedFrameLength());
    if (mode != TransferMode::ReceiveImage || echo_pending || port.speed <= 0) return bytes;
    // Milliseconds times bit/s, divided by 1000 and by 2 for half the time-out. At 2000 ms and
    // 2400 bit/s this leaves 2400 / kLineBitsPerByte bytes.
    long long budget = ctx.link.timeout.count() * port.speed / (2000LL * kLineBitsPerByte);
    // Starts with the frame after the one already awaited. With 63 blocks in, that is the end
    // frame, so the wait covers 46 + 6 = 52 bytes if the budget allows.
    for (int block = detail.blocks + 1; block <= kImageSize / kBlockSize; ++block) {
      int next = block < kImageSize / kBlockSize ? kBlockFrameLength : kEndFrameLength;
      if (bytes + next > budget) break;
      bytes += next;
    }
    return bytes;
  }

  // Drops input until none is waiting.
  void Drain() {
    std::string dropped;
    do {
      dropped.clear();
      if (ReadWaiting(port, dropped) != 0) return;
    } while (!dropped.empty());
  }

  void Run(uint8_t request) {
    Send(ComputerFrame(request, request_payload));
    int cancel_fd = ctx.cancel ? ctx.cancel_fd : -1;
    bool woken = false;
    int idle_wakes = 0;
    std::string frame;
    while (code == 0) {
      if (ctx.cancel) {
        bool cancelled = ctx.cancel();
        // A descriptor that stays readable without cancelling is left alone.
        idle_wakes = woken && !cancelled ? idle_wakes + 1 : 0;
        // Watching it further would end each wait at once and spin the loop. The cancel callback
        // is still asked on every pass.
        if (idle_wakes > 2) cancel_fd = -1;
        woken = false;
        if (cancelled) {
          code = 1;
          detail.fault = TransferFault::Cancelled;
          if (mode == TransferMode::SendImage) {
            // Closes the exchange for the radio. If this write fails, Fail replaces the cancel
            // with PortFailed.
            Send(ComputerFrame(kEndOfData));
            Drain();
          }
          break;  // nothing more is sent or handled after a cancel
        }
      }
      if (Clock::now() - reference > ctx.link.timeout) TimeOut();
      // Frames a wake brought are handled before the port is read again.
      if (int err = HasFrame(pending) ? 0 : ReadWaiting(port, pending); err != 0) {
        Fail(TransferFault::PortFailed);
        detail.error = err;
        break;
      }
      if (TakeFrame(pending, frame)) {
        reference = Clock::now();
        any_frame = true;
        Trace("RX", frame);
        Handle(frame);
      }
      // Another complete frame may be in pending already; waiting for new bytes first would delay
      // it or run into the time-out.
      if (code != 0 || HasFrame(pending)) continue;
      auto left =
          std::chrono::ceil<std::chrono::milliseconds>(reference + ctx.link.timeout - Clock::now());
      // Rounded up plus 1 ms, because the time-out test asks for strictly more than the limit:
      // 12.3 ms left gives a wait of 14. A deadline already passed gives 0.
      WaitResult ready =
          WaitReadable(port, cancel_fd, std::max<int>(0, left.count() + 1), BytesToWaitFor());
      if (ready.error != 0) {
        Fail(TransferFault::PortFailed);
        detail.error = ready.error;
      }
      woken = ready.extra_ready;
    }
  }
};

const char* ModeName(TransferMode mode) {
  switch (mode) {
    case TransferMode::ReceiveImage:
      return "receive";
    case TransferMode::SendImage:
      return "send";
    case TransferMode::ReadIdentity:
      return "identity";
  }
  return "";
}

// The commands are named from the radio's side: to receive the image, the computer asks it to
// clone out.
uint8_t RequestCommand(TransferMode mode) {
  switch (mode) {
    case TransferMode::ReceiveImage:
      return kCloneOutRequest;
    case TransferMode::SendImage:
      return kCloneInRequest;
    case TransferMode::ReadIdentity:
      return kIdentityRequest;
  }
  return kIdentityRequest;
}

}  // namespace

int CloneTransfer(TransferMode mode, TransferContext& ctx, std::string_view model_code,
                  std::string& model_version, std::string& identity_text, TransferDetail* detail) {
  TransferDetail local_detail;
  TransferDetail& out = detail != nullptr ? *detail : local_detail;
  // Clears what an earlier operation left, so a caller can reuse one detail object.
  out = TransferDetail{};
  Transfer t(mode, ctx, model_code, model_version, out);
  if (t.trace) t.trace(std::string("# ") + ModeName(mode) + " on " + ctx.link.device);
  int err =
      ctx.link.open_port != nullptr ? 0 : OpenLinkPort(ctx.link.device, ctx.link.speed, t.port);
  if (err != 0) {
    t.Fail(TransferFault::PortOpen);
    out.error = err;
  } else {
    // Bytes left from before would otherwise be taken for the first frame and fail the operation.
    DiscardInput(t.port);
    t.Run(RequestCommand(mode));
  }
  CloseSerialPort(t.own_port);
  int result = t.code == 1 ? 1 : t.code == kCompleted ? 0 : kErrTransferFailed;
  // A frame read in the same pass that hit the time-out can still complete the operation, so the
  // fault noted then is cleared.
  if (result == 0) out.fault = TransferFault::None;
  if (result == 0 && mode == TransferMode::ReceiveImage) {
    ctx.image = t.work;
    if (!ctx.raw_receive) NormalizeImage(ctx.image, model_code);
  }
  if (result == 0 && mode == TransferMode::ReadIdentity) {
    // Set on success alone; after a failure the caller's version and identity keep their old
    // values.
    model_version = t.radio_version;
    identity_text = t.radio_identity;
  }
  return result;
}

int OpenLinkPort(const std::string& device, int speed, SerialPort& port) {
  int err = OpenSerialPort(device, speed, port);
  // An adapter's line settles after the open before the first frame.
  if (err == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return err;
}

int TransferBlocks(TransferMode mode, bool reserve_mode) {
  switch (mode) {
    case TransferMode::ReceiveImage:
      return kImageSize / kBlockSize;
    case TransferMode::SendImage:
      // From address 16 this is (1024 - 16) / 16 = 63; reserve_mode starts at 0 and gives 64.
      return (kImageSize - UploadStartAddress(reserve_mode)) / kBlockSize;
    case TransferMode::ReadIdentity:
      break;
  }
  return 0;
}

}  // namespace lmr
