// The program's error numbers; message n of the definition file belongs to
// number n. Every platform operation returns one of them (0 on success).
#pragma once

#include <string>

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
  kErrPathAccess = 75,  // the name is a directory
  kErrPathNotFound = 76,
  kErrTransferFailed = 77,
  kErrCloneFileInvalid = 78,

  // Causes that share a message with one of the numbers above but need
  // words of their own; MessageNumber gives the message they show.
  kErrIsFifo = 101,
  kErrIsDevice = 102,
  kErrNotRegularFile = 103,
  kErrCloneFileTooLarge = 104,  // over the cap of its kind (SizeCap)
  kErrFileSizeLimit = 105,
  kErrQuotaExceeded = 106,
  kErrReadOnlyDisk = 107,
  kErrCrossDevice = 108,
  kErrNameLoop = 109,
  kErrDefinitionTooLarge = 110,
  kErrTextFileTooLarge = 111,
  kErrIsLink = 112,  // a symbolic link where none is followed
  kErrJournalTooLarge = 113,
  kErrPortBusy = 114,       // a serial port another program holds
  kErrNotSerialPort = 115,  // a device or file that is no serial port
};

// errno to error number, in one table.
int ErrorFromErrno(int err);

// The definition file's message number for an error number.
int MessageNumber(int code);

// What went wrong, in a few words ("no such directory"), and what to do
// about it ("create it or choose another"; empty when nothing can be done).
// Short enough for the status line after the definition's message.
std::string ErrorWords(int code);
std::string ErrorAdvice(int code);
// "WORDS; ADVICE", for a line of its own.
std::string ErrorSentence(int code);

}  // namespace lmr
