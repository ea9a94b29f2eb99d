// The companion korvel-batch carrying out TEMP.BAT fixtures in a folder of
// their own: what it shows, where its commands run, what it reports.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "caller/batch_text.h"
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

    // Runs korvel-batch in dir, with its report on descriptor 3, and reads
    // the report back the way the calling script does.
    Outcome Run(const fs::path& dir) {
        const fs::path out = root_ / ".out", err = root_ / ".err", report = root_ / ".report";
        const std::string command = "cd '" + dir.string() + "' && LC_ALL=C " KORVEL_BATCH_PROGRAM
                                    " --report-fd=3 3>'" + report.string() + "' >'" + out.string() + "' 2>'" +
                                    err.string() + "' </dev/null";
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

TEST_F(BatchRun, ChangeDirectoryMatchesNamesWithoutCase) {
    fs::create_directories(root_ / "Work" / "Deeper");
    const std::string dosRoot = DosDirectoryText('C', DosDirectoryOf("/", root_.string()));  // C:\TMP\CALLER-...
    WriteBatch({"@ECHO OFF", "cd wORK\\deeper", "pwd > here.txt", "CD", "CD ..", "pwd > here.txt", "CD nowhere",
                "CD D:\\", "CD\\", "pwd > " + (root_ / "root.txt").string(), "CHDIR " + dosRoot.substr(2) + "\\work ",
                "cd"},
               root_);
    const Outcome o = Run(root_);
    EXPECT_EQ(o.status, 0) << o.errors;
    EXPECT_EQ(Slurp(root_ / "Work" / "Deeper" / "here.txt"), (root_ / "Work" / "Deeper").string() + "\n");
    EXPECT_EQ(Slurp(root_ / "Work" / "here.txt"), (root_ / "Work").string() + "\n");
    EXPECT_EQ(Slurp(root_ / "root.txt"), "/\n");
    EXPECT_EQ(o.shown, dosRoot + "\\WORK\\DEEPER\nInvalid directory\nInvalid drive\n" + dosRoot + "\\WORK\n");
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
    WriteBatch({"@ECHO OFF", "c:", "D:", "a:", "CD C:", "CD E:"}, root_);
    const Outcome o = Run(root_);
    const std::string here = DosDirectoryText('C', DosDirectoryOf("/", root_.string()));
    EXPECT_EQ(o.shown, "Invalid drive\nInvalid drive\n" + here +
                           "\nInvalid drive\n");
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

TEST_F(BatchRun, MissingBatchFileFailsWithoutReport) {
    const Outcome o = Run(root_);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.errors.find("TEMP.BAT"), std::string::npos) << o.errors;
    EXPECT_EQ(o.report, "");
}

}  // namespace
}  // namespace korvel
