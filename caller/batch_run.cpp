#include "caller/batch_run.h"

#include <fcntl.h>
#include <langinfo.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "caller/batch_line.h"
#include "caller/batch_pause.h"
#include "caller/batch_report.h"
#include "caller/batch_text.h"
#include "caller/contained_run.h"
#include "caller/exec_containment.h"
#include "caller/shell_word.h"
#include "caller/terminal_clear.h"
#include "platform/batch_file_name.h"
#include "platform/descriptor_write.h"
#include "platform/dos_path.h"
#include "platform/line_reader.h"
#include "platform/posix_drive.h"
#include "platform/text_encoding.h"
#include "platform/working_directory.h"

namespace korvel {

namespace {

constexpr const char* kDriveRoot = "/";  // C:\ is the file system's root, as for the menu program
constexpr const char* kUsage =
    "Usage: korvel-batch [--batch-dir=DIR] [--report-fd=N] [--contained [--allow-exec=PATH]...]\n"
    "Carries out the TEMP.BAT that korvel wrote; its lines run in the current folder.\n"
    "  --batch-dir=DIR  read TEMP.BAT from the folder DIR instead of the current folder\n"
    "  --report-fd=N    write the folder the lines ended in and a MENU line's\n"
    "                   arguments to the open descriptor N, as shell text\n"
    "  --contained      the lines' programs can start no program but those the\n"
    "                   lines name (needs the kernel's Landlock)\n"
    "  --allow-exec=PATH  under --contained, also allow the program PATH, or\n"
    "                   every program beneath the folder PATH (repeatable;\n"
    "                   without --contained every program may start anyway)\n"
    "  --help           show this text\n"
    "  --version        show the version\n";
constexpr std::string_view kInvalidDrive = "Invalid drive";
constexpr std::string_view kInvalidDirectory = "Invalid directory";
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct BatchRun {
    PosixDrive drive{kDriveRoot};  // the menu program's drive: paths are found as it finds them
    DosLocation where;
    std::string hostDirectory;
    bool echo = true;         // DOS starts a batch file with echo on
    bool utf8 = false;        // the terminal takes UTF-8
    bool textIsUtf8 = false;  // the batch file is UTF-8 text, shown as it stands
    bool skipToMenu = false;  // a CD failed: the lines up to the next MENU line are not run
    std::optional<ContainedSelection> containment;  // under --contained
    std::optional<std::string> menuArguments;
    LineHost host;
};

void Show(const BatchRun& run, std::string_view cp437) {
    const std::string text = run.utf8 && !run.textIsUtf8 ? Utf8FromCp437(cp437) : std::string(cp437);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void ShowLine(const BatchRun& run, std::string_view cp437) {
    Show(run, std::string(cp437) + "\n");
}

std::string Prompt(const BatchRun& run) {
    return DosDirectoryText(run.where.currentDrive, run.where.currentDirectory) + ">";
}

// Says why a CD failed and skips to the next MENU line.
void FailChangeDirectory(BatchRun& run, std::string_view why) {
    ShowLine(run, why);
    run.skipToMenu = true;
}

// CD alone, or with only a drive, shows that drive's directory; with a path
// it makes that directory current.
void ChangeDirectory(BatchRun& run, const std::string& argument) {
    const std::optional<std::string> path = ExpandShellWord(argument, SystemLookups());
    if (!path || (path->empty() && !argument.empty())) return FailChangeDirectory(run, kInvalidDirectory);
    const ResolvedPath target = run.drive.resolve(run.where, *path);
    if (target.error) return FailChangeDirectory(run, kInvalidDrive);
    if (path->empty() || (path->size() == 2 && (*path)[1] == ':')) {
        ShowLine(run, DosDirectoryText(target.drive, target.dosPath));
        return;
    }
    if (run.drive.kindOf(target.hostPath) != EntryKind::Folder || chdir(target.hostPath.c_str()) != 0)
        return FailChangeDirectory(run, kInvalidDirectory);
    run.where.currentDirectory = target.dosPath;
    run.hostDirectory = target.hostPath;
}

// Ctrl+C and Ctrl+\ are for the program a line starts, never for the
// companion, which ignores them throughout so that the lines after that
// program still run.
constexpr std::array kKeyboardSignals = {SIGINT, SIGQUIT};

void IgnoreKeyboardSignals() {
    for (int signal : kKeyboardSignals) std::signal(signal, SIG_IGN);
}

void RunShellCommand(const BatchRun& run, const std::string& command) {
    std::fflush(stdout);
    if (const int error = run.host.runProgram({"/bin/sh", "-c", command}); error != 0)
        std::fprintf(stderr, "korvel-batch: /bin/sh: %s\n", std::strerror(error));
}

void RunCommand(const BatchRun& run, const std::string& command) {
    if (run.containment) RunContainedLine(ReadContainedLine(command));
    else RunShellCommand(run, command);
}

// Carries out one line; false when it passes control to the menu.
bool CarryOut(BatchRun& run, const BatchLine& line) {
    switch (line.command) {
        case BatchCommand::Nothing:
        case BatchCommand::Remark: break;
        case BatchCommand::EchoState: ShowLine(run, run.echo ? "ECHO is on" : "ECHO is off"); break;
        case BatchCommand::EchoOn: run.echo = true; break;
        case BatchCommand::EchoOff: run.echo = false; break;
        case BatchCommand::EchoText: ShowLine(run, line.argument); break;
        case BatchCommand::ClearScreen: ClearTerminalScreen(STDOUT_FILENO); break;
        case BatchCommand::Pause: run.host.pause(); break;
        case BatchCommand::DriveChange:
            if (line.argument[0] != run.where.currentDrive) ShowLine(run, kInvalidDrive);
            break;
        case BatchCommand::ChangeDirectory: ChangeDirectory(run, line.argument); break;
        case BatchCommand::StartMenu: run.menuArguments = line.argument; return false;
        case BatchCommand::ShellCommand: RunCommand(run, line.argument); break;
    }
    return true;
}

// Carries out one line of the batch file; false once the lines are done
// (a MENU line passed control back).
bool CarryOutBatchLine(BatchRun& run, std::string_view text) {
    const BatchLine line = ClassifyBatchLine(text);
    if (run.skipToMenu && line.command != BatchCommand::StartMenu) return true;
    if (run.echo && line.shown && line.command != BatchCommand::Nothing)
        Show(run, "\n" + Prompt(run) + line.text + "\n");
    return CarryOut(run, line);
}

// Under --contained, once the lines are read and before any runs: a line
// that cannot run contained is told, and of the lines only MENU is carried
// out, unseen, so that the menu comes back; else korvel-batch enters the rule set.
// False, with a message, when the rule set cannot be entered: then no line
// may run.
bool Contain(BatchRun& run) {
    ContainedSelection& selection = *run.containment;
    if (!selection.refusal.empty()) {
        std::fprintf(stderr, "korvel-batch: %s\n", selection.refusal.c_str());
        run.host.pause();
        run.skipToMenu = true;
        run.echo = false;
        return true;
    }
    SetContainedEnvironment(selection);
    const std::string error = EnterContainment(selection);
    if (error.empty()) return true;
    std::fprintf(stderr, "korvel-batch: the selection cannot run contained: %s\n", error.c_str());
    return false;
}

// The first reading of the batch file: whether its text is UTF-8
// throughout, and under --contained what its lines need.
BatchTextRead ScanBatchLines(BatchRun& run, const ByteSource& source) {
    long number = 0;
    return ReadBatchLines(source, [&run, &number](std::string_view text) {
        ++number;
        if (run.containment) NoteContainedLine(*run.containment, number, ClassifyBatchLine(text));
        return true;
    });
}

// Carries out the batch file at hostPath, which must be a regular file; it
// is read twice, line by line, so that memory stays bounded whatever it
// holds: first to learn whether its text is UTF-8 throughout (and what a
// contained run needs), then to carry its lines out.  False, with a
// message, when it cannot be read or cannot run contained.
bool CarryOutBatchFile(BatchRun& run, const std::string& hostPath) {
    DriveFile file;
    if (run.drive.openRead(hostPath, file) != 0) {
        std::fprintf(stderr, "korvel-batch: %s: %s\n", hostPath.c_str(), file.failure.c_str());
        return false;
    }
    const ByteSource source = ReadingFrom(run.drive, file);
    const BatchTextRead scan = ScanBatchLines(run, source);
    BatchTextRead carried{ReadStatus::Failed};
    if (scan.status == ReadStatus::End && run.containment && !Contain(run)) {
        run.drive.close(file);
        return false;
    }
    if (scan.status == ReadStatus::End && run.drive.rewind(file) == 0) {
        run.textIsUtf8 = scan.utf8;
        carried = ReadBatchLines(source, [&run](std::string_view line) { return CarryOutBatchLine(run, line); });
    }
    const std::string failure = file.failure;
    run.drive.close(file);
    if (carried.status == ReadStatus::End) return true;
    std::fprintf(stderr, "korvel-batch: %s: %s\n", hostPath.c_str(), failure.c_str());
    return false;
}

// What the command line asks for.
struct Options {
    bool help = false;
    bool version = false;
    BatchRunOptions run;
    int reportFd = -1;      // none
    std::string error;      // why the command line is wrong, "" when it is right
};

// The descriptor of --report-fd=N, kept from the commands the batch file
// runs; nullopt when N is not an open descriptor.
std::optional<int> ReportDescriptor(const std::string& text) {
    char* end = nullptr;
    const long fd = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || fd < 0 || fd > 1024) return std::nullopt;
    const int flags = fcntl(static_cast<int>(fd), F_GETFD);
    if (flags < 0 || fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC) < 0) return std::nullopt;
    return static_cast<int>(fd);
}

// Takes one option, "--name", "--name=VALUE" or "--name VALUE"; i moves past
// what it used.
void ReadOption(Options& options, const std::vector<std::string>& words, std::size_t& i) {
    const std::string& argument = words[i];
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const bool takesValue = name == "--batch-dir" || name == "--report-fd" || name == "--allow-exec";
    if (!takesValue) {
        if (argument == "--help") options.help = true;
        else if (argument == "--version") options.version = true;
        else if (argument == "--contained") options.run.contained = true;
        else options.error = (argument.starts_with('-') ? "unknown option " : "unexpected argument ") + argument;
        return;
    }
    // "--name VALUE" takes no option as its value ("--batch-dir --report-fd=3").
    if (equals == std::string::npos && (i + 1 == words.size() || words[i + 1].starts_with("--"))) {
        options.error = name + " needs a value";
        return;
    }
    const std::string value = equals == std::string::npos ? words[++i] : argument.substr(equals + 1);
    if (name == "--batch-dir") {
        options.run.batchDirectory = value;
    } else if (name == "--allow-exec") {
        options.run.allowExec.push_back(value);
    } else if (const std::optional<int> fd = ReportDescriptor(value)) {
        options.reportFd = *fd;
    } else {
        options.error = "--report-fd needs an open descriptor, not " + value;
    }
}

Options ReadOptions(const std::vector<std::string>& words) {
    Options options;
    for (std::size_t i = 0; i < words.size() && options.error.empty(); ++i) ReadOption(options, words, i);
    return options;
}

// Where TEMP.BAT is read: in the --batch-dir folder, or in the current
// directory, its name matched without regard to case as DOS matches names.
std::string BatchFilePath(BatchRun& run, const BatchRunOptions& options) {
    DosLocation where = run.where;
    if (options.batchDirectory) {
        char* folder = realpath(options.batchDirectory->c_str(), nullptr);
        if (!folder) return *options.batchDirectory + "/" + kBatchFileName;
        where.currentDirectory = DosDirectoryOf(kDriveRoot, folder);
        std::free(folder);
    }
    return run.drive.resolve(where, kBatchFileName).hostPath;
}

bool TerminalTakesUtf8() {
    std::setlocale(LC_CTYPE, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// korvel-batch's own way to run a line's program: started with the
// keyboard's signals back at their default meaning, and waited for.
int SpawnAndWait(const std::vector<std::string>& words) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : kKeyboardSignals) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) return error;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return 0;
}

LineHost OwnLineHost() {
    return {SpawnAndWait, [] { PauseForKey(STDIN_FILENO); }};
}

}  // namespace

BatchResult CarryOutBatch(const BatchRunOptions& options, const LineHost& host) {
    BatchRun run;
    run.host = host;
    if (options.contained) run.containment = ContainedSelection{options.allowExec, {}, {}, false};
    run.utf8 = TerminalTakesUtf8();
    const std::optional<std::string> start = HostWorkingDirectory();
    if (!start) {
        std::perror("korvel-batch: current directory");
        return {};
    }
    run.hostDirectory = *start;
    run.where.currentDirectory = DosDirectoryOf(kDriveRoot, *start);
    if (!CarryOutBatchFile(run, BatchFilePath(run, options))) return {};
    return {true, run.hostDirectory, run.menuArguments};
}

int RunBatchProgram(const std::vector<std::string>& words) {
    const Options options = ReadOptions(words);
    if (!options.error.empty()) {
        std::fprintf(stderr, "korvel-batch: %s\n%s", options.error.c_str(), kUsage);
        return kExitUsage;
    }
    if (options.help || options.version) {
        std::fputs(options.help ? kUsage : "korvel-batch " KORVEL_VERSION "\n", stdout);
        return kExitDone;
    }
    if (options.run.contained && LandlockAbiVersion() == 0) {
        std::fputs("korvel-batch: this kernel offers no Landlock, so the selection cannot run contained\n", stderr);
        return kExitFailed;
    }
    IgnoreKeyboardSignals();
    const BatchResult result = CarryOutBatch(options.run, OwnLineHost());
    if (!result.carriedOut) return kExitFailed;
    if (options.reportFd >= 0 && !WriteAll(options.reportFd, BatchReport(result.directory, result.menuArguments))) {
        std::perror("korvel-batch: report");
        return kExitFailed;
    }
    return kExitDone;
}

}  // namespace korvel
