// The companion korvel-batch carrying out TEMP.BAT fixtures in a folder of
// their own: what it shows, where its commands run, what it reports.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "caller/batch_text.h"
#include "caller/exec_containment.h"
#include "platform/dos_path.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

struct Outcome {
    int status = -1;
    std::string shown;   // standard output
    std::string errors;  // standard error
    std::string report;  // the report evaluated by /bin/sh: "dir|again|count|args...|"
};

class BatchRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "caller-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = fs::canonical(pattern);
    }
    void TearDown() override { fs::remove_all(root_); }

    void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

    // The batch file of these lines, each ended with CR LF, in dir.
    void WriteBatch(const std::vector<std::string>& lines, const fs::path& dir, const char* name = "TEMP.BAT") {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        WriteFile(dir / name, bytes);
    }

    // Runs korvel-batch in dir, with its report on descriptor 3 and these
    // options and environment settings, and reads the report back the way
    // the calling script does.
    Outcome Run(const fs::path& dir, const std::string& options = "", const std::string& environment = "LC_ALL=C") {
        const fs::path out = root_ / ".out", err = root_ / ".err", report = root_ / ".report";
        const std::string command = "cd '" + dir.string() + "' && " + environment + " " KORVEL_BATCH_PROGRAM " " +
                                    options + " --report-fd=3 3>'" + report.string() + "' >'" + out.string() +
                                    "' 2>'" + err.string() + "' </dev/null";
        Outcome outcome;
        const int status = std::system(command.c_str());
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.shown = Slurp(out);
        outcome.errors = Slurp(err);
        const fs::path evaluated = root_ / ".evaluated";
        const std::string readBack = "/bin/sh -c 'r=$1; set --; eval \"$(cat \"$r\")\" && printf \"%s|\" \"$korvel_dir\" "
                                     "\"$korvel_again\" \"$#\" \"$@\"' sh '" +
                                     report.string() + "' >'" + evaluated.string() + "'";
        if (!Slurp(report).empty() && std::system(readBack.c_str()) == 0) outcome.report = Slurp(evaluated);
        for (const fs::path& scratch : {out, err, report, evaluated}) fs::remove(scratch);
        return outcome;
    }

    // The prompt DOS shows before an echoed line, for a host directory.
    std::string Prompt(const fs::path& dir) const { return DosDirectoryText('C', DosDirectoryOf("/", dir.string())) + ">"; }

    fs::path root_;
};

TEST_F(BatchRun, EchoFormsAndThePrompt) {
    WriteBatch({"REM shown with echo on", "ECHO Hello", "@ECHO hidden line, shown text", "ECHO.", "ECHO", "", ":LABEL",
                "ECHO OFF", "ECHO Quiet", "ECHO", "ECHO.", "REM not shown", "ECHO ON", "echo back"},
               root_);
    const std::string p = "\n" + Prompt(root_);
    const Outcome o = Run(root_);
    EXPECT_EQ(o.status, 0) << o.errors;
    EXPECT_EQ(o.shown, p + "REM shown with echo on\n" +           //
                           p + "ECHO Hello\nHello\n" +             //
                           "hidden line, shown text\n" +           //
                           p + "ECHO.\n\n" +                       //
                           p + "ECHO\nECHO is on\n" +              //
                           p + "ECHO OFF\nQuiet\nECHO is off\n\n" +  //
                           p + "echo back\nback\n");
    EXPECT_EQ(o.report, root_.string() + "|0|0|");
}

// CLS clears the screen with the terminal description's own clear, its
// delays left out where the description has flow control; a type without
// a description gets nothing, and the lines around it run.
TEST_F(BatchRun, ClearScreenAsTheDescriptionSays) {
    WriteBatch({"@ECHO OFF", "ECHO before", "CLS", "ECHO after"}, root_);
    struct Case {
        const char* type;
        std::string clear;
    };
    const Case cases[] = {
        {"xterm-256color", "\x1b[H\x1b[2J"},
        {"vt52", "\x1bH\x1bJ"},
        {"vt100", "\x1b[H\x1b[J"},
        {"dumb", ""},
        {"no-such-terminal", ""},
    };
    for (const Case& c : cases) {
        const Outcome o = Run(root_, "", std::string("LC_ALL=C TERM=") + c.type);
        EXPECT_EQ(o.status, 0) << o.errors;
        EXPECT_EQ(o.shown, "before\n" + c.clear + "after\n") << c.type;
    }
}

TEST_F(BatchRun, ChangeDirectoryMatchesNamesWithoutCase) {
    fs::create_directories(root_ / "Work" / "Deeper");
    const std::string dosRoot = DosDirectoryText('C', DosDirectoryOf("/", root_.string()));  // C:\TMP\CALLER-...
    WriteBatch({"@ECHO OFF", "cd wORK\\deeper", "pwd > here.txt", "CD", "CD ..", "pwd > here.txt", "CD C:",
                "CD\\", "pwd > " + (root_ / "root.txt").string(), "CHDIR " + dosRoot.substr(2) + "\\work ", "cd"},
               root_);
    const Outcome o = Run(root_);
    EXPECT_EQ(o.status, 0) << o.errors;
    EXPECT_EQ(Slurp(root_ / "Work" / "Deeper" / "here.txt"), (root_ / "Work" / "Deeper").string() + "\n");
    EXPECT_EQ(Slurp(root_ / "Work" / "here.txt"), (root_ / "Work").string() + "\n");
    EXPECT_EQ(Slurp(root_ / "root.txt"), "/\n");
    EXPECT_EQ(o.shown, dosRoot + "\\WORK\\DEEPER\n" + dosRoot + "\\WORK\n" + dosRoot + "\\WORK\n");
    EXPECT_EQ(o.report, (root_ / "Work").string() + "|0|0|");
}

TEST_F(BatchRun, EchoIntoAFileAppendsItsText) {
    WriteBatch({"@ECHO OFF", "ECHO first note >> NOTES.TXT", "ECHO second note>>NOTES.TXT", "ECHO.>EMPTY.TXT"}, root_);
    const Outcome o = Run(root_);
    EXPECT_EQ(o.status, 0) << o.errors;
    EXPECT_EQ(Slurp(root_ / "NOTES.TXT"), "first note\nsecond note\n");
    EXPECT_EQ(Slurp(root_ / "EMPTY.TXT"), "\n");
    EXPECT_EQ(o.shown, "");
}

// The commands of a selection that Quick Setup appended: to the program's
// directory, run it, back to the menu's directory, and the menu again.
TEST_F(BatchRun, QuickSetupSelection) {
    fs::create_directories(root_ / "Lotus");
    const std::string start = DosDirectoryOf("/", root_.string());
    WriteBatch({"ECHO OFF", "C:", "CD\\" + start + "\\lotus ", "pwd > RAN.TXT", "C:", "CD\\" + start, "MENU MAIN.KAV"},
               root_);
    const Outcome o = Run(root_);
    EXPECT_EQ(o.status, 0) << o.errors;
    EXPECT_EQ(o.shown, "\n" + Prompt(root_) + "ECHO OFF\n");
    EXPECT_EQ(Slurp(root_ / "Lotus" / "RAN.TXT"), (root_ / "Lotus").string() + "\n");
    EXPECT_EQ(o.report, root_.string() + "|1|1|MAIN.KAV|");
}

TEST_F(BatchRun, DriveChanges) {
    WriteBatch({"@ECHO OFF", "c:", "D:", "a:", "CD C:", "CD E:", "ECHO not run: a failed CD skips to MENU"}, root_);
    const Outcome o = Run(root_);
    const std::string here = DosDirectoryText('C', DosDirectoryOf("/", root_.string()));
    EXPECT_EQ(o.shown, "Invalid drive\nInvalid drive\n" + here +
                           "\nInvalid drive\n");
}

// CD written as at a Linux prompt: the path is one shell word.
TEST_F(BatchRun, ChangeDirectoryExpandsShellWords) {
    fs::create_directories(root_ / "home" / "work");
    fs::create_directories(root_ / "my files" / "it's");
    const std::string environment = "LC_ALL=C HOME='" + (root_ / "home").string() + "' KV_DIR='" +
                                    (root_ / "my files").string() + "'";
    struct Case {
        std::string line;
        fs::path folder;
    };
    const Case cases[] = {
        {"cd ~", root_ / "home"},
        {"cd ~/work", root_ / "home" / "work"},
        {"CD $HOME/WORK", root_ / "home" / "work"},  // names still matched without case
        {"cd ${KV_DIR}", root_ / "my files"},
        {"cd \"$KV_DIR\"/\"it's\"", root_ / "my files" / "it's"},
        {"cd '" + root_.string() + "/my files'", root_ / "my files"},
        {"cd " + root_.string() + "/my files", root_ / "my files"},
        {"chdir \"~\"/../home", root_ / "home"},  // a quoted ~ is a name, here the start folder's
    };
    fs::create_directories(root_ / "~");
    for (const Case& c : cases) {
        fs::remove(root_ / "where.txt");
        WriteBatch({"@ECHO OFF", c.line, "pwd > " + (root_ / "where.txt").string(), "MENU"}, root_);
        const Outcome o = Run(root_, "", environment);
        EXPECT_EQ(o.shown, "") << c.line;
        EXPECT_EQ(Slurp(root_ / "where.txt"), c.folder.string() + "\n") << c.line;
        EXPECT_EQ(o.report, c.folder.string() + "|1|0|") << c.line;
    }
}

// A CD that fails runs nothing after it but the next MENU line, so the menu
// comes back and no command runs in the wrong folder.
TEST_F(BatchRun, FailedChangeDirectorySkipsToTheMenuLine) {
    struct Case {
        const char* line;
        const char* shown;
    };
    const Case cases[] = {
        {"CD nowhere", "Invalid directory\n"},
        {"cd ~/nowhere", "Invalid directory\n"},
        {"cd $KV_UNSET", "Invalid directory\n"},  // nothing to change to
        {"cd \"unclosed", "Invalid directory\n"},
        {"cd ${HOME:-/}", "Invalid directory\n"},
        {"cd $1", "Invalid directory\n"},
        {"CD D:\\GAMES", "Invalid drive\n"},
        {"CD TEMP.BAT", "Invalid directory\n"},  // a file, not a folder
    };
    for (const Case& c : cases) {
        for (const char* name : {"skipped.txt", "after.txt"}) fs::remove(root_ / name);
        WriteBatch({"@ECHO OFF", c.line, "touch skipped.txt", "ECHO skipped", "CD ..", "MENU NEXT.KAV",
                    "touch after.txt"},
                   root_);
        const Outcome o = Run(root_, "", "LC_ALL=C HOME=" + root_.string());
        EXPECT_EQ(o.status, 0) << c.line << o.errors;
        EXPECT_EQ(o.shown, c.shown) << c.line;
        EXPECT_FALSE(fs::exists(root_ / "skipped.txt")) << c.line;
        EXPECT_FALSE(fs::exists(root_ / "after.txt")) << c.line;
        EXPECT_EQ(o.report, root_.string() + "|1|1|NEXT.KAV|") << c.line;
    }
    // Without a MENU line after it, nothing more runs and the menu is not asked for.
    WriteBatch({"ECHO OFF", "CD nowhere", "touch skipped.txt", "ECHO ON", "touch skipped.txt"}, root_);
    const Outcome o = Run(root_);
    EXPECT_EQ(o.shown, "\n" + Prompt(root_) + "ECHO OFF\nInvalid directory\n");
    EXPECT_FALSE(fs::exists(root_ / "skipped.txt"));
    EXPECT_EQ(o.report, root_.string() + "|0|0|");
}

// A CD with the shell's operators is the shell's: it changes the folder for
// the rest of its own line only.
TEST_F(BatchRun, ChangeDirectoryWithOperatorsGoesToTheShell) {
    fs::create_directories(root_ / "sub");
    WriteBatch({"@ECHO OFF", "CD sub && pwd > inner.txt", "pwd > outer.txt", "cd nowhere 2>/dev/null || touch failed.txt",
                "cd \"$(printf sub)\" && touch substituted.txt", "touch last.txt"},
               root_);
    const Outcome o = Run(root_);
    EXPECT_EQ(o.status, 0) << o.errors;
    EXPECT_EQ(Slurp(root_ / "sub" / "inner.txt"), (root_ / "sub").string() + "\n");
    EXPECT_EQ(Slurp(root_ / "outer.txt"), root_.string() + "\n");
    EXPECT_TRUE(fs::exists(root_ / "failed.txt"));
    EXPECT_TRUE(fs::exists(root_ / "sub" / "substituted.txt"));
    EXPECT_TRUE(fs::exists(root_ / "last.txt"));
    EXPECT_EQ(o.report, root_.string() + "|0|0|");
}

// TEMP.BAT read from another folder: its lines still run where the
// companion starts.
TEST_F(BatchRun, BatchFileFromAnotherFolder) {
    const fs::path batchDir = root_ / "private";
    fs::create_directories(batchDir);
    for (const char* options : {"--batch-dir=", "--batch-dir "}) {
        for (const char* name : {"TEMP.BAT", "temp.bat"}) {
            fs::remove(batchDir / "TEMP.BAT");
            fs::remove(batchDir / "temp.bat");
            fs::remove(root_ / "ran.txt");
            WriteBatch({"@ECHO OFF", "pwd > ran.txt", "MENU MAIN.KAV"}, batchDir, name);
            const Outcome o = Run(root_, options + batchDir.string());
            EXPECT_EQ(o.status, 0) << options << name << o.errors;
            EXPECT_EQ(Slurp(root_ / "ran.txt"), root_.string() + "\n") << options << name;
            EXPECT_EQ(o.report, root_.string() + "|1|1|MAIN.KAV|") << options << name;
        }
    }
    WriteBatch({"touch wrong.txt"}, root_);  // the start folder's own is not read
    const Outcome missing = Run(root_, "--batch-dir=" + (root_ / "gone").string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find((root_ / "gone").string()), std::string::npos) << missing.errors;
    EXPECT_FALSE(fs::exists(root_ / "wrong.txt"));
    EXPECT_EQ(missing.report, "");
}

TEST_F(BatchRun, CommandLine) {
    struct Case {
        const char* options;
        int status;
        const char* shown;  // the start of standard output
        const char* error;  // a part of standard error
    };
    const Case cases[] = {
        {"--help", 0, "Usage: korvel-batch [--batch-dir=DIR] [--report-fd=N] [--contained [--allow-exec=PATH]...]\n", ""},
        {"--version", 0, "korvel-batch " KORVEL_VERSION "\n", ""},
        {"--bogus", 2, "", "unknown option --bogus"},
        {"-h", 2, "", "unknown option -h"},
        {"TEMP.BAT", 2, "", "unexpected argument TEMP.BAT"},
        {"--batch-dir", 2, "", "--batch-dir needs a value"},
        {"--report-fd=99", 2, "", "--report-fd needs an open descriptor, not 99"},
        {"--report-fd=x", 2, "", "--report-fd needs an open descriptor, not x"},
    };
    WriteBatch({"touch ran.txt"}, root_);
    for (const Case& c : cases) {
        // Run adds a good --report-fd after these options; a wrong one before it still counts.
        const Outcome o = Run(root_, c.options);
        EXPECT_EQ(o.status, c.status) << c.options;
        EXPECT_EQ(o.shown.substr(0, std::string(c.shown).size()), c.shown) << c.options;
        EXPECT_NE(o.errors.find(c.error), std::string::npos) << c.options << ": " << o.errors;
        if (c.status == 2) {
            EXPECT_NE(o.errors.find("Usage: korvel-batch"), std::string::npos) << c.options;
        }
        EXPECT_FALSE(fs::exists(root_ / "ran.txt")) << c.options;
        EXPECT_EQ(o.report, "") << c.options;
    }
}

// ECHO text from a UTF-8 menu file is shown as it stands; a code page 437
// file's is turned into UTF-8 for a UTF-8 terminal, and left as bytes for
// any other.
TEST_F(BatchRun, EchoTextInTheFilesEncoding) {
    struct Case {
        std::string line;
        const char* locale;
        std::string shown;
    };
    const Case cases[] = {
        {"ECHO Caf\xC3\xA9 Men\xC3\xBC \xE2\x94\x80", "C.UTF-8", "Caf\xC3\xA9 Men\xC3\xBC \xE2\x94\x80\n"},
        {"ECHO Caf\xC3\xA9", "C", "Caf\xC3\xA9\n"},
        {"ECHO Caf\x82 \xC4", "C.UTF-8", "Caf\xC3\xA9 \xE2\x94\x80\n"},
        {"ECHO Caf\x82", "C", "Caf\x82\n"},
    };
    for (const Case& c : cases) {
        WriteBatch({"@" + c.line}, root_);
        const Outcome o = Run(root_, "", std::string("LC_ALL=") + c.locale);
        EXPECT_EQ(o.status, 0) << c.line << o.errors;
        EXPECT_EQ(o.shown, c.shown) << c.line << " in " << c.locale;
    }
}

TEST_F(BatchRun, MenuLinePassesControlBack) {
    struct Case {
        const char* line;
        const char* report;  // after the directory: flag, count, arguments
    };
    const Case cases[] = {
        {"MENU MAIN.KAV", "1|1|MAIN.KAV|"},
        {"menu games.kav", "1|1|games.kav|"},
        {"@Menu", "1|0|"},
        {"  MENU  A.KAV 'it''s' $HOME", "1|3|A.KAV|'it''s'|$HOME|"},
        {"MENUS", "0|0|"},  // another command: the lines after it run
    };
    for (const Case& c : cases) {
        fs::remove(root_ / "after.txt");
        WriteBatch({"@ECHO OFF", "touch before.txt", c.line, "touch after.txt", "MENU X.KAV"}, root_);
        const Outcome o = Run(root_);
        EXPECT_EQ(o.status, 0) << c.line << o.errors;
        EXPECT_TRUE(fs::exists(root_ / "before.txt")) << c.line;
        const bool again = c.report[0] == '1';
        EXPECT_EQ(fs::exists(root_ / "after.txt"), !again) << c.line;
        EXPECT_EQ(o.report, root_.string() + "|" + (again ? c.report : "1|1|X.KAV|")) << c.line;
    }
}

TEST_F(BatchRun, ShellLinesRunInTheCurrentDirectoryAndFailuresGoOn) {
    fs::create_directories(root_ / "sub");
    WriteBatch({"@ECHO OFF", "false", "exit 7", "no-such-command-anywhere 2>/dev/null", "CD SUB", "echo ran > ran.txt",
                "test -f ran.txt && printf seen > seen.txt", "kill -9 $$", "printf still > still.txt"},
               root_);
    const Outcome o = Run(root_);
    EXPECT_EQ(o.status, 0) << o.errors;
    EXPECT_EQ(Slurp(root_ / "sub" / "ran.txt"), "ran\n");
    EXPECT_EQ(Slurp(root_ / "sub" / "seen.txt"), "seen");
    EXPECT_EQ(Slurp(root_ / "sub" / "still.txt"), "still");
    EXPECT_EQ(o.report, (root_ / "sub").string() + "|0|0|");
}

TEST_F(BatchRun, TextEndsAtCtrlZAndLfLinesAreRead) {
    WriteFile(root_ / "TEMP.BAT", "@ECHO OFF\nECHO one\nECHO two\r\n\x1a" "ECHO three\r\nMENU\r\n");
    const Outcome o = Run(root_);
    EXPECT_EQ(o.shown, "one\ntwo\n");
    EXPECT_EQ(o.report, root_.string() + "|0|0|");
}

TEST_F(BatchRun, BatchFileNameMatchedWithoutCase) {
    WriteBatch({"@ECHO lower-case name"}, root_, "temp.bat");
    const Outcome o = Run(root_);
    EXPECT_EQ(o.status, 0) << o.errors;
    EXPECT_EQ(o.shown, "lower-case name\n");
}

// Only a regular file is read: a FIFO (nobody writing it), a device, a
// folder, or a link to one of them is refused at once, nothing run.
TEST_F(BatchRun, BatchFileThatIsNoRegularFileIsRefused) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
    };
    for (const Case& c : cases) {
        fs::remove_all(root_ / "TEMP.BAT");
        c.make(root_ / "TEMP.BAT");
        const Outcome o = Run(root_, "", "LC_ALL=C timeout 10");
        EXPECT_EQ(o.status, 1) << c.what << o.errors;
        EXPECT_NE(o.errors.find("TEMP.BAT: not a regular file"), std::string::npos) << c.what << ": " << o.errors;
        EXPECT_EQ(o.shown, "") << c.what;
        EXPECT_EQ(o.report, "") << c.what;
    }
}

// The most memory any child of the test has held so far, in KiB.
long ChildrenPeakKiB() {
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// A regular file of any size is read line by line in bounded memory: a
// sparse file of 512 MiB, its first line cut to the line reader's cap,
// still runs the lines after it, and no process held a fifth of its size.
TEST_F(BatchRun, HugeBatchFileIsReadInBoundedMemory) {
    constexpr std::uintmax_t kHuge = 512u << 20;  // 512 MiB of NULs in one line
    {
        std::ofstream out(root_ / "TEMP.BAT", std::ios::binary);
        out << "@ECHO OFF\r\n";
    }
    fs::resize_file(root_ / "TEMP.BAT", kHuge);
    std::ofstream(root_ / "TEMP.BAT", std::ios::binary | std::ios::app) << "\r\nECHO after\r\nMENU X.KAV\r\n";
    const Outcome o = Run(root_);
    EXPECT_EQ(o.status, 0) << o.errors;
    EXPECT_LT(ChildrenPeakKiB(), static_cast<long>(kHuge / 1024 / 5));
    EXPECT_NE(o.shown.find("after\n"), std::string::npos) << o.shown.size();
    EXPECT_EQ(o.report, root_.string() + "|1|1|X.KAV|");
}

TEST_F(BatchRun, MissingBatchFileFailsWithoutReport) {
    const Outcome o = Run(root_);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.errors.find("TEMP.BAT"), std::string::npos) << o.errors;
    EXPECT_EQ(o.report, "");
}

// PAUSE without a terminal shows its prompt and goes on at once.
TEST_F(BatchRun, PauseWithoutATerminalGoesOn) {
    WriteBatch({"@ECHO OFF", "PAUSE", "ECHO after"}, root_);
    const Outcome o = Run(root_);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.shown, "Press any key to continue . . .\nafter\n");
}

// Contained runs need the kernel's Landlock; without it they are refused,
// which RefusedWhereTheKernelHasNoLandlock shows.
class ContainedRun : public BatchRun {
protected:
    void SetUp() override {
        if (LandlockAbiVersion() == 0) GTEST_SKIP() << "this kernel offers no Landlock";
        BatchRun::SetUp();
    }
};

// Escapes through the shell, each of which starts a program the lines do
// not name: contained, each fails and its program goes on; run by the
// shell, each gets through, so the contained run is no vacuous pass.
TEST_F(ContainedRun, ProgramsCannotStartWhatTheLinesDoNotName) {
    const std::vector<std::string> escapes = {
        "awk 'BEGIN { system(\"touch awk.ran\"); print \"awk goes on\" }'",
        "find . -maxdepth 0 -exec /bin/sh -c 'touch find.ran' \\; -o -print",
        "find . -maxdepth 0 -exec /usr/bin/touch find2.ran \\; -print",
    };
    std::vector<std::string> lines = {"@ECHO OFF"};
    lines.insert(lines.end(), escapes.begin(), escapes.end());
    lines.push_back("echo done");
    WriteBatch(lines, root_);
    const Outcome contained = Run(root_, "--contained");
    EXPECT_EQ(contained.status, 0) << contained.errors;
    EXPECT_EQ(contained.shown, "awk goes on\n.\ndone\n");
    EXPECT_NE(contained.errors.find("/bin/sh': Permission denied"), std::string::npos) << contained.errors;
    EXPECT_NE(contained.errors.find("/usr/bin/touch': Permission denied"), std::string::npos) << contained.errors;
    for (const char* ran : {"awk.ran", "find.ran", "find2.ran"}) EXPECT_FALSE(fs::exists(root_ / ran)) << ran;
    const Outcome open = Run(root_);
    EXPECT_EQ(open.status, 0);
    for (const char* ran : {"awk.ran", "find.ran", "find2.ran"}) EXPECT_TRUE(fs::exists(root_ / ran)) << ran;
}

// The line's own structure works without a shell: pipes, redirections,
// && and ||, variables, patterns, and the batch file's own commands.
TEST_F(ContainedRun, PipesRedirectionsAndJointsWork) {
    WriteFile(root_ / "b.log", "");
    WriteFile(root_ / "a.log", "");
    WriteBatch({"@ECHO OFF", "echo hello | tr a-z A-Z > out.txt", "cat < out.txt >> out.txt.2 && cat out.txt.2",
                "false || echo or", "true && false && echo never ; echo then", "ls *.log", "X=\"set here\" printenv X",
                "ls no-such-file 2>&1 | wc -l", "REM nothing", "ECHO ECHO too", "CD sub", "ECHO skipped", "MENU M.KAV"},
               root_);
    const Outcome o = Run(root_, "--contained");
    EXPECT_EQ(o.status, 0) << o.errors;
    EXPECT_EQ(o.shown, "HELLO\nor\nthen\na.log\nb.log\nset here\n1\nECHO too\nInvalid directory\n");
    EXPECT_EQ(o.errors, "");
    EXPECT_EQ(o.report, root_.string() + "|1|1|M.KAV|");
}

// Only the lines up to MENU run, so only their programs are allowed: a
// line after it names nothing that a program before it could start.
TEST_F(ContainedRun, LinesAfterMenuAllowNothing) {
    // The shell's echo and redirection need no program beside the shell.
    WriteBatch({"@ECHO OFF", "awk 'BEGIN { system(\"echo > awk.ran\") }'", "MENU M.KAV", "sh -c 'echo > sh.ran'"},
               root_);
    const Outcome o = Run(root_, "--contained");
    EXPECT_EQ(o.status, 0) << o.errors;
    EXPECT_FALSE(fs::exists(root_ / "awk.ran"));
    EXPECT_FALSE(fs::exists(root_ / "sh.ran"));
    EXPECT_EQ(o.report, root_.string() + "|1|1|M.KAV|");
}

// --allow-exec adds a program, or every program beneath a folder.
TEST_F(ContainedRun, AllowExecAddsProgramsAndFolders) {
    WriteBatch({"@ECHO OFF", "awk 'BEGIN { system(\"touch awk.ran\") }'"}, root_);
    Run(root_, "--contained --allow-exec=/bin/sh");
    EXPECT_FALSE(fs::exists(root_ / "awk.ran"));  // the shell may start, touch may not
    Run(root_, "--contained --allow-exec=/bin/sh --allow-exec /usr/bin/touch");
    EXPECT_TRUE(fs::exists(root_ / "awk.ran"));
    fs::remove(root_ / "awk.ran");
    Run(root_, "--contained --allow-exec=/bin/sh --allow-exec=/usr/bin");
    EXPECT_TRUE(fs::exists(root_ / "awk.ran"));
    // Uncontained, every program may start anyway: the shell's escape gets through.
    fs::remove(root_ / "awk.ran");
    EXPECT_EQ(Run(root_, "--allow-exec=/usr/bin/awk").status, 0);
    EXPECT_TRUE(fs::exists(root_ / "awk.ran"));
}

// A line that needs the shell is refused, naming the line, before anything
// runs; the MENU line still brings the menu back.
TEST_F(ContainedRun, LineThatNeedsTheShellIsRefusedBeforeAnythingRuns) {
    WriteBatch({"@ECHO OFF", "touch ran.txt", "vi $(ls)", "MENU M.KAV"}, root_);
    const Outcome o = Run(root_, "--contained");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.errors, "korvel-batch: line 3 cannot run contained (command substitution): vi $(ls)\n");
    EXPECT_EQ(o.shown, "Press any key to continue . . .\n");
    EXPECT_FALSE(fs::exists(root_ / "ran.txt"));
    EXPECT_EQ(o.report, root_.string() + "|1|1|M.KAV|");
}

// The variables that name a program start only allowed ones; less is secure.
TEST_F(ContainedRun, ProgramVariablesStartNothingUnnamed) {
    WriteBatch({"@ECHO OFF", "printenv LESSSECURE SHELL VISUAL EDITOR PAGER", "less -V > /dev/null"}, root_);
    const Outcome o = Run(root_, "--contained", "LC_ALL=C SHELL=/bin/bash EDITOR=printenv VISUAL=vi PAGER=more");
    EXPECT_EQ(o.shown, "1\n/bin/false\n/bin/false\nprintenv\nless\n");
}

TEST_F(BatchRun, ContainedIsRefusedWhereTheKernelHasNoLandlock) {
    WriteBatch({"touch ran.txt", "MENU M.KAV"}, root_);
    const Outcome o = Run(root_, "--contained", "LC_ALL=C " WITHOUT_LANDLOCK_PROGRAM);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.errors, "korvel-batch: this kernel offers no Landlock, so the selection cannot run contained\n");
    EXPECT_FALSE(fs::exists(root_ / "ran.txt"));
    EXPECT_EQ(o.report, "");
}

}  // namespace
}  // namespace korvel
