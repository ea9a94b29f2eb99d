// The calling program `menu` with a stand-in for korvel: what it passes to
// korvel at each start, the private folder TEMP.BAT goes into, its own
// options, the signals that end it or do not, and what a selection leaves
// running.  The stand-in is a small sh script that logs its arguments and
// writes prepared TEMP.BAT files into the folder it is given; the batch
// file is carried out by menu itself, as korvel-batch carries it out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "caller/exec_containment.h"
#include <thread>
#include <vector>

namespace korvel {
namespace {

namespace fs = std::filesystem;

// Logs "arg|arg|...|" per start into calls.log and "folder mode owner" into
// folders.log, and names each process of start/*.pid still running in
// alive.log; on start N it copies batch.N into the --batch-dir folder and
// ends with 0, or with hold.N present writes its process id into holding
// and sleeps, or with slow.N present does the same but takes 0.3 s to end
// on HUP or TERM and then writes korvel.ended, or ends with the status in
// the file status (1 without it).
constexpr const char* kStandIn = R"sh(#!/bin/sh
fixture=$(dirname "$0")/..
printf '%s|' "$@" >>"$fixture/calls.log"
echo >>"$fixture/calls.log"
n=$(wc -l <"$fixture/calls.log")
for mark in "$fixture"/start/*.pid; do
    [ -f "$mark" ] && kill -0 "$(cat "$mark")" 2>/dev/null && echo "$n $(basename "$mark")" >>"$fixture/alive.log"
done
folder=
while [ $# -gt 0 ]; do
    [ "$1" = --batch-dir ] && folder=$2
    shift
done
printf '%s %s\n' "$folder" "$(stat -c '%a %u' "$folder")" >>"$fixture/folders.log"
if [ -f "$fixture/batch.$n" ]; then cp "$fixture/batch.$n" "$folder/TEMP.BAT"; exit 0; fi
if [ -f "$fixture/hold.$n" ]; then echo $$ >"$fixture/holding"; exec sleep 600; fi
if [ -f "$fixture/slow.$n" ]; then
    trap 'kill $!; sleep 0.3; touch "$fixture/korvel.ended"; exit 1' HUP TERM
    sleep 600 &
    echo $$ >"$fixture/holding"
    wait
fi
exit "$(cat "$fixture/status" 2>/dev/null || echo 1)"
)sh";

std::string Slurp(const fs::path& path) {
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

std::vector<std::string> LinesOf(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Ending {
    int status = -1;  // exit status, or 128 + the signal that ended it
    bool bySignal = false;
    std::string out, err;
};

class MenuProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "menu-program-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = fs::canonical(pattern);
        for (const char* folder : {"bin", "tmp", "start"}) fs::create_directory(root_ / folder);
        fs::copy_file(KORVEL_MENU_PROGRAM, root_ / "bin" / "menu");
        WriteProgram("korvel", kStandIn);
    }
    void WriteProgram(const char* name, const char* text) {
        fs::remove(root_ / "bin" / name);
        std::ofstream(root_ / "bin" / name) << text;
        fs::permissions(root_ / "bin" / name, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(root_); }

    // The TEMP.BAT the stand-in writes at its start number n.
    void PrepareBatch(int n, const std::vector<std::string>& lines) {
        std::ofstream out(root_ / ("batch." + std::to_string(n)), std::ios::binary);
        for (const std::string& line : lines) out << line << "\r\n";
    }
    void PrepareEnd(int status) { std::ofstream(root_ / "status") << status; }

    // Starts menu in a session of its own, in start/.
    pid_t Start(const std::vector<std::string>& arguments) {
        const pid_t pid = fork();
        if (pid == 0) {
            setsid();
            if (chdir((root_ / "start").c_str()) != 0) _exit(126);
            setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
            setenv("LC_ALL", "C", 1);
            dup2(open("/dev/null", O_RDONLY), 0);
            dup2(open((root_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            dup2(open((root_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            const std::string program = (root_ / "bin" / "menu").string();
            std::vector<char*> argv = {const_cast<char*>("menu")};
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        return pid;
    }

    // Waits for menu to end; one that does not end in 20 seconds is
    // killed with its group and gets status -1, so that the test fails
    // instead of hanging.
    Ending Finish(pid_t pid) {
        int status = 0;
        Ending ending;
        pid_t ended = 0;
        for (int tries = 0; tries < 2000 && (ended = waitpid(pid, &status, WNOHANG)) == 0; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (ended == pid) {
            ending.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            ending.bySignal = WIFSIGNALED(status);
        } else {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        ending.out = Slurp(root_ / "out");
        ending.err = Slurp(root_ / "err");
        return ending;
    }

    Ending Run(const std::vector<std::string>& arguments) { return Finish(Start(arguments)); }

    // Waits for the stand-in or a batch line to leave a mark; a bound on
    // the wait keeps a broken menu from hanging the test.
    bool WaitFor(const fs::path& mark) {
        for (int tries = 0; tries < 2000 && !fs::exists(mark); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(mark);
    }

    // Waits for a mark's line to be written whole, and gives its number.
    pid_t MarkedPid(const fs::path& mark) {
        for (int tries = 0; tries < 2000; ++tries) {
            const std::string text = Slurp(mark);
            if (!text.empty() && text.back() == '\n') return std::stoi(text);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << mark << " was never written";
        return -1;
    }

    std::vector<std::string> Calls() { return LinesOf(root_ / "calls.log"); }
    std::vector<std::string> Folders() { return LinesOf(root_ / "folders.log"); }
    bool TmpIsEmpty() { return fs::is_empty(root_ / "tmp"); }

    fs::path root_;
};

// Every start gets menu's --no-setup and --no-mouse, then the same
// private folder, then the menu's arguments: the command line's first, a
// MENU line's after.
TEST_F(MenuProgram, WhatKorvelGetsAtEveryStart) {
    struct Case {
        std::vector<std::string> arguments;
        std::string options;  // what comes before --batch-dir
        std::string first;    // the arguments of the first start
    };
    const Case cases[] = {
        {{}, "", ""},
        {{"MAIN.KAV"}, "", "MAIN.KAV|"},
        {{"--no-setup"}, "--no-setup|", ""},
        {{"--no-setup", "games.kav"}, "--no-setup|", "games.kav|"},
        {{"--no-mouse", "games.kav"}, "--no-mouse|", "games.kav|"},
        {{"--no-mouse", "--no-setup"}, "--no-setup|--no-mouse|", ""},
        {{"--", "A.KAV"}, "", "A.KAV|"},
        {{"--syslog"}, "--syslog|", ""},
        {{"--idle-logout", "30", "A.KAV"}, "--idle-logout=30|", "A.KAV|"},
        {{"--idle-logout=30"}, "--idle-logout=30|", ""},
        {{"--idle-logout", "1 *", "--syslog", "--no-setup"}, "--no-setup|--syslog|--idle-logout=1 *|", ""},
    };
    for (const Case& c : cases) {
        fs::remove_all(root_ / "calls.log");
        fs::remove_all(root_ / "folders.log");
        PrepareBatch(1, {"@ECHO OFF", "pwd > ran.txt", "MENU B.KAV"});
        PrepareBatch(2, {"@ECHO OFF", "MENU"});
        PrepareEnd(5);
        const Ending ending = Run(c.arguments);
        EXPECT_EQ(ending.status, 5) << c.first << ending.err;
        const std::vector<std::string> folders = Folders();
        ASSERT_EQ(folders.size(), 3u) << c.first;
        const std::string folder = folders[0].substr(0, folders[0].find(' '));
        const std::string prefix = c.options + "--batch-dir|" + folder + "|";
        EXPECT_EQ(Calls(), (std::vector<std::string>{prefix + c.first, prefix + "B.KAV|", prefix})) << c.first;
        EXPECT_EQ(folders, std::vector<std::string>(3, folder + " 700 " + std::to_string(getuid()))) << c.first;
        EXPECT_EQ(fs::path(folder).parent_path(), root_ / "tmp") << c.first;
        EXPECT_TRUE(TmpIsEmpty()) << c.first;  // removed at the end
        // The lines ran in the menu's folder, which never got a TEMP.BAT.
        EXPECT_EQ(Slurp(root_ / "start" / "ran.txt"), (root_ / "start").string() + "\n") << c.first;
        EXPECT_FALSE(fs::exists(root_ / "start" / "TEMP.BAT")) << c.first;
    }
}

TEST_F(MenuProgram, EachRunHasAFolderOfItsOwn) {
    for (int run = 0; run < 2; ++run) EXPECT_EQ(Run({}).status, 1);
    const std::vector<std::string> folders = Folders();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_NE(folders[0], folders[1]);
    EXPECT_TRUE(TmpIsEmpty());
}

// A selection whose commands end without MENU ends menu with 0; a
// korvel that ends with 0 but wrote no TEMP.BAT runs nothing old.
TEST_F(MenuProgram, EndsAndTheirStatus) {
    PrepareBatch(1, {"@ECHO Left the menu"});
    Ending ending = Run({});
    EXPECT_EQ(ending.status, 0) << ending.err;
    EXPECT_EQ(ending.out, "Left the menu\n");
    EXPECT_TRUE(TmpIsEmpty());

    fs::remove(root_ / "calls.log");
    PrepareBatch(1, {"@ECHO OFF", "MENU"});
    PrepareEnd(0);  // the second start ends with 0 and writes nothing
    ending = Run({});
    EXPECT_EQ(ending.status, 1);
    EXPECT_NE(ending.err.find("TEMP.BAT"), std::string::npos) << ending.err;
    EXPECT_EQ(Calls().size(), 2u);
    EXPECT_TRUE(TmpIsEmpty());
}

// A korvel that is there but cannot be started (its interpreter is
// missing): 126 with the reason, and no folder left.
TEST_F(MenuProgram, AProgramThatCannotStart) {
    WriteProgram("korvel", "#!/nonexistent/interpreter\n");
    const Ending ending = Run({});
    EXPECT_EQ(ending.status, 126);
    EXPECT_EQ(ending.err, "menu: " + (root_ / "bin" / "korvel").string() + ": No such file or directory\n");
    EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(MenuProgram, OwnOptions) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out;  // the start of standard output
        std::string err;  // a part of standard error
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: menu [OPTION]... [MENUFILE]\n", ""},
        {{"--no-setup", "--help"}, 0, "Usage: menu", ""},
        {{"--version"}, 0, "menu " KORVEL_VERSION "\n", ""},
        {{"--bogus"}, 2, "", "menu: unknown option --bogus\nUsage: menu"},
        {{"-x", "MAIN.KAV"}, 2, "", "menu: unknown option -x"},
        {{"--idle-logout"}, 2, "", "menu: --idle-logout needs SECONDS\nUsage: menu"},
    };
    for (const Case& c : cases) {
        const Ending ending = Run(c.arguments);
        EXPECT_EQ(ending.status, c.status) << c.arguments[0];
        EXPECT_EQ(ending.out.substr(0, c.out.size()), c.out) << c.arguments[0];
        EXPECT_NE(ending.err.find(c.err), std::string::npos) << c.arguments[0] << ": " << ending.err;
        if (c.status == 0) {
            EXPECT_EQ(ending.err, "") << c.arguments[0];
        }
    }
    EXPECT_TRUE(Calls().empty());  // korvel was never started
    EXPECT_TRUE(TmpIsEmpty());
}

// Whether a process has ended (a zombie whose parent has gone counts).
bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    return !(stat >> pidText >> name >> state) || state == "Z";
}

bool EndsWithin(pid_t pid) {
    for (int tries = 0; tries < 2000 && !Ended(pid); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Ended(pid);
}

// A signal whose default is to end a program ends menu at once, passes
// the signal on to the program running, korvel or a selection's, takes
// the folder with it, and ends menu as that signal ends it.  A hang-up is
// told to the session's leader only, so menu gets it alone; a TERM may
// come to the whole group.
TEST_F(MenuProgram, EndingSignalsEndTheProgramAndRemoveTheFolder) {
    struct Case {
        int signal;
        bool group;      // sent to menu's process group, else to menu only
        bool inKorvel;   // korvel is running, else a selection's program
    };
    const Case cases[] = {
        {SIGHUP, false, true},   {SIGHUP, false, false},  {SIGHUP, true, true},    {SIGTERM, false, true},
        {SIGTERM, true, false},  {SIGUSR1, false, true},  {SIGUSR1, false, false}, {SIGUSR2, false, true},
        {SIGALRM, false, true},  {SIGALRM, false, false}, {SIGPIPE, false, true},  {SIGVTALRM, false, false},
        {SIGPROF, false, true},  {SIGRTMIN + 2, false, true}, {SIGRTMAX, false, false},
    };
    for (const Case& c : cases) {
        for (const char* name : {"calls.log", "holding", "hold.2", "start/line.pid"}) fs::remove(root_ / name);
        if (c.inKorvel) {
            PrepareBatch(1, {"@ECHO OFF", "MENU"});
            std::ofstream(root_ / "hold.2").close();
        } else {
            PrepareBatch(1, {"@ECHO OFF", "echo $$ > line.pid; exec sleep 600", "MENU"});
        }
        const fs::path mark = c.inKorvel ? root_ / "holding" : root_ / "start" / "line.pid";
        const pid_t pid = Start({"MAIN.KAV"});
        ASSERT_TRUE(WaitFor(mark)) << c.signal;
        ASSERT_FALSE(Slurp(mark).empty());
        const pid_t program = std::stoi(Slurp(mark));
        EXPECT_FALSE(TmpIsEmpty()) << c.signal;
        kill(c.group ? -pid : pid, c.signal);
        const Ending ending = Finish(pid);
        EXPECT_EQ(ending.status, 128 + c.signal) << c.signal << ending.err;
        EXPECT_TRUE(ending.bySignal) << c.signal;
        EXPECT_TRUE(EndsWithin(program)) << c.signal << (c.inKorvel ? " korvel" : " a selection's program");
        EXPECT_TRUE(TmpIsEmpty()) << c.signal;
    }
}

// Ctrl+C and Ctrl+\ reach the terminal's foreground group, which is the
// selection's while it runs: they stop the program a selection started,
// the lines after it run and the menu comes back.  Sent to menu itself
// they do nothing.
TEST_F(MenuProgram, InterruptsStopTheSelectionNotTheMenu) {
    for (const int signal : {SIGINT, SIGQUIT}) {
        for (const char* name : {"calls.log", "start/line.pid", "start/after.txt"}) fs::remove(root_ / name);
        PrepareBatch(1, {"@ECHO OFF", "echo $$ > line.pid; exec sleep 600", "touch after.txt", "MENU NEXT.KAV"});
        PrepareEnd(7);
        const pid_t pid = Start({});
        const pid_t line = MarkedPid(root_ / "start" / "line.pid");
        ASSERT_GT(line, 0) << signal;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the line's exec done
        kill(pid, signal);
        kill(-pid, signal);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(Ended(line)) << signal << ": the signal to menu reached the selection";
        EXPECT_NE(getpgid(line), pid) << "the selection runs in menu's process group";
        kill(-getpgid(line), signal);
        const Ending ending = Finish(pid);
        EXPECT_EQ(ending.status, 7) << signal << ending.err;
        EXPECT_TRUE(fs::exists(root_ / "start" / "after.txt")) << signal;
        ASSERT_EQ(Calls().size(), 2u) << signal;
        EXPECT_NE(Calls()[1].find("NEXT.KAV"), std::string::npos) << signal;
        EXPECT_TRUE(TmpIsEmpty()) << signal;
    }
}

// The menu comes back only once every process a selection started has
// ended: what is left when its lines are done gets SIGHUP, and SIGKILL
// when it ignores that.
TEST_F(MenuProgram, WhatASelectionLeavesRunningEndsBeforeTheMenuComesBack) {
    PrepareBatch(1, {"@ECHO OFF", "sleep 600 & echo $! > hup.pid",
                     "(trap '' HUP; exec sleep 600) & echo $! > kill.pid", "MENU"});
    PrepareEnd(5);
    const Ending ending = Run({});
    EXPECT_EQ(ending.status, 5) << ending.err;
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Slurp(root_ / "alive.log"), "") << "running when the menu came back";
    for (const char* mark : {"hup.pid", "kill.pid"}) EXPECT_TRUE(Ended(std::stoi(Slurp(root_ / "start" / mark)))) << mark;
    EXPECT_TRUE(TmpIsEmpty());
}

// Keyboard signals in a burst, every 2 ms, to menu, its group and the
// selection's group, from a selection's start until menu has ended, the
// selection one that ends the menu: every run ends with 0 and leaves no
// private folder.
TEST_F(MenuProgram, NoFolderIsLeftWhateverArrivesWhen) {
    PrepareBatch(1, {"@ECHO OFF", "echo $$ > line.pid", "sleep 0.05", "ECHO done"});
    for (int run = 0; run < 8; ++run) {
        const int signal = run % 2 ? SIGQUIT : SIGINT;
        fs::remove(root_ / "start" / "line.pid");
        fs::remove(root_ / "calls.log");
        const pid_t pid = Start({});
        const pid_t selection = getpgid(MarkedPid(root_ / "start" / "line.pid"));
        int status = 0;
        pid_t ended = 0;
        for (int tries = 0; tries < 5000 && (ended = waitpid(pid, &status, WNOHANG)) == 0; ++tries) {
            kill(pid, signal);
            kill(-pid, signal);
            if (selection > 0) kill(-selection, signal);  // the terminal's foreground, as the keyboard sends it
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(ended, pid) << "menu did not end";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run << ": " << status;
        EXPECT_TRUE(TmpIsEmpty()) << run;
    }
}

// A signal that ends menu while korvel is stopped: korvel is continued to
// take it, and menu ends only once korvel has ended (korvel gives the
// terminal its modes back first).
TEST_F(MenuProgram, SignalWhileKorvelIsStoppedWaitsForKorvel) {
    std::ofstream(root_ / "slow.1").close();
    const pid_t pid = Start({});
    const pid_t korvel = MarkedPid(root_ / "holding");
    ASSERT_GT(korvel, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // its trap set
    kill(korvel, SIGSTOP);
    kill(pid, SIGHUP);
    const Ending ending = Finish(pid);
    EXPECT_EQ(ending.status, 128 + SIGHUP) << ending.err;
    EXPECT_TRUE(fs::exists(root_ / "korvel.ended")) << "menu ended before korvel";
    EXPECT_TRUE(TmpIsEmpty());
}

// The state letter of a process (R, S, T, ...), ' ' once it has gone.
char StateOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? ' ' : text[close + 2];
}

bool StaysStopped(pid_t pid) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return StateOf(pid) == 'T';
}

// Where no shell with job control started menu (here it leads a session
// of its own, as in a login), nothing could continue a program the
// keyboard stopped: menu continues it at once.  A SIGSTOP from outside is
// left to whoever sent it.
TEST_F(MenuProgram, AStopByTheKeyboardIsUndoneWhereNoShellCanContinue) {
    PrepareBatch(1, {"@ECHO OFF", "MENU"});
    std::ofstream(root_ / "hold.2").close();
    const pid_t pid = Start({});
    const pid_t korvel = MarkedPid(root_ / "holding");
    ASSERT_GT(korvel, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // its exec done
    for (const int stop : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        kill(korvel, stop);
        EXPECT_FALSE(StaysStopped(korvel)) << stop;
    }
    kill(korvel, SIGSTOP);
    EXPECT_TRUE(StaysStopped(korvel));
    kill(pid, SIGTERM);
    EXPECT_EQ(Finish(pid).status, 128 + SIGTERM);
    EXPECT_TRUE(EndsWithin(korvel));
}

// Without a terminal no key can come: the count runs from the
// selection's start.  The selection's program gets SIGHUP and menu ends
// with the idle status; without --syslog korvel records no letter.
TEST_F(MenuProgram, ASelectionLeftWithoutKeysEndsTheSession) {
    PrepareBatch(1, {"@ECHO OFF", "echo $$ > line.pid; exec sleep 600", "MENU"});
    const pid_t pid = Start({"--selection-idle-logout=1"});
    const pid_t line = MarkedPid(root_ / "start" / "line.pid");
    const Ending ending = Finish(pid);
    EXPECT_EQ(ending.status, 3);
    EXPECT_EQ(ending.err, "menu: idle logout: no key for 1 seconds while a selection ran\n");
    EXPECT_TRUE(EndsWithin(line));
    EXPECT_EQ(Calls().size(), 1u);
    EXPECT_TRUE(TmpIsEmpty());
}

// --contained and each --allow-exec rule the selection's lines, and korvel
// gets none of them: a program a line names may start what --allow-exec
// allows, and nothing else.
TEST_F(MenuProgram, ContainmentRulesTheSelection) {
    if (LandlockAbiVersion() == 0) GTEST_SKIP() << "this kernel offers no Landlock";
    // The execution guard, beside bin/ as it is installed.
    fs::create_directory_symlink(fs::path(KORVEL_MENU_PROGRAM).parent_path().parent_path() / "lib", root_ / "lib");
    struct Case {
        std::vector<std::string> options;
        bool idRuns;
    };
    const Case cases[] = {{{"--contained"}, false}, {{"--allow-exec", "/usr/bin/id", "--contained"}, true}};
    for (const Case& c : cases) {
        for (const char* name : {"calls.log", "folders.log", "start/id.txt"}) fs::remove(root_ / name);
        PrepareBatch(1, {"@ECHO OFF", "env id -u > id.txt"});
        std::vector<std::string> arguments = c.options;
        arguments.push_back("A.KAV");
        const Ending ending = Run(arguments);
        EXPECT_EQ(ending.status, 0) << ending.err;
        EXPECT_EQ(Slurp(root_ / "start" / "id.txt"), c.idRuns ? std::to_string(getuid()) + "\n" : "") << ending.err;
        EXPECT_EQ(ending.err.find("Permission denied") != std::string::npos, !c.idRuns) << ending.err;
        const std::vector<std::string> folders = Folders();
        ASSERT_EQ(folders.size(), 1u);
        const std::string folder = folders[0].substr(0, folders[0].find(' '));
        EXPECT_EQ(Calls(), std::vector<std::string>{"--batch-dir|" + folder + "|A.KAV|"});
        EXPECT_TRUE(TmpIsEmpty());
    }
}

}  // namespace
}  // namespace korvel
