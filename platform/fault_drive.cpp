/*
 * Answers file operations with preset error numbers in place of the wrapped drive. Each method
 * here asks faultOf first and, when a fault is set, returns before the inner drive is called, so
 * nothing changes on that drive. Faults are looked up at each call, so one set while a file is
 * open strikes its next operation. Closing is never made to fail, so an open file can still be
 * released.
 */
#include "platform/fault_drive.h"

namespace korvel {

int FaultDrive::faultOf(FileOp op) const {
    // A code of 0 set for an operation acts as no fault, since callers test the result for
    // non-zero.
    const auto fault = faults_.find(op);
    return fault == faults_.end() ? 0 : fault->second;
}

int FaultDrive::openRead(const std::string& path, DriveFile& file) {
    if (const int fault = faultOf(FileOp::OpenRead)) {
        // Leaves the file marked as not open, with nothing kept from an earlier use.
        file = DriveFile{};
        file.failure = "cannot be opened (error " + std::to_string(fault) + ")";
        return fault;
    }
    return inner_.openRead(path, file);
}

long FaultDrive::read(DriveFile& file, char* into, std::size_t room) {
    if (const int fault = faultOf(FileOp::Read)) {
        file.error = fault;
        file.failure = "cannot be read (error " + std::to_string(fault) + ")";
        return -1;
    }
    return inner_.read(file, into, room);
}

int FaultDrive::createReplace(const std::string& path, DriveFile& file) {
    if (const int fault = faultOf(FileOp::OpenWrite)) return fault;
    return inner_.createReplace(path, file);
}

int FaultDrive::append(const std::string& path, DriveFile& original, DriveFile& replacement) {
    if (const int fault = faultOf(FileOp::OpenAppend)) return fault;
    return inner_.append(path, original, replacement);
}

int FaultDrive::write(DriveFile& file, std::string_view bytes) {
    if (const int fault = faultOf(FileOp::Write)) return fault;
    return inner_.write(file, bytes);
}

int FaultDrive::commit(DriveFile& file) {
    // The Close fault strikes here, not in close. The file stays open, so the caller can commit
    // again or close it.
    if (const int fault = faultOf(FileOp::Close)) return fault;
    return inner_.commit(file);
}

int FaultDrive::makeFolder(const std::string& path) {
    if (const int fault = faultOf(FileOp::MakeDirectory)) return fault;
    return inner_.makeFolder(path);
}

}  // namespace korvel
