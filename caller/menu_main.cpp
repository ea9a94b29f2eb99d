// menu: starts the KORVEL menu and carries out what is chosen in it, as the
// batch file that starts a menu shell would.  korvel writes the chosen
// selection's commands into TEMP.BAT and ends with status 0; menu then
// carries them out as korvel-batch does, with korvel-batch's code in its
// own process, so that no program starts on the way back to the menu but
// the selection's own; when they reach a line "MENU args" the menu starts
// again with those arguments, in the directory the commands changed to.
// Any other end of korvel (Stop, a malformed menu file, a wrong name, an
// idle logout) ends menu with korvel's status, and no TEMP.BAT is run.
// Commands that do not come back to the menu end menu with 0.
//
// TEMP.BAT goes into a folder of the user's own, made fresh (mode 0700)
// for this run and removed on every way out, so that a shared or
// read-only menu folder works and two users never share a TEMP.BAT.  The
// commands still run in the menu's directory.
//
// korvel and each selection run in a process group of their own, the
// terminal's foreground group while they run (see menu_children.h); the
// menu comes back only once every process of a selection has ended, and
// the terminal has its modes again before korvel starts.  A PAUSE, and a
// contained selection whole, run in a child process of menu's, which takes
// signals as korvel-batch takes them and may enter a rule set.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "caller/batch_pause.h"
#include "caller/batch_report.h"
#include "caller/batch_run.h"
#include "caller/menu_audit.h"
#include "caller/menu_children.h"
#include "caller/menu_companions.h"
#include "caller/menu_options.h"
#include "caller/menu_report.h"
#include "caller/menu_signals.h"
#include "caller/menu_terminal.h"
#include "platform/audit_record.h"
#include "platform/batch_file_name.h"
#include "platform/terminal_syslog.h"
#include "platform/user_name.h"

namespace korvel {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitIdleLogout = 3;
constexpr int kExitCannotRun = 126;
constexpr int kExitNotFound = 127;
constexpr int kHangupStatus = 128 + SIGHUP;
constexpr const char* kFolderTemplate = "korvel.XXXXXXXXXX";

struct Session {
    MenuOptions options;
    std::string korvel;         // the program's path
    std::string folder;         // the private folder
    int report = -1;            // a contained run's report, a file in memory
    SignalWatch watch;
    TerminalHold hold;
    std::string user;
};

void Say(const std::string& message) { std::fprintf(stderr, "menu: %s\n", message.c_str()); }

void Log(const Session& session, const std::string& line) {
    if (session.options.syslog) SendToSyslog(LogLevel::Info, line);
}

void RemoveFolder(const Session& session) {
    std::error_code ignored;
    std::filesystem::remove_all(session.folder, ignored);
}

// The end of the session, logged in a login, the folder removed: menu's
// exit status.
int EndSession(const Session& session, SessionEnd end) {
    if (!AuditSessionId().empty()) Log(session, SessionEndLine(session.user, end));
    RemoveFolder(session);
    return end.status;
}

[[noreturn]] void EndOnSignal(const Session& session, int signal, char letter) {
    SessionEnd end{signal == SIGHUP ? SessionEndReason::Hangup : SessionEndReason::Signal, 128 + signal, letter,
                   SignalName(signal)};
    EndSession(session, end);
    EndAsSignalEnds(signal);
}

std::string FolderIn(const char* tmpdir) {
    std::string base = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    std::string pattern = base + "/" + kFolderTemplate;
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

std::string InFolder(const Session& session, const char* name) { return session.folder + "/" + name; }

// The letter korvel recorded for the selection it wrote, 0 when none.
char SelectionLetter(const Session& session) {
    std::ifstream record(InFolder(session, kSelectionRecordName), std::ios::binary);
    const int letter = record.get();
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter) : 0;
}

std::optional<std::string> ReportText(const Session& session) {
    std::string text;
    char block[4096];
    for (off_t at = 0;;) {
        const ssize_t got = pread(session.report, block, sizeof block, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return text;
        text.append(block, static_cast<std::size_t>(got));
        at += got;
    }
}

// korvel with the menu's words; its status, or the end of menu for an
// ending signal.
int RunKorvel(const Session& session, const std::vector<std::string>& words) {
    unlink(InFolder(session, kBatchFileName).c_str());
    unlink(InFolder(session, kSelectionRecordName).c_str());
    ProgramStart start{{session.korvel}};
    start.argv.insert(start.argv.end(), session.options.korvelOptions.begin(), session.options.korvelOptions.end());
    start.argv.insert(start.argv.end(), {"--batch-dir", session.folder});
    start.argv.insert(start.argv.end(), words.begin(), words.end());
    const Program korvel = StartProgram(start, session.watch, session.hold);
    if (korvel.pid < 0) {
        const int error = errno;
        TakeTerminalBack(session.hold);
        Say(session.korvel + ": " + std::strerror(error));
        return kExitCannotRun;
    }
    Waited waited = WaitForProgram(korvel, session.watch, session.hold, {});
    if (waited.how == WaitOutcome::Signal) {
        // korvel takes a file-size limit as a write error (it ignores
        // XFSZ), so that one ends it as TERM does.  It gives the terminal
        // its modes back before it ends: waiting for that leaves the
        // terminal as it was to whatever started menu.
        const int signal = waited.signal;
        kill(korvel.pid, signal == SIGXFSZ ? SIGTERM : signal);
        kill(korvel.pid, SIGCONT);
        while (WaitForProgram(korvel, session.watch, session.hold, {}).how != WaitOutcome::Ended) {
        }
        TakeTerminalBack(session.hold);
        EndOnSignal(session, signal, 0);
    }
    TakeTerminalBack(session.hold);
    return waited.status;
}

// A selection being carried out: its letter, when it began, and its
// latest program, whose process group the selection's programs share.
struct Selection {
    char letter = 0;
    Clock::time_point began = Clock::now();
    WallClock::time_point startedAt = WallClock::now();  // where the idle limit counts from
    Program latest;                                      // pid -1 before the first program
};

struct SelectionRun {
    int status = 0;
    char letter = 0;
    std::optional<BatchOutcome> outcome;  // nullopt when it could not be read
};

// The end of a wait for a selection's program: what is left of the
// selection's group ended, the terminal taken back and the end logged;
// the selection's status.  menu ends here for an ending signal or an idle
// logout, so only a wait that ended with its program returns.
int FinishSelection(const Session& session, const Selection& selection, const Waited& waited) {
    const bool ended = waited.how == WaitOutcome::Ended;
    const int toGroup = waited.how == WaitOutcome::Signal ? waited.signal : SIGHUP;
    const GroupEnd group = selection.latest.pid > 0 ? EndGroup(selection.latest, ended, toGroup, session.watch)
                                                    : GroupEnd{};
    TakeTerminalBack(session.hold);
    const int status = ended ? waited.status : group.status >= 0 ? group.status : 128 + toGroup;
    const long seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - selection.began).count();
    Log(session, SelectionEndLine(session.user, selection.letter, status, seconds));
    if (waited.how == WaitOutcome::Signal) EndOnSignal(session, waited.signal, selection.letter);
    if (waited.how == WaitOutcome::Idle) {
        const long idle = session.options.selectionIdleSeconds;
        // korvel records the letter only for the log.
        const std::string which =
            selection.letter ? std::string("selection ") + selection.letter : std::string("a selection");
        Say("idle logout: no key for " + std::to_string(idle) + " seconds while " + which + " ran");
        Log(session, SelectionIdleLine(session.user, selection.letter, idle));
        std::exit(EndSession(session, {SessionEndReason::SelectionIdleLogout, kExitIdleLogout, selection.letter, {}}));
    }
    if (group.signal != 0) EndOnSignal(session, group.signal, selection.letter);
    return status;
}

[[noreturn]] void CannotStart(const Session& session, const Selection& selection, int error) {
    TakeTerminalBack(session.hold);
    Say(std::string("cannot start the selection: ") + std::strerror(error));
    std::exit(EndSession(session, {SessionEndReason::MenuEnded, kExitCannotRun, selection.letter, {}}));
}

Waited WaitInSelection(const Session& session, const Program& program, const Selection& selection) {
    return WaitForProgram(program, session.watch, session.hold,
                          {session.options.selectionIdleSeconds, selection.startedAt});
}

// The process group a selection's next program joins: that of the ones
// before it while any of them is left, else one of its own (0).
pid_t SelectionGroup(const Selection& selection) {
    return selection.latest.pid > 0 && GroupAlive(selection.latest.group) ? selection.latest.group : 0;
}

// Runs one of a selection's programs, started by start in the group it is
// given, and waits for it; 0, or the errno of a start that failed.
int RunInSelection(const Session& session, Selection& selection, const std::function<Program(pid_t)>& start) {
    Program program = start(SelectionGroup(selection));
    // The group may have ended between the look and the start.
    if (program.pid < 0 && errno == EPERM) program = start(0);
    if (program.pid < 0) {
        const int error = errno;
        TakeTerminalBack(session.hold);
        return error;
    }
    selection.latest = program;
    const Waited waited = WaitInSelection(session, program, selection);
    if (waited.how != WaitOutcome::Ended) FinishSelection(session, selection, waited);
    TakeForegroundBack(session.hold);
    return 0;
}

// The selection's commands carried out by menu itself, each program (and
// each PAUSE, which needs signals of its own) in the selection's group.
SelectionRun CarryOutHere(const Session& session, Selection& selection) {
    const LineHost host{
        [&](const std::vector<std::string>& argv) {
            return RunInSelection(session, selection, [&](pid_t group) {
                return StartProgram({argv, group}, session.watch, session.hold);
            });
        },
        [&] {
            const auto pause = [] {
                PauseForKey(STDIN_FILENO);
                return 0;
            };
            if (const int error = RunInSelection(session, selection, [&](pid_t group) {
                    return StartChild(pause, group, session.watch, session.hold);
                }))
                CannotStart(session, selection, error);
        }};
    const BatchResult result = CarryOutBatch({session.folder, false, {}}, host);
    // A signal that came while menu carried out a line of its own ends
    // the selection as one that comes during a program's.
    const int signal = ArrivedEndingSignal(session.watch);
    const Waited end = signal != 0 ? Waited{WaitOutcome::Signal, 0, signal}
                                   : Waited{WaitOutcome::Ended, result.carriedOut ? kExitDone : kExitFailed, 0};
    const int status = FinishSelection(session, selection, end);
    std::optional<BatchOutcome> outcome = BatchOutcome{result.directory, result.menuArguments.has_value(), {}};
    if (result.menuArguments) outcome->menuArguments = MenuArguments(*result.menuArguments);
    return {status, selection.letter, outcome};
}

// The selection's commands carried out by korvel-batch's run in a child
// process, which puts itself under the selection's rule set; its report
// read back.
SelectionRun CarryOutInChild(const Session& session, Selection& selection) {
    if (ftruncate(session.report, 0) != 0 || lseek(session.report, 0, SEEK_SET) != 0) {
        Say(std::string("the companion's report: ") + std::strerror(errno));
        std::exit(EndSession(session, {SessionEndReason::MenuEnded, kExitFailed, selection.letter, {}}));
    }
    std::vector<std::string> words = {"--batch-dir=" + session.folder, "--report-fd=" + std::to_string(session.report)};
    words.insert(words.end(), session.options.batchOptions.begin(), session.options.batchOptions.end());
    const Program batch = StartChild([&words] { return RunBatchProgram(words); }, 0, session.watch, session.hold);
    if (batch.pid < 0) CannotStart(session, selection, errno);
    selection.latest = batch;
    const int status = FinishSelection(session, selection, WaitInSelection(session, batch, selection));
    const std::optional<std::string> text = status == 0 ? ReportText(session) : std::nullopt;
    return {status, selection.letter, text ? ReadBatchReport(*text) : std::nullopt};
}

// The selection korvel wrote carried out, and whatever it left running
// ended: its status, or the end of menu for an ending signal or an idle
// logout.
SelectionRun RunSelection(const Session& session) {
    Selection selection;
    selection.letter = SelectionLetter(session);
    return session.options.contained ? CarryOutInChild(session, selection) : CarryOutHere(session, selection);
}

int Run(Session& session) {
    std::vector<std::string> words = session.options.menuWords;
    while (true) {
        const int korvelStatus = RunKorvel(session, words);
        if (korvelStatus != 0) {
            const SessionEndReason reason = korvelStatus == kExitIdleLogout ? SessionEndReason::IdleLogout
                                            : korvelStatus == kHangupStatus ? SessionEndReason::Hangup
                                                                            : SessionEndReason::MenuEnded;
            return EndSession(session, {reason, korvelStatus, 0, {}});
        }
        const SelectionRun run = RunSelection(session);
        const SessionEnd failed{run.status == kHangupStatus ? SessionEndReason::Hangup : SessionEndReason::MenuEnded,
                                run.status != 0 ? run.status : kExitFailed, run.letter, {}};
        if (run.status != 0) return EndSession(session, failed);
        if (!run.outcome) {
            Say("the companion's report could not be read");
            return EndSession(session, failed);
        }
        const BatchOutcome& outcome = *run.outcome;
        if (!outcome.directory.empty() && chdir(outcome.directory.c_str()) != 0) {
            Say(outcome.directory + ": " + std::strerror(errno));
            return EndSession(session, failed);
        }
        if (!outcome.again) return EndSession(session, {SessionEndReason::Selection, kExitDone, run.letter, {}});
        words = outcome.menuArguments;
    }
}

int Main(int argc, char** argv) {
    const MenuCommandLine line = ReadMenuCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
        case MenuAction::Help: std::fputs(kMenuUsage, stdout); return kExitDone;
        case MenuAction::Version: std::fputs("menu " KORVEL_VERSION "\n", stdout); return kExitDone;
        case MenuAction::UsageError:
            Say(line.usageError);
            std::fputs(kMenuUsage, stderr);
            return kExitUsage;
        case MenuAction::Run: break;
    }
    Session session;
    session.options = line.options;
    const std::optional<std::string> korvel = FindCompanion("korvel", OwnProgramPath());
    if (!korvel) {
        Say("korvel not found");
        return kExitNotFound;
    }
    session.korvel = *korvel;
    // Blocked before the folder is made, so that no signal can come
    // between its making and the record of it.
    session.watch = BlockServedSignals();
    session.folder = FolderIn(std::getenv("TMPDIR"));
    if (session.folder.empty()) {
        Say(std::string("cannot make a private folder: ") + std::strerror(errno));
        return kExitFailed;
    }
    // Above the descriptors a selection's lines may use.
    const int report = memfd_create("korvel-batch report", MFD_CLOEXEC);
    session.report = report < 0 ? -1 : fcntl(report, F_DUPFD_CLOEXEC, 10);
    if (report >= 0) close(report);
    if (session.report < 0) {
        Say(std::string("the companion's report: ") + std::strerror(errno));
        RemoveFolder(session);
        return kExitFailed;
    }
    session.hold = HoldTerminal();
    session.user = UserName();
    AdoptOrphans();
    return Run(session);
}

}  // namespace

}  // namespace korvel

int main(int argc, char** argv) { return korvel::Main(argc, argv); }
