/*
 * Translates Windows error numbers to text, and host errno values to Windows numbers. WinErrorText
 * names each known code and falls back to "error". WinErrorFromErrno folds POSIX errno values onto
 * the closest code, turning any unlisted value into 31, device failure.
 */
#include "platform/machine/errors.h"

#include <cerrno>

namespace platform::machine {

const char* WinErrorText(WinError error) {
  switch (error) {
    case kErrorSuccess: return "success";
    case kErrorInvalidFunction: return "invalid function";
    case kErrorFileNotFound: return "file not found";
    case kErrorPathNotFound: return "path not found";
    case kErrorTooManyOpenFiles: return "too many open files";
    case kErrorAccessDenied: return "access denied";
    case kErrorNotEnoughMemory: return "not enough memory";
    case kErrorInvalidData: return "invalid data";
    case kErrorNoMoreFiles: return "no more files";
    case kErrorWriteProtect: return "write protected";
    case kErrorGenFailure: return "device failure";
    case kErrorSharingViolation: return "sharing violation";
    case kErrorHandleEof: return "end of file";
    case kErrorFileExists: return "file exists";
    case kErrorInvalidParameter: return "invalid parameter";
    case kErrorDiskFull: return "disk full";
    case kErrorInsufficientBuffer: return "buffer too small";
    case kErrorInvalidName: return "invalid name";
    case kErrorNegativeSeek: return "negative seek";
    case kErrorDirNotEmpty: return "directory not empty";
    case kErrorBadPathname: return "bad path name";
    case kErrorAlreadyExists: return "already exists";
    case kErrorFilenameExcedRange: return "name too long";
    case kErrorFileTooLarge: return "file too large";
    case kErrorMoreData: return "more data";
    case kErrorDirectory: return "not a folder";
    case kErrorUnsupportedType: return "unsupported type";
  }
  // Values outside the enum, e.g. a number cast from a program, reach here.
  return "error";
}

WinError WinErrorFromErrno(int error) {
  switch (error) {
    case 0: return kErrorSuccess;
    case ENOENT: return kErrorFileNotFound;
    // A path part that is not a folder reads as "path not found" rather than "file not found".
    case ENOTDIR: return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    // Opening a folder as a file, or hitting a symbolic link refused by O_NOFOLLOW (ELOOP), both
    // read as access denied.
    case EISDIR:
    case ELOOP: return kErrorAccessDenied;
    case EEXIST: return kErrorFileExists;
    case ENOTEMPTY: return kErrorDirNotEmpty;
    case ENOSPC:
    case EDQUOT: return kErrorDiskFull;
    case EROFS: return kErrorWriteProtect;
    case EMFILE:
    case ENFILE: return kErrorTooManyOpenFiles;
    case ENAMETOOLONG: return kErrorFilenameExcedRange;
    case EFBIG: return kErrorFileTooLarge;
    case ENOMEM: return kErrorNotEnoughMemory;
    case EINVAL: return kErrorInvalidParameter;
    case EBUSY:
    case ETXTBSY: return kErrorSharingViolation;
    // Any other errno, e.g. EIO, becomes 31.
    default: return kErrorGenFailure;
  }
}

}  // namespace platform::machine
