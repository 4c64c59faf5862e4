/*
 * Translates errno values into Windows error numbers with a single switch. Several errno values
 * share one number, so the original errno cannot be recovered from a mapped result.
 */
#include "errno_codes.h"

#include <cerrno>

#include "io_codes.h"

namespace kettwerk {

IoCode WindowsCodeFromErrno(int error) {
    switch (error) {
        case ENOENT:
            return codes::kFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return codes::kPathNotFound;
        case EMFILE:
        case ENFILE:
            return codes::kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            return codes::kAccessDenied;
        case EBADF:
            return codes::kInvalidHandle;
        case ENOMEM:
            return 8;  // ERROR_NOT_ENOUGH_MEMORY
        case EEXIST:
            return 80;  // ERROR_FILE_EXISTS
        case ETXTBSY:
            return 32;  // ERROR_SHARING_VIOLATION: the file is in use as a running program
        case EINVAL:
            return 87;  // ERROR_INVALID_PARAMETER
        case EPIPE:
            return 109;  // ERROR_BROKEN_PIPE
        case ENOSPC:
        // A used-up quota counts as a full disk, even if the device itself has space left.
        case EDQUOT:
            return codes::kDiskFull;
        case EBUSY:
            return 170;  // ERROR_BUSY
        case EFBIG:
            return 223;  // ERROR_FILE_TOO_LARGE
        case EIO:
            return 1117;  // ERROR_IO_DEVICE
        case ENXIO:
        case ENODEV:
            return 1167;  // ERROR_DEVICE_NOT_CONNECTED
        case ETIMEDOUT:
            return 1460;  // ERROR_TIMEOUT
        default:
            // The errno stays in the low bits: an unlisted 71 becomes 536870912 + 71 = 536870983.
            // Zero has no case either and would come back as the bare bit, not as kIoOk.
            return kUnmappedErrnoBit | error;
    }
}

}  // namespace kettwerk
