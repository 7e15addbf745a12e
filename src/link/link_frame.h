// Frames of the clone link: FE FE, destination, source, command, payload, FD;
// and the data-block record that travels inside an E4 frame as hex text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lmr {

inline constexpr uint8_t kRadioAddress = 0xEE;
inline constexpr uint8_t kComputerAddress = 0xEF;
inline constexpr char kFrameStart = '\xFE';
inline constexpr char kFrameEnd = '\xFD';

enum LinkCommand : uint8_t {
  kIdentityRequest = 0xE0,
  kIdentityReply = 0xE1,
  kCloneOutRequest = 0xE2,
  kCloneInRequest = 0xE3,
  kDataBlock = 0xE4,
  kEndOfData = 0xE5,
};

inline constexpr int kBlockSize = 16;

std::string MakeFrame(uint8_t to, uint8_t from, uint8_t command, std::string_view payload = {});
// The computer's frame to the radio.
inline std::string ComputerFrame(uint8_t command, std::string_view payload = {}) {
  return MakeFrame(kRadioAddress, kComputerAddress, command, payload);
}

// Takes the first complete frame (from the first FE to the next FD) out of
// pending, dropping the bytes before it. False while none is complete.
bool TakeFrame(std::string& pending, std::string& frame);
// True when pending holds a complete frame.
bool HasFrame(std::string_view pending);
// Bytes still to come before the next frame in pending can be whole: by its
// command's usual length once that has come, by expected (the length of the
// frame the exchange waits for) before; at least 1.
int FrameBytesMissing(std::string_view pending, size_t expected);

// Address (high, low), count, data and a checksum that makes the record's
// bytes sum to 0 modulo 256.
std::string BlockRecord(int address, std::string_view data);
int ByteSum(std::string_view bytes);  // modulo 256
// The E4 frame carrying a record as upper-case hex text.
std::string BlockFrame(uint8_t to, uint8_t from, std::string_view record);
// Appends the E4 frame of the record of data at address to out (the
// BlockFrame of its BlockRecord, without the copies between them).
void AppendBlockFrame(std::string& out, uint8_t to, uint8_t from, int address,
                      std::string_view data);

// "FE FE EE EF ..." for traces.
std::string SpacedHex(std::string_view bytes);

}  // namespace lmr
