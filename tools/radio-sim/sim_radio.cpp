/*
 * Plays the radio's end of a clone session, with one selectable fault at a time. SimHandleFrame
 * takes a frame from the computer, queues its echo ahead of any reply, and keeps its progress in
 * SimRadio between calls. A read is answered within one call, by SendMemory. A send is spread over
 * many: the clone-in request clears the progress, data blocks change the memory, and the
 * end-of-data frame writes the report. What a send stored stays in memory, so later reads and
 * identities reflect it.
 */
#include "sim_radio.h"

#include <fstream>
#include <utility>

#include "image/conversions.h"
#include "link/link_frame.h"

namespace lmr {

namespace {

constexpr std::chrono::milliseconds kGap{2600};
constexpr std::chrono::milliseconds kSplitPause{3};
constexpr int kFaultBlock = 5;   // the block a block fault spoils
constexpr int kStallBlock = 10;  // where gap and hang-up strike

// Does no range check: the caller must keep address + count within the 1024 bytes of memory.
std::string MemoryBytes(const SimRadio& radio, int address, int count) {
  return std::string(reinterpret_cast<const char*>(radio.memory.data()) + address,
                     static_cast<size_t>(count));
}

// Queues a frame as the line carries it, with the noise and split faults.
void Put(const SimRadio& radio, std::string frame, std::deque<SimOutput>& out) {
  // The explicit length 4 is needed because the noise starts with a zero byte, which would
  // otherwise end the literal at once.
  if (radio.fault == SimFault::Noise) frame = std::string("\x00\xFD\x55\xAA", 4) + frame;
  if (radio.fault != SimFault::Split) {
    out.push_back({std::move(frame)});
    return;
  }
  // The last piece takes the remainder: 20 bytes go out as 6, 6 and 8.
  size_t third = frame.size() / 3;
  out.push_back({frame.substr(0, third)});
  out.push_back({frame.substr(third, third), kSplitPause});
  out.push_back({frame.substr(2 * third), kSplitPause});
}

std::string RadioFrame(uint8_t command, std::string_view payload = {}) {
  return MakeFrame(kComputerAddress, kRadioAddress, command, payload);
}

// The identity's name: the one given, else the name text in the memory as it
// stands now (so a radio that took a new image names itself anew).
std::string IdentityName(const SimRadio& radio) {
  std::string name = radio.name.empty() ? MemoryBytes(radio, 0x40, 15) : radio.name;
  for (char& ch : name) {
    if (static_cast<uint8_t>(ch) < 0x20 || static_cast<uint8_t>(ch) > 0x7E) ch = ' ';
  }
  // The name field is fixed at 15 characters, so a longer given name is cut.
  return PadRight(15, name).substr(0, 15);
}

std::string IdentityReply(const SimRadio& radio) {
  std::string code = MemoryBytes(radio, 0, 2);
  std::string version = HexToBytes(radio.model_version);
  std::string text = std::string(1, radio.type_letter) + IdentityName(radio);
  // Flipping the lowest bit always gives a different code: 0x34 becomes 0x35.
  if (radio.fault == SimFault::WrongModel) code[1] = static_cast<char>(code[1] ^ 0x01);
  if (radio.fault == SimFault::NonBcd) version = std::string("\x00\x0A", 2);
  if (radio.fault == SimFault::UnknownType) text[0] = 'X';
  return RadioFrame(kIdentityReply, code + version + text);
}

void SendMemory(const SimRadio& radio, std::deque<SimOutput>& out) {
  for (int block = 0; block < 64; ++block) {
    int address = block * kBlockSize;
    std::string record = BlockRecord(address, MemoryBytes(radio, address, kBlockSize));
    // Blocks 0 to 9 are already queued here; the hang-up replaces the rest and the end-of-data
    // frame.
    if (block == kStallBlock && radio.fault == SimFault::Hangup) {
      out.push_back({{}, {}, true});
      return;
    }
    if (block == kStallBlock && radio.fault == SimFault::Gap) out.push_back({{}, kGap});
    if (block == kFaultBlock) {
      if (radio.fault == SimFault::BadChecksum)
        record.back() = static_cast<char>(record.back() + 1);
      // Data starts at offset 3, after two address bytes and the count. Rebuilding the record from
      // 8 data bytes makes a short block rather than a damaged one.
      if (radio.fault == SimFault::Count8) record = BlockRecord(address, record.substr(3, 8));
      if (radio.fault == SimFault::Address008) {
        record = BlockRecord(0x008, MemoryBytes(radio, address, kBlockSize));
      }
    }
    if (block == 63 && radio.fault == SimFault::Missing3F0) continue;
    if (block == kFaultBlock && radio.fault == SimFault::Dead050) continue;
    Put(radio, BlockFrame(kComputerAddress, kRadioAddress, record), out);
  }
  // Sent even when a block was left out above, so the computer has to notice the hole itself.
  Put(radio, RadioFrame(kEndOfData), out);
}

bool Replies(const SimRadio& radio) {
  return radio.fault != SimFault::NoEcho && radio.fault != SimFault::EchoNoReply;
}

}  // namespace

// Names must match exactly, case included; an unknown one leaves fault untouched.
bool ParseSimFault(const std::string& name, SimFault& fault) {
  static const std::pair<const char*, SimFault> kNames[] = {
      {"none", SimFault::None},
      {"no-echo", SimFault::NoEcho},
      {"echo-no-reply", SimFault::EchoNoReply},
      {"answer-no-echo", SimFault::AnswerNoEcho},
      {"wrong-model", SimFault::WrongModel},
      {"non-bcd", SimFault::NonBcd},
      {"unknown-type", SimFault::UnknownType},
      {"bad-checksum", SimFault::BadChecksum},
      {"count-8", SimFault::Count8},
      {"address-008", SimFault::Address008},
      {"missing-3f0", SimFault::Missing3F0},
      {"noise", SimFault::Noise},
      {"split", SimFault::Split},
      {"gap", SimFault::Gap},
      {"hangup", SimFault::Hangup},
      {"bad-store", SimFault::BadStore},
      {"dead-050", SimFault::Dead050},
  };
  for (const auto& [text, value] : kNames) {
    if (name == text) {
      fault = value;
      return true;
    }
  }
  return false;
}

std::string ReceivedText(const SimRadio& radio) {
  std::string text = BytesToHex(MemoryBytes(radio, 0, 2)) + radio.model_version + "\r\n";
  for (const std::string& record : radio.received) {
    // Drops the record's last byte, its checksum. SimHandleFrame keeps only records of 4 bytes or
    // more, so the length cannot go below zero.
    text += BytesToHex(record.substr(0, record.size() - 1)) + "\r\n";
  }
  return text;
}

void SimHandleFrame(SimRadio& radio, const std::string& frame, std::deque<SimOutput>& out) {
  // Only frames from the computer to the radio matter; the cable echoes them.
  if (frame.size() < 6 || static_cast<uint8_t>(frame[2]) != kRadioAddress ||
      static_cast<uint8_t>(frame[3]) != kComputerAddress) {
    return;
  }
  auto command = static_cast<uint8_t>(frame[4]);
  bool stall = false;
  if (command == kDataBlock) {
    ++radio.blocks_taken;
    // The count is raised first, so a send stalls on its tenth block, before that block is echoed
    // or stored.
    stall = radio.blocks_taken == kStallBlock;
    if (stall && radio.fault == SimFault::Hangup) {
      out.push_back({{}, {}, true});
      return;
    }
    if (stall && radio.fault == SimFault::Gap) out.push_back({{}, kGap});
  }
  if (radio.fault != SimFault::NoEcho && radio.fault != SimFault::AnswerNoEcho) {
    Put(radio, frame, out);
  }
  switch (command) {
    case kIdentityRequest:
      radio.finished = false;
      if (Replies(radio)) {
        Put(radio, IdentityReply(radio), out);
        radio.finished = true;
      }
      break;
    case kCloneOutRequest:
      radio.finished = false;
      if (Replies(radio)) {
        SendMemory(radio, out);
        radio.finished = true;
      }
      break;
    case kCloneInRequest:
      radio.finished = false;
      radio.received.clear();
      // Without this reset a second send would count on past the stall block, and its gap or
      // hang-up would not strike.
      radio.blocks_taken = 0;
      break;
    case kDataBlock: {
      // The payload is hex text between the 5 leading bytes and the last byte. The size check at
      // the top keeps this length from going negative.
      std::string record = HexToBytes(std::string_view(frame).substr(5, frame.size() - 6));
      if (record.size() >= 4) {
        int address = static_cast<uint8_t>(record[0]) * 256 + static_cast<uint8_t>(record[1]);
        int count = static_cast<uint8_t>(record[2]);
        bool dead = radio.fault == SimFault::Dead050 && address == kFaultBlock * kBlockSize;
        // The size must be the count plus 4: two address bytes, the count and the checksum. A
        // 16-byte block at 0x3F0 ends at exactly 1024 and still fits.
        if (!dead && address + count <= 1024 && record.size() == static_cast<size_t>(count) + 4) {
          // A radio with a bad memory cell keeps one block's bytes inverted.
          bool spoil = radio.fault == SimFault::BadStore && address == kFaultBlock * kBlockSize;
          for (int i = 0; i < count; ++i) {
            radio.memory[address + i] = static_cast<uint8_t>(record[3 + i] ^ (spoil ? 0xFF : 0));
          }
        }
        // Records that were not stored are listed too, so the report shows what arrived, not what
        // memory holds.
        radio.received.push_back(record);
      }
      break;
    }
    case kEndOfData:
      if (!radio.received_path.empty()) {
        // Each completed send replaces the earlier report. Its first line reads the model code
        // from memory after the blocks were stored.
        std::ofstream(radio.received_path, std::ios::binary | std::ios::trunc)
            << ReceivedText(radio);
      }
      radio.finished = true;
      break;
    default:
      break;
  }
}

}  // namespace lmr
