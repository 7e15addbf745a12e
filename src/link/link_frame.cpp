/*
 * Builds link frames and cuts them out of a growing buffer of received bytes. A reader appends
 * what arrives to pending, may ask FrameBytesMissing how much more to wait for, and takes whole
 * frames with TakeFrame, which alone changes the buffer. A data block becomes a checksummed record
 * first and is then sent as hex text, so its bytes cannot be mistaken for frame marks.
 */
#include "link/link_frame.h"

#include "image/conversions.h"

namespace lmr {

std::string MakeFrame(uint8_t to, uint8_t from, uint8_t command, std::string_view payload) {
  std::string frame{kFrameStart, kFrameStart, static_cast<char>(to), static_cast<char>(from),
                    static_cast<char>(command)};
  frame += payload;
  frame += kFrameEnd;
  return frame;
}

bool HasFrame(std::string_view pending) {
  size_t start = pending.find(kFrameStart);
  return start != std::string_view::npos &&
         pending.find(kFrameEnd, start + 1) != std::string_view::npos;
}

int FrameBytesMissing(std::string_view pending, size_t expected) {
  size_t start = pending.find(kFrameStart);
  std::string_view frame = start == std::string_view::npos ? "" : pending.substr(start);
  constexpr size_t kHeader = 5;  // FE FE, two addresses, the command
  size_t length = expected;
  // A lone FE is no frame start, so no length can be told from it and the caller is asked to go on
  // byte by byte.
  if (frame.size() >= 2 && frame[1] != kFrameStart) return 1;
  if (frame.size() < kHeader) {
    return frame.size() < length ? static_cast<int>(length - frame.size()) : 1;
  }
  switch (static_cast<uint8_t>(frame[4])) {
    case kIdentityRequest:
    case kCloneOutRequest:
    case kCloneInRequest:
      // Four payload bytes: 5 + 4 + 1 = 10.
      length = kHeader + 4 + 1;
      break;
    case kIdentityReply:
      length = kHeader + 20 + 1;
      break;
    case kDataBlock:
      // The record's 20 bytes are address (2), count, 16 data and checksum, each as two hex
      // digits: 5 + 40 + 1 = 46.
      length = kHeader + 2 * (kBlockSize + 4) + 1;
      break;
    default:
      return 1;
  }
  return frame.size() < length ? static_cast<int>(length - frame.size()) : 1;
}

bool TakeFrame(std::string& pending, std::string& frame) {
  size_t start = pending.find(kFrameStart);
  if (start == std::string::npos) return false;
  size_t end = pending.find(kFrameEnd, start + 1);
  if (end == std::string::npos) return false;
  frame.assign(pending, start, end + 1 - start);
  // Bytes after the FD stay for the next call.
  pending.erase(0, end + 1);
  return true;
}

int ByteSum(std::string_view bytes) {
  unsigned sum = 0;
  for (char ch : bytes) sum += static_cast<uint8_t>(ch);
  return static_cast<int>(sum % 256);
}

std::string BlockRecord(int address, std::string_view data) {
  std::string record{static_cast<char>((address >> 8) & 0xFF), static_cast<char>(address & 0xFF),
                     static_cast<char>(data.size())};
  record += data;
  // For 16 zero bytes at 0x010 the sum is 0x10 + 0x10 = 32, so 224 is added. The outer modulo
  // turns 256 into 0 when the sum is already 0.
  record += static_cast<char>((256 - ByteSum(record)) % 256);
  return record;
}

std::string BlockFrame(uint8_t to, uint8_t from, std::string_view record) {
  return MakeFrame(to, from, kDataBlock, BytesToHex(record));
}

void AppendBlockFrame(std::string& out, uint8_t to, uint8_t from, int address,
                      std::string_view data) {
  out += {kFrameStart, kFrameStart, static_cast<char>(to), static_cast<char>(from),
          static_cast<char>(kDataBlock)};
  const char head[] = {static_cast<char>((address >> 8) & 0xFF), static_cast<char>(address & 0xFF),
                       static_cast<char>(data.size())};
  const std::string_view header(head, sizeof head);
  AppendHex(out, header);
  AppendHex(out, data);
  // Each sum is at most 255, so starting from 512 keeps the difference positive before the modulo.
  const char sum = static_cast<char>((512 - ByteSum(header) - ByteSum(data)) % 256);
  AppendHex(out, std::string_view(&sum, 1));
  out += kFrameEnd;
}

std::string SpacedHex(std::string_view bytes) {
  std::string text;
  for (char ch : bytes) {
    if (!text.empty()) text += ' ';
    text += BytesToHex(std::string_view(&ch, 1));
  }
  return text;
}

}  // namespace lmr
