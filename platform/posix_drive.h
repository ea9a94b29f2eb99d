// The drive on the POSIX file system: C:\ is a host folder (the root `/`
// for people), names are matched without regard to case where they do not
// exist as written, and a written file is an unnamed file of its folder
// where the file system has them, else a file beside its target under a
// scratch name, put in the target's place by one rename.
#pragma once

#include <string>
#include <utility>

#include "platform/drive.h"

namespace korvel {

// Whether a written file may be an unnamed file (O_TMPFILE) of its folder;
// without, it is written under a scratch name beside its target, as on a
// file system that has none.
enum class UnnamedFiles { Used, Refused };

class PosixDrive : public Drive {
public:
    explicit PosixDrive(std::string root, UnnamedFiles unnamed = UnnamedFiles::Used)
        : root_(std::move(root)), unnamed_(unnamed) {}

    void setUnnamedFiles(UnnamedFiles unnamed) { unnamed_ = unnamed; }

    std::string root() const override { return root_; }
    ResolvedPath resolve(const DosLocation& where, std::string_view dosPath) override;
    EntryKind kindOf(const std::string& path) override;
    int openRead(const std::string& path, DriveFile& file) override;
    long read(DriveFile& file, char* into, std::size_t room) override;
    int rewind(DriveFile& file) override;
    int createReplace(const std::string& path, DriveFile& file) override;
    int append(const std::string& path, DriveFile& original, DriveFile& replacement) override;
    int write(DriveFile& file, std::string_view bytes) override;
    int commit(DriveFile& file) override;
    void close(DriveFile& file) override;
    int makeFolder(const std::string& path) override;
    int listFolder(const std::string& path, std::vector<FolderEntry>& entries) override;

private:
    bool createUnnamed(DriveFile& file);

    std::string root_;
    UnnamedFiles unnamed_;
};

}  // namespace korvel
