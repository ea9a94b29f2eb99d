// Opening a file that only root can have put there, with no window between
// the check and the use: the path is walked from / one name at a time,
// each folder opened relative to the one before without following links,
// and ownership and mode are taken from what is open, never from the name
// again.  Every folder on the way and the file itself must belong to root
// and be writable by root alone; a symbolic link anywhere is refused.  A
// swap of two names (rename, RENAME_EXCHANGE) by anyone else then cannot
// win: the folder in which the swap would happen is refused as it is
// opened, and one that passes can be changed by root alone.
#pragma once

#include <string>

namespace korvel {

enum class TrustedStatus { Open, Missing, Refused };

// An open descriptor (closed by its owner), or the path at which the walk
// stopped and why: "/srv/menu" and "user ann may write it (mode 755), not
// root alone".
struct TrustedOpen {
    TrustedStatus status = TrustedStatus::Refused;
    int fd = -1;
    std::string where;
    std::string reason;
};

// The folder at path, for openat and fchdir (O_PATH).  Missing when a
// name on the way does not exist.
TrustedOpen OpenTrustedFolder(const std::string& path);

// The folder at path opened for reading its entries.
TrustedOpen OpenTrustedListing(const std::string& path);

// The regular file name in the trusted folder folderFd (whose path is
// folderPath), opened for reading.
TrustedOpen OpenTrustedFileIn(int folderFd, const std::string& folderPath, const std::string& name);

// The regular file at path, with every folder above it.
TrustedOpen OpenTrustedFile(const std::string& path);

// The regular file at path on its own, its folders not checked: a file
// that is to be put in place, checked before it is.
TrustedOpen OpenTrustedCandidate(const std::string& path);

// The reason a file or folder with that owner, group and mode fails the
// rule (someone but root may write it), empty when it passes.
std::string WriterProblem(unsigned owner, unsigned group, unsigned mode);

}  // namespace korvel
