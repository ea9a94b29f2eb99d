// The error numbers of the system's error handler that a file operation
// fails with.  The drive answers in them, so that every part of the program
// reads a failure the same way, whichever host made it; any other failure
// keeps its own number.
#pragma once

namespace korvel {

namespace dos_error {
constexpr int kDeviceTimeout = 24;
constexpr int kDeviceFault = 25;
constexpr int kOutOfPaper = 27;
constexpr int kFileNotFound = 53;
constexpr int kDeviceIo = 57;
constexpr int kDiskFull = 61;
constexpr int kInputPastEnd = 62;
constexpr int kPermissionDenied = 70;
constexpr int kDiskNotReady = 71;
constexpr int kPathFileAccess = 75;
constexpr int kPathNotFound = 76;
}  // namespace dos_error

}  // namespace korvel
