#include "platform/serial_port.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include "platform/errors.h"

namespace lmr {
namespace {

class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(OpenPseudoTerminal(pty_), 0); }

  // Reads from fd until want bytes came (or the wait runs dry).
  static std::string ReadSome(SerialPort& from, size_t want) {
    std::string data;
    while (data.size() < want) {
      if (!WaitReadable(from, -1, 1000).port_ready) break;
      EXPECT_EQ(ReadWaiting(from, data), 0);
    }
    return data;
  }

  PseudoTerminal pty_;
};

TEST_F(SerialPortTest, CarriesBinaryBytesBothWaysUntranslated) {
  SerialPort port;
  ASSERT_EQ(OpenSerialPort(pty_.slave_path, 2400, port), 0);
  const std::string all_bytes = [] {
    std::string s;
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
  }();
  ASSERT_EQ(WriteAll(port, all_bytes), 0);
  EXPECT_EQ(ReadSome(pty_.master, all_bytes.size()), all_bytes);
  ASSERT_EQ(WriteAll(pty_.master, all_bytes), 0);
  EXPECT_EQ(ReadSome(port, all_bytes.size()), all_bytes);
}

TEST_F(SerialPortTest, ASecondOpenerFindsTheDeviceUnavailableUntilItIsClosed) {
  SerialPort first;
  ASSERT_EQ(OpenSerialPort(pty_.slave_path, 2400, first), 0);
  SerialPort second;
  EXPECT_EQ(OpenSerialPort(pty_.slave_path, 2400, second), kErrPortBusy);
  int exclusive = 0;  // the refused opener left the holder's exclusive mode alone
  ASSERT_EQ(ioctl(first.fd, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 1);
  CloseSerialPort(first);
  EXPECT_EQ(OpenSerialPort(pty_.slave_path, 2400, second), 0);
}

TEST_F(SerialPortTest, OpenFailuresGiveTheirErrorNumbers) {
  SerialPort port;
  EXPECT_EQ(OpenSerialPort("/dev/no-such-serial-port", 2400, port), kErrFileNotFound);
  EXPECT_EQ(OpenSerialPort("/dev/null", 2400, port), kErrNotSerialPort);  // not a terminal
  EXPECT_EQ(OpenSerialPort(pty_.slave_path, 1234, port), kErrInvalidArgument);
  EXPECT_EQ(port.fd, -1);
}

TEST_F(SerialPortTest, WaitTimesOutQuietlyAndReportsTheExtraDescriptor) {
  SerialPort port;
  ASSERT_EQ(OpenSerialPort(pty_.slave_path, 2400, port), 0);
  WaitResult idle = WaitReadable(port, -1, 10);
  EXPECT_EQ(idle.error, 0);
  EXPECT_FALSE(idle.port_ready);
  // The master side stands in for a keyboard that has a key waiting.
  ASSERT_EQ(WriteAll(port, "k"), 0);
  WaitResult key = WaitReadable(port, pty_.master.fd, 1000);
  EXPECT_TRUE(key.extra_ready);
  EXPECT_FALSE(key.port_ready);
}

TEST_F(SerialPortTest, ALineThatGivesOneByteAtATimeIsReadOnceForTheRestOfTheFrame) {
  SerialPort port;
  ASSERT_EQ(OpenSerialPort(pty_.slave_path, 2400, port), 0);
  ASSERT_EQ(WriteAll(pty_.master, "a"), 0);
  ASSERT_EQ(ReadSome(port, 1), "a");
  ASSERT_EQ(WriteAll(pty_.master, std::string(9, 'b')), 0);
  WaitResult rest = WaitReadable(port, -1, 1000, 9);  // nine bytes take 41 ms at 2400 bit/s
  EXPECT_EQ(rest.error, 0);
  EXPECT_TRUE(rest.port_ready);
  std::string data;
  ASSERT_EQ(ReadWaiting(port, data), 0);
  EXPECT_EQ(data, std::string(9, 'b'));
  // A key while it waits for a long frame (a minute of bytes) ends the wait.
  ASSERT_EQ(WriteAll(pty_.master, "c"), 0);
  ASSERT_EQ(ReadSome(port, 1), "c");
  ASSERT_EQ(WriteAll(port, "k"), 0);
  WaitResult key = WaitReadable(port, pty_.master.fd, -1, 13000);
  EXPECT_TRUE(key.extra_ready);
  EXPECT_FALSE(key.port_ready);
}

TEST_F(SerialPortTest, OnAPacedLineTheEchoOfBytesJustWrittenIsSleptFor) {
  SerialPort port;
  ASSERT_EQ(OpenSerialPort(pty_.slave_path, 2400, port), 0);
  ASSERT_EQ(WriteAll(pty_.master, "a"), 0);
  ASSERT_EQ(ReadSome(port, 1), "a");  // one byte at a time: a paced line
  std::string data;
  ASSERT_EQ(ReadWaiting(port, data), 0);
  ASSERT_EQ(data, "");
  // Nothing came at the last read and nothing is going out: the wait
  // watches the port, and times out here.
  EXPECT_FALSE(WaitReadable(port, -1, 20, 10).port_ready);
  // Ten bytes written are on the line for 46 ms: their echo is slept for,
  // then the read that follows tells what came (here nothing: no echo).
  ASSERT_EQ(WriteAll(port, std::string(10, 'r')), 0);
  WaitResult echo = WaitReadable(port, -1, 1000, 10);
  EXPECT_EQ(echo.error, 0);
  EXPECT_TRUE(echo.port_ready);
  ASSERT_EQ(ReadWaiting(port, data), 0);
  EXPECT_EQ(data, "");
}

TEST_F(SerialPortTest, DiscardDropsWhatWaitsAndAHangUpIsAnError) {
  SerialPort port;
  ASSERT_EQ(OpenSerialPort(pty_.slave_path, 2400, port), 0);
  ASSERT_EQ(WriteAll(pty_.master, "stale"), 0);
  ASSERT_TRUE(WaitReadable(port, -1, 1000).port_ready);
  ASSERT_EQ(DiscardInput(port), 0);
  std::string data;
  ASSERT_EQ(ReadWaiting(port, data), 0);
  EXPECT_EQ(data, "");
  CloseSerialPort(pty_.master);
  CloseSerialPort(pty_.slave);
  EXPECT_NE(WaitReadable(port, -1, 1000).error, 0);
}

}  // namespace
}  // namespace lmr
