#pragma once
// Error codes of the machine's file, INI and registry operations. They are the
// numbers a Windows user knows from "ファイルオープンエラー %x" and the like,
// so a program can show them unchanged. 0 means success.
#include <cstdint>

namespace platform::machine {

enum WinError : uint32_t {
  kErrorSuccess = 0,
  kErrorInvalidFunction = 1,
  kErrorFileNotFound = 2,
  kErrorPathNotFound = 3,
  kErrorTooManyOpenFiles = 4,
  kErrorAccessDenied = 5,
  kErrorNotEnoughMemory = 8,
  kErrorInvalidData = 13,
  kErrorNoMoreFiles = 18,
  kErrorWriteProtect = 19,
  kErrorGenFailure = 31,
  kErrorSharingViolation = 32,
  kErrorHandleEof = 38,
  kErrorFileExists = 80,
  kErrorInvalidParameter = 87,
  kErrorDiskFull = 112,
  kErrorInsufficientBuffer = 122,
  kErrorInvalidName = 123,
  kErrorNegativeSeek = 131,
  kErrorDirNotEmpty = 145,
  kErrorBadPathname = 161,
  kErrorAlreadyExists = 183,
  kErrorFilenameExcedRange = 206,
  kErrorFileTooLarge = 223,
  kErrorMoreData = 234,
  kErrorDirectory = 267,
  kErrorUnsupportedType = 1630,
};

// A short English description ("file not found"), for tools and logs.
const char* WinErrorText(WinError error);

// The code for a failed host call's errno (ENOENT -> file not found, ...).
WinError WinErrorFromErrno(int error);

}  // namespace platform::machine
