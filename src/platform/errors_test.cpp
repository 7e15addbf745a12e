/*
 * Holds the error tables to their promises through the public functions alone. One test follows
 * each errno to its message and words, and another walks the error numbers to check that their
 * words are distinct and short. The last covers the joined sentence, the size limits quoted in the
 * advice and codes without a row. Expected values are written out again here, so a changed row in
 * the tables has to be changed here as well.
 */
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>

#include "platform/files.h"

namespace lmr {
namespace {

// Each errno the platform maps: the definition's message it shows and the
// words that say what happened.
TEST(ErrorFromErrno, EachMappedErrnoHasItsMessageAndWords) {
  struct Case {
    int err;
    int message;
    const char* words;
  };
  const Case cases[] = {
      {ENOENT, 53, "no such file"},
      {ENOTDIR, 76, "no such directory"},
      {EACCES, 70, "permission denied"},
      {EPERM, 70, "permission denied"},
      {EROFS, 70, "the disk is read-only"},
      {ENOSPC, 61, "the disk is full"},
      {EDQUOT, 61, "the disk quota is used up"},
      {EFBIG, 61, "over the file-size limit"},
      {EIO, 57, "input/output error"},
      {EMFILE, 67, "too many files are open"},
      {ENFILE, 67, "too many files are open"},
      {ENXIO, 68, "device busy or not there"},
      {ENODEV, 68, "device busy or not there"},
      {EBUSY, 68, "device busy or not there"},
      {ENAMETOOLONG, 64, "name too long or not allowed"},
      {EINVAL, 64, "name too long or not allowed"},
      {ELOOP, 64, "too many symbolic links"},
      {EISDIR, 75, "a directory, not a file"},
      {EXDEV, 57, "it is a mount point"},
      {ENOMEM, 7, "not enough memory"},
      {ETIMEDOUT, 24, "no answer in time"},
      {EAGAIN, 57, "input/output error"},  // anything unmapped
  };
  // Goes by way of the code, because the message alone cannot tell causes apart: EACCES and EROFS
  // both show 70, and only their words differ.
  for (const Case& c : cases) {
    const int code = ErrorFromErrno(c.err);
    EXPECT_EQ(MessageNumber(code), c.message) << "errno " << c.err;
    EXPECT_EQ(ErrorWords(code), c.words) << "errno " << c.err;
  }
  // Zero means no error and must not fall through to the answer for unmapped values, as EAGAIN
  // does.
  EXPECT_EQ(ErrorFromErrno(0), kErrNone);
}

// Every number and cause the platform can return is said in words of its
// own, never as a number, short enough to follow a message on the status
// line beside its title.
TEST(ErrorWords, EveryCodeHasWordsThatFitTheStatusLine) {
  std::set<std::string> seen;
  // Listed by hand, since an enum cannot be walked. A new error number is checked only once it is
  // added here.
  for (int code :
       {kErrCancelled,      kErrInvalidArgument,    kErrOutOfMemory,     kErrDeviceTimeout,
        kErrDeviceFault,    kErrOutOfPaper,         kErrBadFileNumber,   kErrFileNotFound,
        kErrBadFileMode,    kErrFileAlreadyOpen,    kErrDeviceIo,        kErrDiskFull,
        kErrReadPastEnd,    kErrBadFileName,        kErrTooManyFiles,    kErrDeviceUnavailable,
        kErrBufferOverflow, kErrPermissionDenied,   kErrDiskNotReady,    kErrMediaError,
        kErrPathAccess,     kErrPathNotFound,       kErrTransferFailed,  kErrCloneFileInvalid,
        kErrIsFifo,         kErrIsDevice,           kErrNotRegularFile,  kErrCloneFileTooLarge,
        kErrFileSizeLimit,  kErrQuotaExceeded,      kErrReadOnlyDisk,    kErrCrossDevice,
        kErrNameLoop,       kErrDefinitionTooLarge, kErrTextFileTooLarge,
        kErrIsLink,         kErrJournalTooLarge,    kErrPortBusy,        kErrNotSerialPort}) {
    const std::string words = ErrorWords(code);
    // "error N" is what ErrorWords falls back to without a row, so finding it means the code is
    // missing from the table.
    EXPECT_EQ(words.find("error " + std::to_string(code)), std::string::npos) << code;
    // The longest words now use the limit in full: "bytes were lost on the way in" is exactly 29
    // characters.
    EXPECT_LE(words.size(), 29u) << words;
    // insert reports false in second when the set already holds the words, so two causes under one
    // message must still read differently.
    EXPECT_TRUE(seen.insert(words).second) << "words shared: " << words;
    EXPECT_GE(MessageNumber(code), 1) << code;
    EXPECT_LE(MessageNumber(code), 78) << code;
    // Numbers up to 78 are message numbers themselves. The causes above 100 only have to land
    // within 1 to 78.
    if (code <= 78) {
      EXPECT_EQ(MessageNumber(code), code);
    }
  }
}

TEST(ErrorWords, SentenceAddsWhatToDo) {
  EXPECT_EQ(ErrorSentence(kErrPathNotFound), "no such directory; create it or choose another");
  EXPECT_EQ(ErrorSentence(kErrCancelled), "cancelled");
  // Each cap names itself and its kind alone.
  const struct {
    SizeCap cap;
    std::string says;
  } caps[] = {{kCloneFileCap, "clone files are at most 64 KB"},
              {kDefinitionCap, "definition files are at most 4 MB"},
              {kTextFileCap, "settings, CSV and manifest files are at most 4 MB"}};
  for (const auto& c : caps) {
    // Writes the real cap the way the advice does: 65536 bytes shifted by 10 gives "64 KB", and
    // 4194304 shifted by 20 gives "4 MB".
    const std::string size = c.cap.bytes >= (1 << 20) ? std::to_string(c.cap.bytes >> 20) + " MB"
                                                      : std::to_string(c.cap.bytes >> 10) + " KB";
    // Position 0 means the advice opens with the phrase. The next check finds the computed size in
    // that same phrase, so changing either the cap or the text alone fails.
    EXPECT_EQ(ErrorAdvice(c.cap.too_large).find(c.says), 0u) << ErrorAdvice(c.cap.too_large);
    EXPECT_NE(c.says.find(size), std::string::npos) << c.says;
  }
  // A code without a row keeps its number in both the words and the message.
  EXPECT_EQ(ErrorWords(999), "error 999");
  EXPECT_EQ(MessageNumber(999), 999);
}

}  // namespace
}  // namespace lmr
