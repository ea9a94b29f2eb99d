#include "platform/posix_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/descriptor_write.h"
#include "platform/dos_errors.h"

namespace korvel {

namespace {

constexpr mode_t kNewFileMode = 0666;    // narrowed by the umask
constexpr mode_t kNewFolderMode = 0777;  // narrowed by the umask
constexpr mode_t kPermissionBits = 07777;
// An unnamed file is linked into place through its descriptor's name here.
constexpr const char* kOwnDescriptors = "/proc/self/fd/";
constexpr int kScratchNameTries = 100;
constexpr int kScratchNameLetters = 6;

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The error number a failed system call stands for.
int DosErrorOf(int error, const std::string& path) {
    switch (error) {
        case ENOENT: return IsFolder(FolderOf(path)) ? dos_error::kFileNotFound : dos_error::kPathNotFound;
        case ENOTDIR: return dos_error::kPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS: return dos_error::kPermissionDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return dos_error::kDiskFull;  // EFBIG is 27, which would read "out of paper"
        case EIO: return dos_error::kDeviceIo;
        case ENXIO:
        case ENODEV: return dos_error::kDiskNotReady;
        case EEXIST:
        case EISDIR: return dos_error::kPathFileAccess;
        default: return error;
    }
}

// The entry of folder whose name equals name ignoring case, or name itself.
std::string MatchEntry(const std::string& folder, const std::string& name) {
    struct stat info {};
    if (lstat(JoinHostPath(folder, name).c_str(), &info) == 0) return name;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return name;
    std::string found = name;
    while (dirent* entry = readdir(dir)) {
        if (SameIgnoringCase(entry->d_name, name)) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Whether what stands at path is a folder, the link itself taken when it
// is one: a written file replaces what stands at its name, so only a
// folder there blocks it.
bool FolderStandsAt(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The file a path leads to, its links followed; path itself when nothing
// stands there.
std::string FileLedTo(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string led(real);
    std::free(real);
    return led;
}

// A name beside the target that no file has yet, for a link that is
// renamed over the target at once.
std::string ScratchNameFor(const std::string& path) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::minstd_rand random(static_cast<unsigned>(getpid()) ^ static_cast<unsigned>(time(nullptr)));
    std::string name = path + ".";
    for (int k = 0; k < kScratchNameLetters; ++k) name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

// Gives an unnamed file its target's name.  Where nothing stands at the
// name the file is linked there directly; else it is linked under a
// scratch name and renamed over the target in one step, so that a link
// planted at the target is replaced, never followed.
int LinkIntoPlace(const DriveFile& file) {
    const std::string descriptor = kOwnDescriptors + std::to_string(file.handle);
    if (linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, file.path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != EEXIST) return DosErrorOf(errno, file.path);
    for (int tries = 0; tries < kScratchNameTries; ++tries) {
        const std::string scratch = ScratchNameFor(file.path);
        if (linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, scratch.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            return DosErrorOf(errno, file.path);
        }
        if (std::rename(scratch.c_str(), file.path.c_str()) == 0) return 0;
        const int error = errno;
        unlink(scratch.c_str());
        return DosErrorOf(error, file.path);
    }
    return dos_error::kPathFileAccess;
}

// A file beside its target under a scratch name, with the mode a new file
// gets.
int CreateScratch(DriveFile& file) {
    std::string scratch = file.path + ".XXXXXX";
    const int fd = mkostemp(scratch.data(), O_CLOEXEC);
    if (fd < 0) return DosErrorOf(errno, file.path);
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, kNewFileMode & ~mask);
    file.handle = fd;
    file.scratchPath = scratch;
    return 0;
}

// Gives the replacement the original's owner and mode.  The owner goes
// first: a change of owner may clear the set-user bits of the mode.
int KeepOwnerAndMode(const DriveFile& original, const DriveFile& replacement) {
    struct stat was {};
    struct stat now {};
    if (fstat(original.handle, &was) != 0 || fstat(replacement.handle, &now) != 0)
        return DosErrorOf(errno, original.path);
    if ((was.st_uid != now.st_uid || was.st_gid != now.st_gid) && fchown(replacement.handle, was.st_uid, was.st_gid) != 0)
        return dos_error::kPermissionDenied;  // it could not stay whose it was
    if (fchmod(replacement.handle, was.st_mode & kPermissionBits) != 0) return DosErrorOf(errno, original.path);
    return 0;
}

}  // namespace

ResolvedPath PosixDrive::resolve(const DosLocation& where, std::string_view dosPath) {
    return ResolveDosPath(root_, where, dosPath, MatchEntry);
}

EntryKind PosixDrive::kindOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return EntryKind::Missing;
    if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
    return S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
}

int PosixDrive::openRead(const std::string& path, DriveFile& file) {
    file = DriveFile{};
    file.path = path;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A socket cannot be opened at all; it is still no regular file.
        if (kindOf(path) == EntryKind::Other) {
            file.failure = "not a regular file";
            return dos_error::kPathFileAccess;
        }
        file.failure = std::string("cannot be opened: ") + std::strerror(error);
        return DosErrorOf(error, path);
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        file.failure = "not a regular file";
        return dos_error::kPathFileAccess;
    }
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        file.failure = std::string("cannot be opened: ") + std::strerror(error);
        return DosErrorOf(error, path);
    }
    file.handle = fd;
    return 0;
}

long PosixDrive::read(DriveFile& file, char* into, std::size_t room) {
    for (;;) {
        const ssize_t got = ::read(file.handle, into, room);
        if (got >= 0) return static_cast<long>(got);
        if (errno == EINTR) continue;
        file.error = dos_error::kDeviceIo;
        file.failure = ReadFailureReason(errno);
        return -1;
    }
}

int PosixDrive::rewind(DriveFile& file) {
    return lseek(file.handle, 0, SEEK_SET) == 0 ? 0 : DosErrorOf(errno, file.path);
}

// An unnamed file in the target's folder, which a kill or a crash cannot
// leave behind: it gets its name only when it is committed.  False where
// the file system or the system refuses it.
bool PosixDrive::createUnnamed(DriveFile& file) {
#ifdef O_TMPFILE
    if (unnamed_ == UnnamedFiles::Refused) return false;
    if (access(kOwnDescriptors, X_OK) != 0) return false;  // no way to link it in
    const int fd = open(FolderOf(file.path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
    if (fd < 0) return false;
    file.handle = fd;
    file.unnamed = true;
    return true;
#else
    (void)file;
    return false;
#endif
}

int PosixDrive::createReplace(const std::string& path, DriveFile& file) {
    file = DriveFile{};
    if (FolderStandsAt(path)) return dos_error::kPathFileAccess;
    file.path = path;
    return createUnnamed(file) ? 0 : CreateScratch(file);
}

int PosixDrive::append(const std::string& path, DriveFile& original, DriveFile& replacement) {
    const std::string target = FileLedTo(path);
    int code = openRead(target, original);
    if (code == dos_error::kFileNotFound) {
        close(original);
        code = 0;
    }
    // The file is replaced, not written, so its own write permission is asked for here.
    if (code == 0 && original.isOpen() && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        code = DosErrorOf(errno, target);
    if (code == 0) code = createReplace(target, replacement);
    replacement.durable = true;
    if (code == 0 && original.isOpen()) code = KeepOwnerAndMode(original, replacement);
    if (code != 0) {
        close(original);
        close(replacement);
    }
    return code;
}

int PosixDrive::write(DriveFile& file, std::string_view bytes) {
    struct stat before {};
    if (fstat(file.handle, &before) != 0) return DosErrorOf(errno, file.path);
    if (WriteAll(file.handle, bytes)) return 0;
    const int error = errno;
    if (ftruncate(file.handle, before.st_size) == 0) lseek(file.handle, before.st_size, SEEK_SET);
    return DosErrorOf(error, file.path);
}

// A file that cannot be made to reach the disk, or be given its name,
// stays open, so that a commit tries again and a close drops it.
int PosixDrive::commit(DriveFile& file) {
    if (file.durable && fsync(file.handle) != 0) return DosErrorOf(errno, file.path);
    if (file.unnamed) {
        if (const int code = LinkIntoPlace(file)) return code;
    } else if (std::rename(file.scratchPath.c_str(), file.path.c_str()) != 0) {
        return DosErrorOf(errno, file.path);
    }
    ::close(file.handle);
    file = DriveFile{};
    return 0;
}

void PosixDrive::close(DriveFile& file) {
    if (file.handle >= 0) ::close(file.handle);
    if (!file.scratchPath.empty()) unlink(file.scratchPath.c_str());
    file = DriveFile{};
}

int PosixDrive::makeFolder(const std::string& path) {
    return mkdir(path.c_str(), kNewFolderMode) == 0 ? 0 : DosErrorOf(errno, path);
}

int PosixDrive::listFolder(const std::string& path, std::vector<FolderEntry>& entries) {
    entries.clear();
    DIR* dir = opendir(path.c_str());
    if (!dir) return DosErrorOf(errno, path);
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string entryPath = JoinHostPath(path, name);
        struct stat info {};
        if (stat(entryPath.c_str(), &info) != 0) continue;
        if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) continue;
        entries.push_back({name, S_ISDIR(info.st_mode), access(entryPath.c_str(), W_OK) == 0,
                           static_cast<std::uint64_t>(info.st_size), info.st_mtime});
    }
    closedir(dir);
    return 0;
}

}  // namespace korvel
