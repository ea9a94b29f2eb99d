/*
 * Opens a path step by step with openat and takes type, owner and mode from each descriptor with
 * fstat. Walk carries one descriptor down the path and stops at the first step that is not Open,
 * so its result names the step that failed. OpenTrustedFileIn and OpenTrustedCandidate make a
 * single step without a walk. A descriptor comes back only with status Open, and the caller then
 * has to close it.
 */
#include "caller/login_trusted_path.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace korvel {

namespace {

constexpr unsigned kRoot = 0;
constexpr const char* kLinkReason = "a symbolic link, which is not followed";
// O_PATH needs no read permission on the folder. Together with O_NOFOLLOW it opens a symbolic link
// itself instead of failing, so the S_ISLNK test in Checked has to catch it; with the file flags a
// link fails with ELOOP and ends in FailedOpen.
constexpr int kFolderFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;
// O_NONBLOCK: a FIFO put in the file's place does not hang the login.
constexpr int kFileFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

std::string UserName(unsigned uid) {
    const passwd* entry = getpwuid(uid);
    return entry ? entry->pw_name : std::to_string(uid);
}

std::string GroupName(unsigned gid) {
    const group* entry = getgrgid(gid);
    return entry ? entry->gr_name : std::to_string(gid);
}

std::string ModeText(unsigned mode) {
    char text[8];
    // The mask drops the file type and leaves at most four octal digits, which fit with the final
    // zero: 0100664 gives "664".
    std::snprintf(text, sizeof text, "%o", mode & 07777);
    return text;
}

TrustedOpen Refused(const std::string& path, std::string reason) {
    return {TrustedStatus::Refused, -1, path, std::move(reason)};
}

TrustedOpen FailedOpen(const std::string& path, int error, bool folder) {
    // Only ENOENT is Missing, which a caller may take as no problem; each other error is a
    // refusal.
    if (error == ENOENT) return {TrustedStatus::Missing, -1, path, folder ? "no such folder" : "no such file"};
    if (error == ELOOP) return Refused(path, kLinkReason);
    if (error == EACCES) return Refused(path, "cannot be read");
    if (error == ENOTDIR) return Refused(path, "not a folder");
    return Refused(path, std::string("cannot be opened (") + std::strerror(error) + ")");
}

// Checks what fd holds against the rule; closes fd when it fails.
TrustedOpen Checked(int fd, const std::string& path, bool folder) {
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        // Saved first, since close may change errno.
        const int error = errno;
        close(fd);
        return FailedOpen(path, error, folder);
    }
    std::string reason;
    if (S_ISLNK(status.st_mode)) {
        reason = kLinkReason;
    } else if (folder && !S_ISDIR(status.st_mode)) {
        reason = "not a folder";
    } else if (!folder && !S_ISREG(status.st_mode)) {
        reason = "not a regular file";
    } else {
        reason = WriterProblem(status.st_uid, status.st_gid, status.st_mode);
    }
    if (!reason.empty()) {
        close(fd);
        return Refused(path, std::move(reason));
    }
    return {TrustedStatus::Open, fd, path, {}};
}

TrustedOpen OpenChecked(int at, const std::string& name, const std::string& path, int flags, bool folder) {
    const int fd = openat(at, name.c_str(), flags);
    if (fd < 0) return FailedOpen(path, errno, folder);
    return Checked(fd, path, folder);
}

// The names of an absolute path; "." and ".." are refused, since the
// path shown would then not be the one checked.
bool SplitPath(const std::string& path, std::vector<std::string>& names) {
    if (path.empty() || path[0] != '/') return false;
    std::size_t start = 1;
    while (start <= path.size()) {
        // Without a further slash find returns npos, which min cuts to the path's length; start
        // then passes the end and the loop stops. "/etc//korvel/" gives "etc" and "korvel", as
        // empty names are dropped, and "/" gives none.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        if (name == "." || name == "..") return false;
        if (!name.empty()) names.push_back(name);
        start = end + 1;
    }
    return true;
}

// Walks path from / and opens its last name with lastFlags.
TrustedOpen Walk(const std::string& path, int lastFlags, bool lastIsFolder) {
    std::vector<std::string> names;
    if (!SplitPath(path, names)) return Refused(path, "not a path from / without '.' or '..'");
    // The root folder is held to the same rule before any name below it is opened.
    TrustedOpen at = OpenChecked(AT_FDCWD, "/", "/", names.empty() ? lastFlags : kFolderFlags, true);
    std::string walked;
    for (std::size_t i = 0; i < names.size() && at.status == TrustedStatus::Open; ++i) {
        walked += "/" + names[i];
        const bool last = i + 1 == names.size();
        TrustedOpen next = OpenChecked(at.fd, names[i], walked, last ? lastFlags : kFolderFlags,
                                       last ? lastIsFolder : true);
        // The folder must stay open until the next name has been opened relative to it. If that
        // step failed, at now holds its reason and no descriptor, and the loop ends.
        close(at.fd);
        at = std::move(next);
    }
    return at;
}

}  // namespace

std::string WriterProblem(unsigned owner, unsigned group, unsigned mode) {
    const std::string tail = " may write it (mode " + ModeText(mode) + "), not root alone";
    // The owner comes first and fails whatever the mode is, because an owner can change the mode.
    // A root-owned file with mode 775 fails on its group, even if that group is root's own.
    if (owner != kRoot) return "user " + UserName(owner) + tail;
    if (mode & S_IWOTH) return "everyone" + tail;
    if (mode & S_IWGRP) return "group " + GroupName(group) + tail;
    return {};
}

TrustedOpen OpenTrustedFolder(const std::string& path) { return Walk(path, kFolderFlags, true); }

TrustedOpen OpenTrustedListing(const std::string& path) {
    // An O_PATH descriptor cannot list entries, so the last folder is opened for reading; those
    // above it keep kFolderFlags.
    return Walk(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, true);
}

TrustedOpen OpenTrustedFileIn(int folderFd, const std::string& folderPath, const std::string& name) {
    // Avoids "//name" in messages when the folder is the root.
    const std::string path = folderPath == "/" ? "/" + name : folderPath + "/" + name;
    return OpenChecked(folderFd, name, path, kFileFlags, false);
}

TrustedOpen OpenTrustedFile(const std::string& path) { return Walk(path, kFileFlags, false); }

// O_NOFOLLOW covers the last name only, so links in the folders above are followed, and a relative
// path counts from the current directory.
TrustedOpen OpenTrustedCandidate(const std::string& path) { return OpenChecked(AT_FDCWD, path, path, kFileFlags, false); }

}  // namespace korvel
