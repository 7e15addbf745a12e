#include "platform/errors.h"

#include <cerrno>

namespace lmr {

int ErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return kErrNone;
    case ENOENT:
      return kErrFileNotFound;
    case ENOTDIR:
      return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kErrPermissionDenied;
    case ENOSPC:
    case EFBIG:  // the file-size limit is a full disk as far as the user can tell
      return kErrDiskFull;
    case EMFILE:
    case ENFILE:
      return kErrTooManyFiles;
    case ENXIO:
    case ENODEV:
    case EBUSY:
      return kErrDeviceUnavailable;
    case ENAMETOOLONG:
    case EINVAL:
      return kErrBadFileName;
    case EISDIR:
      return kErrPathAccess;
    case ETIMEDOUT:
      return kErrDeviceTimeout;
    default:
      return kErrDeviceIo;
  }
}

}  // namespace lmr
