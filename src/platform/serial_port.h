// The serial port: raw 8N2, non-blocking, locked for exclusive use; and the
// far end of a pseudo-terminal, which stands in for the cable and radio.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace lmr {

// Bits a byte takes on the line: start, 8 data, 2 stop.
inline constexpr int kLineBitsPerByte = 11;

// An open serial device, closed (and its lock released) on destruction.
struct SerialPort {
  int fd = -1;
  bool exclusive = false;  // this opener set the device's exclusive mode
  int speed = 0;           // bit/s, for the time bytes take on the line
  // How the far end has been delivering, for WaitReadable.
  struct Pace {
    int last_read = 0;   // bytes the last ReadWaiting took
    bool paced = false;  // they come one at a time, at the line's speed
    bool slept = false;  // the last wait slept for bytes instead of waking on them
    std::chrono::steady_clock::time_point last_data{};  // when bytes last came
    // Until when the bytes written last are on the line: their echo is due.
    std::chrono::steady_clock::time_point sending_until{};
  } pace{};
  SerialPort() = default;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;
  SerialPort(SerialPort&& other) noexcept;
  SerialPort& operator=(SerialPort&& other) noexcept;
  ~SerialPort();
};

// Opens device without becoming its controlling terminal, locks it (a second
// opener gets 68), sets raw speed/8N2 and raises DTR and RTS where the device
// has modem lines. Returns 0 or the error number (53 missing, 70 denied).
int OpenSerialPort(const std::string& device, int speed, SerialPort& port);
void CloseSerialPort(SerialPort& port);

// Appends every byte waiting to data (one read unless more than a buffer
// waits); returns 0 or the error number.
int ReadWaiting(SerialPort& port, std::string& data);
// Writes all of data, waiting for room when the device is full.
int WriteAll(SerialPort& port, std::string_view data);
// Drops everything received and not yet read.
int DiscardInput(SerialPort& port);

struct WaitResult {
  int error = 0;             // 57 when the port failed or hung up
  bool port_ready = false;   // bytes are waiting at the port
  bool extra_ready = false;  // extra_fd is readable
};
// Blocks until the port or extra_fd (-1 for none) is readable, or timeout_ms
// passes (negative waits without limit). more_bytes is how many bytes the
// caller waits for (a frame): while the line is busy (bytes came at the last
// read, or the bytes just written are still going out) and brings bytes at
// its speed, no faster, the wait sleeps the time those bytes take on the line
// instead, waking early only for extra_fd, so a frame costs one wake-up, not
// one a byte. Then port_ready is set and the read that follows tells.
WaitResult WaitReadable(SerialPort& port, int extra_fd, int timeout_ms, int more_bytes = 1);

// A pseudo-terminal whose master plays the far end. The slave stays open
// here too, so the master never sees a hang-up between the clients' opens.
struct PseudoTerminal {
  SerialPort master;
  SerialPort slave;
  std::string slave_path;
};
int OpenPseudoTerminal(PseudoTerminal& pty);

}  // namespace lmr
