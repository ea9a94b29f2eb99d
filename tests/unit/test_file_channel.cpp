// The file channel of the system services: a write that fails leaves the
// file as it was, so that the retry the error handler asks for writes the
// line once, and it fails as a full disk; a failure with no handler to
// enter ends the program without leaving half a file behind.
#include <gtest/gtest.h>
#include <sys/resource.h>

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

TEST_F(FileChannelTest, AFailedWriteIsUndoneAndTheRetryWritesTheLineOnce) {
    const std::string before = "^Title^1^14^\r\n^(A) First^ECHO A^\r\n";
    const std::string line = "^Second selection^ECHO SECOND^";
    struct Case {
        char mode;
        std::string start;     // what the file holds when the line is written
        std::string expected;  // the file afterwards
    };
    const Case cases[] = {
        {'A', before, before + line + "\r\n"},
        {'O', "", line + "\r\n"},
    };
    for (const Case& c : cases) {
        std::ofstream(root / "MENU.KAV", std::ios::binary | std::ios::trunc) << before;
        int failures = 0;
        int code = 0;
        SetErrorHandler(pc, [&] {
            ++failures;
            code = ErrorCode(pc);
            limit.lift();  // the disk has room again: retry
        });
        OpenFile(pc, "MENU.KAV", c.mode);
        // Room for a few bytes of the line only.
        limit.set(c.start.size() + 5);
        WriteLine(pc, line);
        limit.lift();
        CloseFiles(pc);
        EXPECT_EQ(failures, 1) << c.mode;
        EXPECT_EQ(code, dos_error::kDiskFull) << c.mode;  // a file too large, like a full disk
        EXPECT_EQ(read("MENU.KAV"), c.expected) << c.mode;
    }
}

TEST_F(FileChannelTest, AFailureWithoutAHandlerEndsTheProgramAndDropsTheUnfinishedFile) {
    std::ofstream(root / "TEMP.BAT", std::ios::binary) << "OLD\r\n";
    OpenFile(pc, "TEMP.BAT", 'O');
    WriteLine(pc, "NEW");
    host.setFault(FileOp::Close, dos_error::kPermissionDenied);
    try {
        CloseFiles(pc);
        ADD_FAILURE() << "CloseFiles returned";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, kExitFailure);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"TEMP.BAT"});
    EXPECT_EQ(read("TEMP.BAT"), "OLD\r\n");
}

}  // namespace
}  // namespace korvel
