// The machine's files: one drive, C:, that the host hands out.  The DOS
// services open, write, search and resolve through it and make no file
// call of their own, so a drive that injects faults or keeps its files
// elsewhere can stand in.  The naming rules (platform/dos_path.h) are the
// drive's to apply; every failure is an error number (platform/dos_errors.h),
// 0 none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_path.h"
#include "platform/line_reader.h"

namespace korvel {

// A file the drive holds open: one being read, or a new one being written,
// which takes its target's place only when committed, so that a failed or
// interrupted write never leaves half a file in place.
struct DriveFile {
    int handle = -1;          // the drive's own, -1 when nothing is open
    std::string path;         // the file read, or the one a written file replaces
    std::string scratchPath;  // a written file's name until it is committed, when it has one
    bool unnamed = false;     // a written file that has no name until it is committed
    // A written file that must reach the disk before it takes its target's
    // place: an append's, which replaces a file the user keeps.  A new file
    // (TEMP.BAT) is read by the calling program at once and lives no longer
    // than the run; waiting for the disk would only slow the way back to
    // the menu (it cost more than all the rest of the program's end).
    bool durable = false;
    int error = 0;            // why the last read failed, as an error number
    std::string failure;      // why the last open or read failed, in the words of a diagnostic
    bool isOpen() const { return handle >= 0; }
};

// What stands at a path, links followed.
enum class EntryKind { Missing, File, Folder, Other };

// A file or folder as a folder's search finds it.
struct FolderEntry {
    std::string name;
    bool folder = false;
    bool writable = false;
    std::uint64_t size = 0;
    std::time_t modified = 0;
};

class Drive {
public:
    virtual ~Drive() = default;

    // The host folder that is C:\.
    virtual std::string root() const = 0;
    // The host path of a DOS path, each level under the name it has on the drive.
    virtual ResolvedPath resolve(const DosLocation& where, std::string_view dosPath) = 0;
    virtual EntryKind kindOf(const std::string& path) = 0;

    // Opens a regular file for reading without ever blocking: a FIFO, a
    // device or a socket is refused (75) before a byte is read from it.
    virtual int openRead(const std::string& path, DriveFile& file) = 0;
    // Fills at most room bytes at into: how many, 0 at the end of the file,
    // or -1 when the read failed (file.error and file.failure say why).
    virtual long read(DriveFile& file, char* into, std::size_t room) = 0;
    // Goes back to the file's first byte.
    virtual int rewind(DriveFile& file) = 0;

    // A new, empty file that replaces path when it is committed.  What
    // stands at path, a link included, is replaced, never written through.
    virtual int createReplace(const std::string& path, DriveFile& file) = 0;
    // A file to add to: original opened for reading (left closed when path
    // is missing), and replacement, a new file that takes its place when it
    // is committed, with its owner and mode.  A link is followed: the file
    // it leads to is the one replaced.  A missing file is made, its mode
    // narrowed by the umask.
    virtual int append(const std::string& path, DriveFile& original, DriveFile& replacement) = 0;
    // Writes all of bytes after what the file holds, or nothing: a failed
    // write leaves the file as it was, so that a retry writes them once.
    virtual int write(DriveFile& file, std::string_view bytes) = 0;
    // Makes a written file reach the disk when it is durable, and puts it
    // in its target's place.  A failure leaves it open, for another commit
    // or a close.
    virtual int commit(DriveFile& file) = 0;
    // Closes a file; a written one that was not committed leaves nothing.
    virtual void close(DriveFile& file) = 0;

    virtual int makeFolder(const std::string& path) = 0;
    // The files and folders in path (links followed), in no order.
    virtual int listFolder(const std::string& path, std::vector<FolderEntry>& entries) = 0;
};

// The bytes of a file open for reading, for a line reader.
inline ByteSource ReadingFrom(Drive& drive, DriveFile& file) {
    return [&drive, &file](char* into, std::size_t room) { return drive.read(file, into, room); };
}

}  // namespace korvel
