// The file channel of the system services: a write that fails leaves the
// file as it was, so that the retry the error handler asks for writes the
// line once, and it fails as a full disk; a failure with no handler to
// enter ends the program without leaving half a file behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/simulation_host.h"
#include "screen/system.h"

namespace korvel {
namespace {

// The number these calls report to the error handler.
constexpr Here kCall{1};

namespace fs = std::filesystem;

// Lowers the process's file size limit, so that a write past it fails
// (EFBIG) after writing what still fits, as on a disk that fills up.
struct FileSizeLimit {
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        lift();
        std::signal(SIGXFSZ, previousHandler);
    }
    void set(rlim_t bytes) {
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    void lift() { setrlimit(RLIMIT_FSIZE, &saved); }

    rlimit saved{};
    void (*previousHandler)(int) = SIG_DFL;
};

fs::path MakeRoot() {
    std::string pattern = (fs::temp_directory_path() / "korvel-file-XXXXXX").string();
    return mkdtemp(pattern.data());
}

struct FileChannelTest : ::testing::Test {
    ~FileChannelTest() override { fs::remove_all(root); }

    std::string read(const char* name) const {
        std::ifstream in(root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path root = MakeRoot();
    SimulationHost host{root.string(), LocalTime{}};
    Pc pc{host};
    FileSizeLimit limit;
};

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FileChannelTest, AFailedWriteIsUndoneAndTheRetryWritesTheLineOnce) {
    const std::string before = "^Title^1^14^\r\n^(A) First^ECHO A^\r\n";
    const std::string unended = before.substr(0, before.size() - 2);
    const std::string line = "^Second selection^ECHO SECOND^";
    struct Case {
        char mode;
        std::string file;      // what the file holds before it is opened
        std::string start;     // what the new or appended file holds when the line is written
        std::string expected;  // the file afterwards
    };
    const Case cases[] = {
        {'A', before, before, before + line + "\r\n"},
        {'A', before + "\x1A", before + "\x1A", before + line + "\r\n\x1A"},
        {'A', unended + "\x1A\x1A", unended + "\x1A\x1A", unended + "\r\n" + line + "\r\n\x1A\x1A"},
        {'A', "", "", line + "\r\n"},
        {'A', "\x1A", "\x1A", line + "\r\n\x1A"},
        {'O', before, "", line + "\r\n"},
    };
    for (const Case& c : cases) {
        std::ofstream(root / "MENU.KAV", std::ios::binary | std::ios::trunc) << c.file;
        int failures = 0;
        int code = 0;
        SetErrorHandler(pc, [&] {
            ++failures;
            code = ErrorCode(pc);
            limit.lift();  // the disk has room again: retry
        });
        OpenFile(pc, "MENU.KAV", c.mode, kCall);
        // Room for a few bytes of the line only.
        limit.set(c.start.size() + 5);
        WriteLine(pc, line, kCall);
        limit.lift();
        CloseFiles(pc, kCall);
        EXPECT_EQ(failures, 1) << c.mode;
        EXPECT_EQ(code, dos_error::kDiskFull) << c.mode;  // a file too large, like a full disk
        EXPECT_EQ(read("MENU.KAV"), c.expected) << c.mode << " " << c.file;
    }
}

// An append to a file larger than the file size limit allows, with more
// after its Ctrl+Z, fails as a full disk does and leaves the file exactly
// as it was until the retry finds room; then the line goes in once, the
// mode stays and nothing is left beside the file.
TEST_F(FileChannelTest, AnAppendPastTheSizeLimitLeavesTheFileAsItWas) {
    const std::string text = "^Title^1^14^\r\n^(A) First^ECHO A^\r\n";
    const std::string rest = "\x1A" + std::string(5904 - text.size() - 1, 'z');
    std::ofstream(root / "MENU.KAV", std::ios::binary) << text << rest;
    ASSERT_EQ(chmod((root / "MENU.KAV").c_str(), 0640), 0);
    int code = 0;
    bool asItWas = false;
    SetErrorHandler(pc, [&] {
        code = ErrorCode(pc);
        asItWas = read("MENU.KAV") == text + rest;
        limit.lift();
    });
    limit.set(4096);
    OpenFile(pc, "MENU.KAV", 'A', kCall);
    WriteLine(pc, "^(B) Second^ECHO B^", kCall);
    CloseFiles(pc, kCall);
    EXPECT_EQ(code, dos_error::kDiskFull);
    EXPECT_TRUE(asItWas);
    EXPECT_EQ(read("MENU.KAV"), text + "^(B) Second^ECHO B^\r\n" + rest);
    EXPECT_EQ(NamesIn(root), std::vector<std::string>{"MENU.KAV"});
    struct stat info {};
    ASSERT_EQ(stat((root / "MENU.KAV").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(FileChannelTest, AFailureWithoutAHandlerEndsTheProgramAndDropsTheUnfinishedFile) {
    std::ofstream(root / "TEMP.BAT", std::ios::binary) << "OLD\r\n";
    OpenFile(pc, "TEMP.BAT", 'O', kCall);
    WriteLine(pc, "NEW", kCall);
    host.setFault(FileOp::Close, dos_error::kPermissionDenied);
    try {
        CloseFiles(pc, kCall);
        ADD_FAILURE() << "CloseFiles returned";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, kExitFailure);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"TEMP.BAT"});
    EXPECT_EQ(read("TEMP.BAT"), "OLD\r\n");
}


// Whether this folder's file system gives unnamed files that can be linked in.
bool UnnamedFilesIn(const fs::path& folder) {
#ifdef O_TMPFILE
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) return false;
    close(fd);
    return access("/proc/self/fd", X_OK) == 0;
#else
    (void)folder;
    return false;
#endif
}

// What stands at TEMP.BAT before it is written: nothing, an old file, a
// link to a file elsewhere (which must be replaced, not written through),
// or a link that leads nowhere.
enum class Planted { Nothing, OldFile, Link, DanglingLink };

// TEMP.BAT is written as an unnamed file: while its lines go in, the folder
// holds no file of another name, and after the close TEMP.BAT is a plain
// file with the lines.  Where unnamed files are refused (the host refuses
// them here, as a file system without them would), it is written under a
// scratch name beside it and renamed over it, with the same result.
TEST_F(FileChannelTest, OutputIsWrittenUnnamedOrUnderAScratchNameAndReplacesWhatStoodThere) {
    const bool unnamedHere = UnnamedFilesIn(root);
    for (const bool refused : {false, true}) {
        if (!refused && !unnamedHere) continue;  // the scratch way is tested below all the same
        for (const Planted planted : {Planted::Nothing, Planted::OldFile, Planted::Link, Planted::DanglingLink}) {
            SCOPED_TRACE(std::to_string(refused) + " " + std::to_string(static_cast<int>(planted)));
            fs::remove_all(root);
            fs::create_directories(root / "C");
            const fs::path folder = root / "C";
            const fs::path elsewhere = root / "ELSEWHERE";
            std::ofstream(elsewhere, std::ios::binary) << "KEEP\r\n";
            if (planted == Planted::OldFile) std::ofstream(folder / "TEMP.BAT", std::ios::binary) << "OLD\r\n";
            if (planted == Planted::Link) fs::create_symlink(elsewhere, folder / "TEMP.BAT");
            if (planted == Planted::DanglingLink) fs::create_symlink(root / "NOWHERE", folder / "TEMP.BAT");
            const std::vector<std::string> before = NamesIn(folder);
            host.setUnnamedFiles(refused ? UnnamedFiles::Refused : UnnamedFiles::Used);

            pc.dos.currentDirectory = "C";
            OpenFile(pc, "TEMP.BAT", 'O', kCall);
            WriteLine(pc, "ECHO OFF", kCall);
            WriteLine(pc, "CD\\", kCall);
            const std::vector<std::string> whileWriting = NamesIn(folder);
            CloseFiles(pc, kCall);

            if (refused) {
                EXPECT_EQ(whileWriting.size(), before.size() + 1);  // the scratch file
            } else {
                EXPECT_EQ(whileWriting, before);
            }
            EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"TEMP.BAT"});
            EXPECT_FALSE(fs::is_symlink(folder / "TEMP.BAT"));
            EXPECT_EQ(read("C/TEMP.BAT"), "ECHO OFF\r\nCD\\\r\n");
            EXPECT_EQ(read("ELSEWHERE"), "KEEP\r\n");
            EXPECT_FALSE(fs::exists(root / "NOWHERE"));
        }
    }
    if (!unnamedHere) GTEST_SKIP() << "no unnamed files in " << root << ": only the scratch way was tested";
}

// A kill in the middle of writing TEMP.BAT leaves no file behind: not half
// a TEMP.BAT, and no scratch file.
TEST_F(FileChannelTest, KillWhileWritingLeavesNoFileBehind) {
    if (!UnnamedFilesIn(root)) GTEST_SKIP() << "no unnamed files in " << root;
    for (const bool oldFile : {false, true}) {
        SCOPED_TRACE(oldFile);
        fs::remove(root / "TEMP.BAT");
        if (oldFile) std::ofstream(root / "TEMP.BAT", std::ios::binary) << "OLD\r\n";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            OpenFile(pc, "TEMP.BAT", 'O', kCall);
            WriteLine(pc, "ECHO HALF", kCall);
            raise(SIGKILL);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(NamesIn(root), oldFile ? std::vector<std::string>{"TEMP.BAT"} : std::vector<std::string>{});
        if (oldFile) {
            EXPECT_EQ(read("TEMP.BAT"), "OLD\r\n");
        }
    }
}

// Opening for appending reads the file once: whether its text is UTF-8
// (valid, with a multi-byte sequence, up to the end-of-text mark).
TEST_F(FileChannelTest, AppendingTellsWhetherTheTextIsUtf8) {
    struct Case {
        std::string file;
        bool utf8;
    };
    const std::string big(200 * 1024, 'x');  // more than one block of reading
    const Case cases[] = {
        {"", false},
        {"^Menu^\r\n", false},
        {"^Men\xC3\xBC^\r\n", true},
        {"^Men\x81^\r\n", false},
        {"^Men\xC3\xBC^\x81\r\n", false},
        {"^Men\xC3\xBC^\r\n\x1A\x81 not text", true},
        {"^Men\x81^\r\n\x1A\xC3\xBC", false},
        {big + "\xC3" + "\xBC" + big, true},
        {big + "\xC3", false},
    };
    for (const Case& c : cases) {
        std::ofstream(root / "MENU.KAV", std::ios::binary | std::ios::trunc) << c.file;
        OpenFile(pc, "MENU.KAV", 'A', kCall);
        EXPECT_EQ(AppendingToUtf8Text(pc), c.utf8) << c.file.substr(0, 20);
        CloseFiles(pc, kCall);
        EXPECT_EQ(read("MENU.KAV"), c.file);
        EXPECT_FALSE(AppendingToUtf8Text(pc));
    }
}

// A FIFO, which would block, is refused and left alone; whatever follows
// the end-of-text mark, however long, is kept after the new line.
TEST_F(FileChannelTest, AppendRefusesAFifoAndKeepsAnyTailAfterTheMark) {
    ASSERT_EQ(mkfifo((root / "FIFO.KAV").c_str(), 0600), 0);
    int code = 0;
    SetErrorHandler(pc, [&] {
        code = ErrorCode(pc);
        throw ProgramEnd{kExitFailure};
    });
    EXPECT_THROW(OpenFile(pc, "FIFO.KAV", 'A', kCall), ProgramEnd);
    EXPECT_EQ(code, dos_error::kPathFileAccess);
    EXPECT_EQ(NamesIn(root), std::vector<std::string>{"FIFO.KAV"});

    const std::string tail = "\x1A" + std::string(300 * 1024, 'z');  // several blocks of reading
    std::ofstream(root / "TAIL.KAV", std::ios::binary) << "^Menu^\r\n" << tail;
    OpenFile(pc, "TAIL.KAV", 'A', kCall);
    WriteLine(pc, "^(A) New^ECHO NEW^", kCall);
    CloseFiles(pc, kCall);
    EXPECT_EQ(read("TAIL.KAV"), "^Menu^\r\n^(A) New^ECHO NEW^\r\n" + tail);
}

}  // namespace
}  // namespace korvel
