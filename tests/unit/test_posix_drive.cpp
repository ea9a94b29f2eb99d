// The POSIX drive: a file is read only when it is a regular file, and an
// append replaces the file it leads to with one of the same owner and mode.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dos_errors.h"
#include "platform/posix_drive.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;

struct ScratchFolder {
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "korvel-drive-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~ScratchFolder() { fs::remove_all(path); }
    fs::path path;
};

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A FIFO with no writer, a link to /dev/zero, a directory: each refused at
// once, none of them read.  A sparse file of 4 GB is a regular file.
TEST(PosixDrive, OpensForReadingOnlyARegularFileAndNeverBlocks) {
    ScratchFolder folder;
    const fs::path fifo = folder.path / "PIPE.KAV";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zero = folder.path / "ZERO.KAV";
    fs::create_symlink("/dev/zero", zero);
    const fs::path sparse = folder.path / "SPARSE.KAV";
    std::ofstream(sparse).close();
    fs::resize_file(sparse, 4ull << 30);
    struct Case {
        fs::path path;
        int code;
        std::string reason;
    };
    const Case cases[] = {
        {fifo, dos_error::kPathFileAccess, "not a regular file"},
        {zero, dos_error::kPathFileAccess, "not a regular file"},
        {folder.path, dos_error::kPathFileAccess, "not a regular file"},
        {folder.path / "NONE.KAV", dos_error::kFileNotFound, "cannot be opened: No such file or directory"},
        {folder.path / "NONE" / "A.KAV", dos_error::kPathNotFound, "cannot be opened: No such file or directory"},
        {sparse, 0, ""},
    };
    PosixDrive drive(folder.path.string());
    for (const Case& c : cases) {
        DriveFile file;
        EXPECT_EQ(drive.openRead(c.path.string(), file), c.code) << c.path;
        EXPECT_EQ(file.isOpen(), c.code == 0) << c.path;
        if (file.isOpen()) {
            EXPECT_EQ(fcntl(file.handle, F_GETFL) & O_NONBLOCK, 0) << c.path;
        } else {
            EXPECT_EQ(file.failure, c.reason) << c.path;
        }
        drive.close(file);
    }
}

// Appends "NEW\r\n" to the file at path through the drive: the old bytes
// copied, the line after them, the new file put in place.
int AppendLine(PosixDrive& drive, const fs::path& path) {
    DriveFile original, replacement;
    if (const int code = drive.append(path.string(), original, replacement)) return code;
    char block[4096];
    for (long got; original.isOpen() && (got = drive.read(original, block, sizeof block)) > 0;)
        if (const int code = drive.write(replacement, std::string_view(block, static_cast<std::size_t>(got))))
            return code;
    drive.close(original);
    if (const int code = drive.write(replacement, "NEW\r\n")) return code;
    return drive.commit(replacement);
}

// The file keeps its mode, and (where this process may give files away)
// its owner and group; a file reached through a link is the one replaced,
// and the link stays a link.
TEST(PosixDrive, AppendKeepsTheOwnerAndModeOfTheFileALinkLeadsTo) {
    ScratchFolder folder;
    fs::create_directories(folder.path / "real");
    const fs::path file = folder.path / "real" / "MAIN.KAV";
    const fs::path link = folder.path / "MAIN.KAV";
    std::ofstream(file, std::ios::binary) << "OLD\r\n";
    fs::create_symlink(file, link);
    ASSERT_EQ(chmod(file.c_str(), 0604), 0);
    const bool givesAway = geteuid() == 0;
    constexpr uid_t kSomeoneElse = 65534;
    if (givesAway) {
        ASSERT_EQ(chown(file.c_str(), kSomeoneElse, kSomeoneElse), 0);
    }

    PosixDrive drive(folder.path.string());
    ASSERT_EQ(AppendLine(drive, link), 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(file), "OLD\r\nNEW\r\n");
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    if (givesAway) {
        EXPECT_EQ(info.st_uid, kSomeoneElse);
        EXPECT_EQ(info.st_gid, kSomeoneElse);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path / "real"), fs::directory_iterator{}), 1);
    if (!givesAway) GTEST_SKIP() << "not run as root: the owner could not be given away, only the mode was tested";
}

// A missing file is made, with the mode a new file gets; one in a folder
// that is missing is not.
TEST(PosixDrive, AppendMakesAMissingFile) {
    ScratchFolder folder;
    PosixDrive drive(folder.path.string());
    const mode_t mask = umask(022);
    EXPECT_EQ(AppendLine(drive, folder.path / "NEW.KAV"), 0);
    EXPECT_EQ(AppendLine(drive, folder.path / "NONE" / "NEW.KAV"), dos_error::kPathNotFound);
    umask(mask);
    EXPECT_EQ(Contents(folder.path / "NEW.KAV"), "NEW\r\n");
    struct stat info {};
    ASSERT_EQ(stat((folder.path / "NEW.KAV").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

}  // namespace
}  // namespace korvel
