// A drive that injects faults into another: every operation of a kind
// that a fault is set for fails with that fault's error number until the
// faults are cleared; everything else goes through to the drive it wraps.
// The simulation host hands it out, so that a test makes a disk fail the
// way it would fail for people.
#pragma once

#include <map>
#include <string>

#include "platform/drive.h"

namespace korvel {

// The file operations a fault can be set for.
enum class FileOp { OpenRead, OpenWrite, OpenAppend, Read, Write, Close, MakeDirectory };

class FaultDrive : public Drive {
public:
    explicit FaultDrive(Drive& inner) : inner_(inner) {}

    void setFault(FileOp op, int code) { faults_[op] = code; }
    void clearFaults() { faults_.clear(); }

    std::string root() const override { return inner_.root(); }
    ResolvedPath resolve(const DosLocation& where, std::string_view dosPath) override {
        return inner_.resolve(where, dosPath);
    }
    EntryKind kindOf(const std::string& path) override { return inner_.kindOf(path); }
    int openRead(const std::string& path, DriveFile& file) override;
    long read(DriveFile& file, char* into, std::size_t room) override;
    int rewind(DriveFile& file) override { return inner_.rewind(file); }
    int createReplace(const std::string& path, DriveFile& file) override;
    int append(const std::string& path, DriveFile& original, DriveFile& replacement) override;
    int write(DriveFile& file, std::string_view bytes) override;
    int commit(DriveFile& file) override;
    void close(DriveFile& file) override { inner_.close(file); }
    int makeFolder(const std::string& path) override;
    int listFolder(const std::string& path, std::vector<FolderEntry>& entries) override {
        return inner_.listFolder(path, entries);
    }

private:
    // The error number set for op, or 0.
    int faultOf(FileOp op) const;

    Drive& inner_;
    std::map<FileOp, int> faults_;
};

}  // namespace korvel
