// The DOS file-system services: current drive and directory, directory
// search with name and attribute of each entry, and the drive and
// directory tests.  They never stop the program: every outcome is an output
// value.  Text results are written into the caller's string in place.
#pragma once

#include <string>

#include "platform/pc.h"

namespace korvel {

// DOS attribute bits of a directory entry.
namespace dos_attr {
constexpr int kReadOnly = 1;
constexpr int kHidden = 2;
constexpr int kSystem = 4;
constexpr int kVolume = 8;
constexpr int kDirectory = 16;
constexpr int kArchive = 32;
}  // namespace dos_attr

// DriveInfo's status: whether the drive exists.
namespace drive_status {
constexpr int kPresent = 0;
constexpr int kMissing = -1;
}  // namespace drive_status

void GetCurrentDrive(Pc& pc, std::string& d);
void GetCurrentDir(Pc& pc, std::string& path, int& len);
void FindFirst(Pc& pc, const std::string& pattern, int attr, int& err);
void FindNext(Pc& pc, int& err);
void FoundName(const Pc& pc, std::string& name, int& len);
void FoundAttr(const Pc& pc, int& attr);
void DriveInfo(Pc& pc, const std::string& drive, int& removable, int& remote, int& status);
void DirExists(Pc& pc, const std::string& path, int& result);

}  // namespace korvel
