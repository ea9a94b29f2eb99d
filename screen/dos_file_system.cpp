#include "screen/dos_file_system.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/dos_path.h"
#include "platform/drive.h"
#include "platform/host.h"
#include "screen/flags.h"

namespace korvel {

namespace {

constexpr int kCurrentDirMinimum = 64;
constexpr int kFoundNameLength = 12;
constexpr int kPathBufferCharacters = 79;
// A drive letter's code AND this is its number: A or a 1, C 3; 0 the current drive.
constexpr int kDriveNumberBits = 31;

// Search error codes, as the DOS find services return them.
constexpr int kErrFileNotFound = 2;
constexpr int kErrPathNotFound = 3;
constexpr int kErrNoMoreFiles = 18;
constexpr int kErrDriveNotReady = 21;

// Offsets into the search record.
constexpr int kRecordAttr = 21;
constexpr int kRecordTime = 22;
constexpr int kRecordDate = 24;
constexpr int kRecordSize = 26;
constexpr int kRecordName = 30;

ResolvedPath Resolve(Pc& pc, std::string_view dosPath) {
    return pc.host.drive().resolve(DosLocation{pc.dos.currentDrive, pc.dos.currentDirectory}, dosPath);
}

// The text DOS reads: at most 79 characters, up to a zero byte.
std::string PathBuffer(const std::string& text) {
    std::string copy = text.substr(0, kPathBufferCharacters);
    if (const auto zero = copy.find('\0'); zero != std::string::npos) copy.resize(zero);
    return copy;
}

std::uint8_t AttributesOf(const FolderEntry& entry) {
    const std::string& name = entry.name;
    std::uint8_t attr = entry.folder ? dos_attr::kDirectory : dos_attr::kArchive;
    if (name.front() == '.' && name != "." && name != "..") attr |= dos_attr::kHidden;
    if (!entry.folder && !entry.writable) attr |= dos_attr::kReadOnly;
    return attr;
}

// DOS packs the time as hours:5 minutes:6 seconds/2:5, the date as
// (year - 1980):7 month:4 day:5.
void PackTimestamp(std::time_t when, std::uint16_t& time, std::uint16_t& date) {
    std::tm local{};
    localtime_r(&when, &local);
    // Seconds are stored halved, so odd ones are lost: 13:45:31 gives 26624 + 1440 + 15 = 28079.
    time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    // Seven bits hold 1980 to 2107; years outside are pulled to the nearer end while month and day
    // stay.
    const int year = std::clamp(local.tm_year + 1900 - 1980, 0, 127);
    date = static_cast<std::uint16_t>((year << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

// Normal, read-only and archive entries are always found; hidden, system
// and directory entries only when the search attribute asks for them.
bool WantedBySearch(std::uint8_t attr, int searchAttr) {
    const int special = attr & (dos_attr::kHidden | dos_attr::kSystem | dos_attr::kDirectory);
    // Every special bit of the entry must be in the search attribute: a hidden directory (2 + 16)
    // searched with 16 leaves 2 and is passed over.
    return (special & ~searchAttr) == 0;
}

std::vector<DirectoryEntry> ListMatches(Drive& drive, const std::string& hostDir, const std::string& namePattern,
                                        int searchAttr, bool isRoot) {
    std::vector<DirectoryEntry> found;
    std::vector<FolderEntry> entries;
    if (drive.listFolder(hostDir, entries) != 0) return found;
    for (const FolderEntry& entry : entries) {
        const std::string& name = entry.name;
        if (isRoot && (name == "." || name == "..")) continue;
        if (!FitsEightThree(name) || !WildcardMatches(namePattern, name)) continue;
        const std::uint8_t attr = AttributesOf(entry);
        if (!WantedBySearch(attr, searchAttr)) continue;
        DirectoryEntry e{DosUpper(name), attr, 0, 0, static_cast<std::uint32_t>(entry.size)};
        PackTimestamp(entry.modified, e.time, e.date);
        found.push_back(e);
    }
    std::sort(found.begin(), found.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return found;
}

void StoreInRecord(SearchRecord& record, const DirectoryEntry& entry) {
    auto& bytes = record.bytes;
    bytes[kRecordAttr] = entry.attr;
    bytes[kRecordTime] = entry.time & 0xFF;
    bytes[kRecordTime + 1] = entry.time >> 8;
    bytes[kRecordDate] = entry.date & 0xFF;
    bytes[kRecordDate + 1] = entry.date >> 8;
    // Multi-byte fields are stored low byte first.
    for (int i = 0; i < 4; ++i) bytes[kRecordSize + i] = (entry.size >> (8 * i)) & 0xFF;
    // Clearing the name area first keeps the tail of a longer previous name from showing after a
    // shorter one.
    std::fill(bytes.begin() + kRecordName, bytes.end(), 0);
    std::memcpy(bytes.data() + kRecordName, entry.name.data(),
                std::min<std::size_t>(entry.name.size(), kFoundNameLength));
}

}  // namespace

void GetCurrentDrive(Pc& pc, std::string& d) {
    if (!d.empty()) d[0] = pc.dos.currentDrive;
}

// A string shorter than kCurrentDirMinimum is left alone with len 0. Otherwise only the first len
// characters are replaced, and the rest keep their old content.
void GetCurrentDir(Pc& pc, std::string& path, int& len) {
    len = 0;
    if (static_cast<int>(path.size()) < kCurrentDirMinimum) return;
    const std::string& dir = pc.dos.currentDirectory;
    if (dir.size() > path.size()) path.resize(dir.size());  // a deep POSIX directory is longer than DOS allows
    path.replace(0, dir.size(), dir);
    len = static_cast<int>(dir.size());
}

void FindFirst(Pc& pc, const std::string& pattern, int attr, int& err) {
    const std::string text = PathBuffer(pattern);
    if (text.empty()) {
        err = kErrPathNotFound;
        return;
    }
    const auto cut = text.find_last_of("\\/:");
    const std::string dirPart = cut == std::string::npos ? "" : text.substr(0, cut + 1);
    const std::string namePart = cut == std::string::npos ? text : text.substr(cut + 1);
    const ResolvedPath dir = Resolve(pc, dirPart.empty() ? "." : dirPart);
    SearchRecord& record = pc.dos.search;
    record.pending.clear();
    if (dir.error) {
        err = kErrDriveNotReady;
        return;
    }
    Drive& drive = pc.host.drive();
    if (drive.kindOf(dir.hostPath) != EntryKind::Folder) {
        err = kErrPathNotFound;
        return;
    }
    auto matches = ListMatches(drive, dir.hostPath, namePart.empty() ? "*.*" : namePart, attr, dir.dosPath.empty());
    if (matches.empty()) {
        err = kErrFileNotFound;
        return;
    }
    record.pending = std::move(matches);
    record.next = 0;
    FindNext(pc, err);
}

void FindNext(Pc& pc, int& err) {
    SearchRecord& record = pc.dos.search;
    // At the end the record's bytes are not touched, so FoundName still gives the last entry.
    if (record.next >= record.pending.size()) {
        err = kErrNoMoreFiles;
        return;
    }
    StoreInRecord(record, record.pending[record.next++]);
    err = 0;
}

void FoundName(const Pc& pc, std::string& name, int& len) {
    // A string with fewer than 12 characters leaves both name and len unchanged, so len is no sign
    // of success here.
    if (static_cast<int>(name.size()) < kFoundNameLength) return;
    const auto& bytes = pc.dos.search.bytes;
    len = 0;
    while (len < kFoundNameLength && bytes[kRecordName + len] != 0) {
        name[len] = static_cast<char>(bytes[kRecordName + len]);
        ++len;
    }
}

void FoundAttr(const Pc& pc, int& attr) {
    attr = static_cast<std::int8_t>(pc.dos.search.bytes[kRecordAttr]);
}

void DriveInfo(Pc& pc, const std::string& drive, int& removable, int& remote, int& status) {
    const int number = drive.empty() ? 0 : (static_cast<unsigned char>(drive[0]) & kDriveNumberBits);
    const char letter = number == 0 ? pc.dos.currentDrive : static_cast<char>('A' + number - 1);
    const bool exists = Resolve(pc, std::string{letter, ':'}).error == 0;
    removable = exists ? kFalse : kTrue;  // the removable-medium query fails on a missing drive
    if (!exists) {
        status = drive_status::kMissing;
        return;
    }
    remote = kFalse;
    status = drive_status::kPresent;
}

void DirExists(Pc& pc, const std::string& path, int& result) {
    result = kFalse;
    const std::string text = PathBuffer(path);
    if (text.empty()) return;
    const ResolvedPath resolved = Resolve(pc, text);
    if (resolved.error == 0 && pc.host.drive().kindOf(resolved.hostPath) == EntryKind::Folder) result = kTrue;
}

}  // namespace korvel
