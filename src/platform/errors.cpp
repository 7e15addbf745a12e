/*
 * Turns errno values into the program's error numbers, and those numbers into a message number, a
 * few words and advice. A failed system call's errno goes through ErrorFromErrno, and the code it
 * yields is what callers pass on. The text functions then find that code's row through Info, and
 * ErrorSentence joins their results. Both tables are constant and nothing else is kept, so calls
 * may come in any order.
 */
#include "platform/errors.h"

#include <cerrno>

namespace lmr {
namespace {

// Several errno values may share a code, as EACCES and EPERM do, so a code does not lead back to
// one errno.
struct ErrnoCase {
  int err;
  int code;
};

// Searched from the top, and the first match wins, so a second row for the same errno would have
// no effect. An errno without a row is reported as kErrDeviceIo.
constexpr ErrnoCase kErrnoTable[] = {
    {ENOENT, kErrFileNotFound},
    {ENOTDIR, kErrPathNotFound},
    {EACCES, kErrPermissionDenied},
    {EPERM, kErrPermissionDenied},
    {EROFS, kErrReadOnlyDisk},
    {ENOSPC, kErrDiskFull},
    {EDQUOT, kErrQuotaExceeded},
    {EFBIG, kErrFileSizeLimit},
    {EIO, kErrDeviceIo},
    {EMFILE, kErrTooManyFiles},
    {ENFILE, kErrTooManyFiles},
    {ENXIO, kErrDeviceUnavailable},
    {ENODEV, kErrDeviceUnavailable},
    {EBUSY, kErrDeviceUnavailable},
    {ENAMETOOLONG, kErrBadFileName},
    {EINVAL, kErrBadFileName},
    {ELOOP, kErrNameLoop},
    {EISDIR, kErrPathAccess},
    {EXDEV, kErrCrossDevice},
    {ENOMEM, kErrOutOfMemory},
    {ETIMEDOUT, kErrDeviceTimeout},
};

struct ErrorInfo {
  int code;
  // Equal to code for the numbers up to 78. The causes from 101 on borrow one: kErrIsFifo is 101
  // but shows message 75.
  int message;
  const char* words;
  // Empty, not null, when there is nothing to advise: ErrorAdvice builds a std::string from it,
  // which a null pointer must not reach.
  const char* advice;
};

// Each error number except kErrNone has one row. A new number without a row would show as "error
// N" and be taken as its own message number. Sizes in the advice are plain text, so a changed
// SizeCap needs its row changed too.
constexpr ErrorInfo kErrorTable[] = {
    {kErrCancelled, 1, "cancelled", ""},
    {kErrInvalidArgument, 5, "invalid argument", ""},
    {kErrOutOfMemory, 7, "not enough memory", "close other programs and try again"},
    {kErrDeviceTimeout, 24, "no answer in time", "check that it is on and connected"},
    {kErrDeviceFault, 25, "the print spooler failed", "check the printer queue (lpstat -p)"},
    {kErrOutOfPaper, 27, "the printer is out of paper", "load paper and print again"},
    {kErrBadFileNumber, 52, "no file is open", ""},
    {kErrFileNotFound, 53, "no such file", "check the name and the directory"},
    {kErrBadFileMode, 54, "wrong use of the file", ""},
    {kErrFileAlreadyOpen, 55, "the file is already open", ""},
    {kErrDeviceIo, 57, "input/output error", "check the disk or the device, then try again"},
    {kErrDiskFull, 61, "the disk is full", "free some space or save to another disk"},
    {kErrReadPastEnd, 62, "the file ends too early", ""},
    {kErrBadFileName, 64, "name too long or not allowed", "choose a shorter name"},
    {kErrTooManyFiles, 67, "too many files are open",
     "close other programs or raise the limit (ulimit -n)"},
    {kErrDeviceUnavailable, 68, "device busy or not there",
     "check that it is plugged in and no other program uses it"},
    {kErrBufferOverflow, 69, "bytes were lost on the way in", "try again"},
    {kErrPermissionDenied, 70, "permission denied", "ask for access to it or choose another place"},
    {kErrDiskNotReady, 71, "the disk is not ready", "insert or mount it"},
    {kErrMediaError, 72, "the disk has a media error", "use another disk"},
    {kErrPathAccess, 75, "a directory, not a file", "name a file"},
    {kErrPathNotFound, 76, "no such directory", "create it or choose another"},
    {kErrTransferFailed, 77, "the radio transfer failed", "check the cable and the radio"},
    {kErrCloneFileInvalid, 78, "wrong model or damaged file",
     "choose a clone file of this radio model"},
    {kErrIsFifo, 75, "a named pipe, not a file", "name a regular file"},
    {kErrIsDevice, 75, "a device, not a file", "name a regular file"},
    {kErrNotRegularFile, 75, "not a regular file", "name a regular file"},
    {kErrCloneFileTooLarge, 75, "too large for a clone file",
     "clone files are at most 64 KB; choose the right file"},
    {kErrDefinitionTooLarge, 75, "too large for a definition",
     "definition files are at most 4 MB; choose the right file"},
    {kErrTextFileTooLarge, 75, "too large for a settings file",
     "settings, CSV and manifest files are at most 4 MB; choose the right file"},
    {kErrJournalTooLarge, 75, "too large for a fleet journal",
     "fleet journals are at most 64 MB; choose the right file"},
    {kErrFileSizeLimit, 61, "over the file-size limit",
     "raise the limit (ulimit -f) or save to another disk"},
    {kErrQuotaExceeded, 61, "the disk quota is used up", "free some space or save elsewhere"},
    {kErrReadOnlyDisk, 70, "the disk is read-only", "save to a writable disk"},
    {kErrCrossDevice, 57, "it is a mount point", "save under another name"},
    {kErrNameLoop, 64, "too many symbolic links", "check where the links point"},
    {kErrPortBusy, 68, "in use by another program", "close it or choose another port"},
    {kErrNotSerialPort, 68, "not a serial port", "choose a serial device (see --list-ports)"},
    {kErrIsLink, 75, "a symbolic link", "links are not followed here; name the file itself"},
};

// Gives nullptr for a code without a row, kErrNone included, and each caller has its own fallback
// for that. The pointer leads into the constant table and stays valid.
const ErrorInfo* Info(int code) {
  for (const ErrorInfo& info : kErrorTable) {
    if (info.code == code) return &info;
  }
  return nullptr;
}

}  // namespace

int ErrorFromErrno(int err) {
  // Without this, 0 would match no row and success would come back as kErrDeviceIo.
  if (err == 0) return kErrNone;
  for (const ErrnoCase& c : kErrnoTable) {
    if (c.err == err) return c.code;
  }
  // Any other errno still counts as a failure. CreateTemporary relies on this when it gives up
  // with EEXIST, which has no row.
  return kErrDeviceIo;
}

// ErrorFromErrno(EROFS) gives kErrReadOnlyDisk, 107, and its row turns that into message 70. A
// code without a row, such as 999, comes back unchanged.
int MessageNumber(int code) {
  const ErrorInfo* info = Info(code);
  return info != nullptr ? info->message : code;
}

std::string ErrorWords(int code) {
  const ErrorInfo* info = Info(code);
  return info != nullptr ? info->words : "error " + std::to_string(code);
}

std::string ErrorAdvice(int code) {
  const ErrorInfo* info = Info(code);
  return info != nullptr ? info->advice : "";
}

// kErrPathNotFound gives "no such directory; create it or choose another". With no advice the
// separator is left out too, so kErrCancelled gives just "cancelled" and an unknown 999 gives
// "error 999".
std::string ErrorSentence(int code) {
  std::string advice = ErrorAdvice(code);
  return advice.empty() ? ErrorWords(code) : ErrorWords(code) + "; " + advice;
}

}  // namespace lmr
