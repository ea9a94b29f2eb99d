// Opening a path that only root can have shaped: each folder from / and the
// file itself root's and writable by root alone, no link anywhere, checked
// on what was opened.  The fixtures live in the build folder, whose path
// must itself pass; they need root for their owners.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "caller/login_trusted_path.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;
// The refusals below expect this id to be shown as "user nobody", so the system's user list must
// know it by that name.
constexpr uid_t kNobody = 65534;

// Gives each test a fresh menu/MAIN.KAV that passes the rule, so that a refusal comes from what
// the test itself changes. The process id in the folder's name keeps test programs that run side
// by side apart.
class TrustedPath : public ::testing::Test {
protected:
    void SetUp() override {
        // This skip comes before root_ is set. TearDown runs after a skip too, and finds the path
        // empty.
        if (geteuid() != 0) GTEST_SKIP() << "the fixtures' owners need root";
        root_ = fs::path(KORVEL_TEST_ROOT_OWNED_DIR) / ("trusted_path." + std::to_string(getpid()));
        fs::create_directories(root_ / "menu");
        Write(root_ / "menu" / "MAIN.KAV");
        // Tries the fixture's own folder first: if a folder above it breaks the rule, every test
        // would fail for a reason that has nothing to do with it, so they are skipped with that
        // reason.
        const TrustedOpen base = OpenTrustedFolder(root_.string());
        if (base.status != TrustedStatus::Open) GTEST_SKIP() << "the build folder's path fails the rule: " << base.reason;
        close(base.fd);
    }
    void TearDown() override {
        if (!root_.empty()) fs::remove_all(root_);
    }
    static void Write(const fs::path& path) {
        std::ofstream(path) << "^MENU^\r\n";
        // The mode is set outright because the one a new file gets depends on the umask. With a
        // umask of 0 it would be 0666, which the rule refuses.
        chmod(path.c_str(), 0644);
    }
    std::string Path(const char* relative) const { return (root_ / relative).string(); }
    fs::path root_;
};

TEST_F(TrustedPath, OpensARootFileInRootFolders) {
    const TrustedOpen open = OpenTrustedFile(Path("menu/MAIN.KAV"));
    // Fatal, because without status Open there is no descriptor to read from. The read then shows
    // that the descriptor is readable and stands at the file's start.
    ASSERT_EQ(open.status, TrustedStatus::Open) << open.where << ": " << open.reason;
    char first = 0;
    EXPECT_EQ(read(open.fd, &first, 1), 1);
    EXPECT_EQ(first, '^');
    close(open.fd);
}

TEST_F(TrustedPath, RefusesWhatSomeoneElseMayWrite) {
    struct Case {
        const char* changed;  // relative to the fixture
        uid_t owner;
        mode_t mode;
        const char* reason;
    };
    // Mode 0664 is refused even though the group is root's. A file of nobody's is refused even at
    // 0444, since an owner can change the mode back at will. The sticky bit of 01777 does not
    // excuse a folder that everyone may write.
    const Case cases[] = {
        {"menu/MAIN.KAV", 0, 0666, "everyone may write it (mode 666), not root alone"},
        {"menu/MAIN.KAV", 0, 0664, "group root may write it (mode 664), not root alone"},
        {"menu/MAIN.KAV", kNobody, 0644, "user nobody may write it (mode 644), not root alone"},
        {"menu/MAIN.KAV", kNobody, 0444, "user nobody may write it (mode 444), not root alone"},
        {"menu", 0, 0777, "everyone may write it (mode 777), not root alone"},
        {"menu", 0, 01777, "everyone may write it (mode 1777), not root alone"},
        {"menu", kNobody, 0755, "user nobody may write it (mode 755), not root alone"},
    };
    for (const Case& c : cases) {
        const std::string changed = Path(c.changed);
        chown(changed.c_str(), c.owner, 0);
        chmod(changed.c_str(), c.mode);
        const TrustedOpen open = OpenTrustedFile(Path("menu/MAIN.KAV"));
        EXPECT_EQ(open.status, TrustedStatus::Refused) << c.changed;
        // The place named is the part that broke the rule, not the path asked for: in the rows
        // that change "menu" it is the folder, although the file was to be opened.
        EXPECT_EQ(open.where, changed);
        EXPECT_EQ(open.reason, c.reason);
        // Owner and mode are put back after each row, so that the next one differs from a sound
        // path in one place only.
        chown(changed.c_str(), 0, 0);
        chmod(changed.c_str(), fs::is_directory(changed) ? 0755 : 0644);
    }
}

TEST_F(TrustedPath, FollowsNoLinkAndTellsMissingFromRefused) {
    fs::create_symlink("MAIN.KAV", root_ / "menu" / "LINK.KAV");
    fs::create_directory_symlink("menu", root_ / "linked");
    // Opening a FIFO for reading normally waits for a writer. None ever comes here, so an open
    // that waits would hang the test.
    mkfifo(Path("menu/FIFO.KAV").c_str(), 0644);
    struct Case {
        const char* path;
        bool folder;  // opened as a folder, else as a file
        TrustedStatus status;
        const char* where;
        const char* reason;
    };
    // Both links lead to things that would pass, so the link alone is the reason. The place named
    // is the first part that stops the walk: "linked" and not the file behind it, "none" and not
    // "none/deeper".
    const Case cases[] = {
        {"menu/LINK.KAV", false, TrustedStatus::Refused, "menu/LINK.KAV", "a symbolic link, which is not followed"},
        {"linked/MAIN.KAV", false, TrustedStatus::Refused, "linked", "a symbolic link, which is not followed"},
        {"menu/NONE.KAV", false, TrustedStatus::Missing, "menu/NONE.KAV", "no such file"},
        {"none/deeper", true, TrustedStatus::Missing, "none", "no such folder"},
        {"menu/FIFO.KAV", false, TrustedStatus::Refused, "menu/FIFO.KAV", "not a regular file"},  // never waits
        {"menu/MAIN.KAV", true, TrustedStatus::Refused, "menu/MAIN.KAV", "not a folder"},
    };
    for (const Case& c : cases) {
        const TrustedOpen open = c.folder ? OpenTrustedFolder(Path(c.path)) : OpenTrustedFile(Path(c.path));
        EXPECT_EQ(open.status, c.status) << c.path;
        EXPECT_EQ(open.where, Path(c.where)) << c.path;
        EXPECT_EQ(open.reason, c.reason) << c.path;
    }
}

TEST_F(TrustedPath, TakesOnlyPlainPathsFromTheRoot) {
    // Joining with / does not tidy a path, so the '.' and '..' reach the function as written. Both
    // would lead to the good file and are refused for their form alone.
    for (const std::string& path : {std::string("menu/MAIN.KAV"), Path("menu/../menu/MAIN.KAV"), Path("./menu/MAIN.KAV")}) {
        const TrustedOpen open = OpenTrustedFile(path);
        EXPECT_EQ(open.status, TrustedStatus::Refused) << path;
        EXPECT_EQ(open.reason, "not a path from / without '.' or '..'") << path;
    }
    // A doubled slash is no such case and counts as one.
    const TrustedOpen doubled = OpenTrustedFile(root_.string() + "//menu/MAIN.KAV");
    EXPECT_EQ(doubled.status, TrustedStatus::Open);
    close(doubled.fd);
}

TEST_F(TrustedPath, ACandidateIsCheckedOnItsOwn) {
    const std::string inTmp = "/tmp/korvel-candidate." + std::to_string(getpid());
    Write(inTmp);
    // The candidate lies in /tmp, which everyone may write. Only the file itself is judged here,
    // and it is root's with mode 0644; the same path fails as a placed file, at /tmp.
    const TrustedOpen candidate = OpenTrustedCandidate(inTmp);
    EXPECT_EQ(candidate.status, TrustedStatus::Open) << candidate.reason;
    close(candidate.fd);
    const TrustedOpen placed = OpenTrustedFile(inTmp);
    EXPECT_EQ(placed.where, "/tmp");
    EXPECT_EQ(placed.reason, "everyone may write it (mode 1777), not root alone");
    // The file itself is still held to the rule: once others may write it, it is refused as a
    // candidate too.
    chmod(inTmp.c_str(), 0646);
    EXPECT_EQ(OpenTrustedCandidate(inTmp).reason, "everyone may write it (mode 646), not root alone");
    unlink(inTmp.c_str());
}

}  // namespace
}  // namespace korvel
