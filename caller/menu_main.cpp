// menu: starts the KORVEL menu and carries out what is chosen in it, as the
// batch file that starts a menu shell would.  korvel writes the chosen
// selection's commands into TEMP.BAT and ends with status 0; korvel-batch
// then carries them out, and when they reach a line "MENU args" the menu
// starts again with those arguments, in the directory the commands changed
// to.  Any other end of korvel (Stop, a malformed menu file, a wrong name,
// an idle logout) ends menu with korvel's status, and no TEMP.BAT is run.
// Commands that do not come back to the menu end menu with 0.
//
// TEMP.BAT goes into a folder of the user's own, made fresh (mode 0700)
// for this run and removed on every way out, so that a shared or
// read-only menu folder works and two users never share a TEMP.BAT.  The
// commands still run in the menu's directory.
//
// Each program runs in a process group of its own, the terminal's
// foreground group while it runs (see menu_children.h); the menu comes
// back only once every process of a selection has ended, and the terminal
// has its modes again before korvel starts.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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
    std::string korvel, batch;  // the programs' paths
    std::string folder;         // the private folder
    int report = -1;            // the companion's report, a file in memory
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
    ProgramStart start{{session.korvel}, -1};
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

struct SelectionRun {
    int status = 0;
    char letter = 0;
};

// The selection's commands through korvel-batch, and whatever they left
// running ended: the companion's status, or the end of menu for an
// ending signal or an idle logout.
SelectionRun RunSelection(const Session& session) {
    SelectionRun run{0, SelectionLetter(session)};
    if (ftruncate(session.report, 0) != 0 || lseek(session.report, 0, SEEK_SET) != 0) {
        Say(std::string("the companion's report: ") + std::strerror(errno));
        std::exit(EndSession(session, {SessionEndReason::MenuEnded, kExitFailed, run.letter, {}}));
    }
    ProgramStart start{{session.batch, "--batch-dir=" + session.folder, "--report-fd=3"}, session.report};
    start.argv.insert(start.argv.end(), session.options.batchOptions.begin(), session.options.batchOptions.end());
    const Clock::time_point began = Clock::now();
    const Program batch = StartProgram(start, session.watch, session.hold);
    if (batch.pid < 0) {
        const int error = errno;
        TakeTerminalBack(session.hold);
        Say(session.batch + ": " + std::strerror(error));
        std::exit(EndSession(session, {SessionEndReason::MenuEnded, kExitCannotRun, run.letter, {}}));
    }
    const Waited waited =
        WaitForProgram(batch, session.watch, session.hold, {session.options.selectionIdleSeconds, WallClock::now()});
    const bool ended = waited.how == WaitOutcome::Ended;
    const int toGroup = waited.how == WaitOutcome::Signal ? waited.signal : SIGHUP;
    const GroupEnd group = EndGroup(batch, ended, toGroup, session.watch);
    TakeTerminalBack(session.hold);
    run.status = ended ? waited.status : group.status >= 0 ? group.status : 128 + toGroup;
    const long seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - began).count();
    Log(session, SelectionEndLine(session.user, run.letter, run.status, seconds));
    if (waited.how == WaitOutcome::Signal) EndOnSignal(session, waited.signal, run.letter);
    if (waited.how == WaitOutcome::Idle) {
        const long idle = session.options.selectionIdleSeconds;
        // korvel records the letter only for the log.
        const std::string which = run.letter ? std::string("selection ") + run.letter : std::string("a selection");
        Say("idle logout: no key for " + std::to_string(idle) + " seconds while " + which + " ran");
        Log(session, SelectionIdleLine(session.user, run.letter, idle));
        std::exit(EndSession(session, {SessionEndReason::SelectionIdleLogout, kExitIdleLogout, run.letter, {}}));
    }
    if (group.signal != 0) EndOnSignal(session, group.signal, run.letter);
    return run;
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
        const std::optional<std::string> text = ReportText(session);
        const std::optional<BatchOutcome> outcome = text ? ReadBatchReport(*text) : std::nullopt;
        if (!outcome) {
            Say("the companion's report could not be read");
            return EndSession(session, failed);
        }
        if (!outcome->directory.empty() && chdir(outcome->directory.c_str()) != 0) {
            Say(outcome->directory + ": " + std::strerror(errno));
            return EndSession(session, failed);
        }
        if (!outcome->again) return EndSession(session, {SessionEndReason::Selection, kExitDone, run.letter, {}});
        words = outcome->menuArguments;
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
    const std::string self = OwnProgramPath();
    for (auto [name, path] : {std::pair{"korvel", &session.korvel}, std::pair{"korvel-batch", &session.batch}}) {
        const std::optional<std::string> found = FindCompanion(name, self);
        if (!found) {
            Say(std::string(name) + " not found");
            return kExitNotFound;
        }
        *path = *found;
    }
    // Blocked before the folder is made, so that no signal can come
    // between its making and the record of it.
    session.watch = BlockServedSignals();
    session.folder = FolderIn(std::getenv("TMPDIR"));
    if (session.folder.empty()) {
        Say(std::string("cannot make a private folder: ") + std::strerror(errno));
        return kExitFailed;
    }
    // Above the descriptors the companion is given (its report goes to 3).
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
