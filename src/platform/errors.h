// The program's error numbers; message n of the definition file belongs to
// number n. Every platform operation returns one of them (0 on success).
#pragma once

namespace lmr {

enum ErrorNumber : int {
  kErrNone = 0,
  kErrCancelled = 1,
  kErrInvalidArgument = 5,
  kErrOutOfMemory = 7,
  kErrDeviceTimeout = 24,
  kErrDeviceFault = 25,
  kErrOutOfPaper = 27,
  kErrBadFileNumber = 52,
  kErrFileNotFound = 53,
  kErrBadFileMode = 54,
  kErrFileAlreadyOpen = 55,
  kErrDeviceIo = 57,
  kErrDiskFull = 61,
  kErrReadPastEnd = 62,
  kErrBadFileName = 64,
  kErrTooManyFiles = 67,
  kErrDeviceUnavailable = 68,
  kErrBufferOverflow = 69,
  kErrPermissionDenied = 70,
  kErrDiskNotReady = 71,
  kErrMediaError = 72,
  kErrPathAccess = 75,
  kErrPathNotFound = 76,
  kErrTransferFailed = 77,
  kErrCloneFileInvalid = 78,
};

// errno to error number, in one table.
int ErrorFromErrno(int err);

}  // namespace lmr
