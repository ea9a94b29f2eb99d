// korvel-batch: carries out the TEMP.BAT that the menu left in the current
// directory, as DOS would run that batch file, for the calling script
// `menu`.  ECHO, REM, CLS, drive changes and CD keep their DOS meanings, with
// DOS paths mapped onto the file system as the menu program maps them; a
// MENU line passes control back to the menu, so lines after it are not
// run; every other line is run by /bin/sh in the current directory, its
// exit status ignored as DOS ignores it.
//
//   korvel-batch [--report-fd=N]
//
// With --report-fd the directory the batch file ended in and the MENU line's
// arguments are written to descriptor N as shell text for the script to
// evaluate (see batch_report.h).  Exit status 0 when the batch file was
// carried out, 1 when it could not be read, 2 for a wrong command line.
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "caller/batch_line.h"
#include "caller/batch_report.h"
#include "caller/batch_text.h"
#include "platform/descriptor_write.h"
#include "platform/dos_path.h"
#include "platform/working_directory.h"
#include "screen/text_encoding.h"
#include "shell/launch.h"

namespace korvel {

namespace {

constexpr std::string_view kDriveRoot = "/";  // C:\ is the file system's root, as for the menu program
constexpr std::string_view kReportOption = "--report-fd=";
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
constexpr std::string_view kInvalidDrive = "Invalid drive";
constexpr std::string_view kInvalidDirectory = "Invalid directory";
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct BatchRun {
    DosLocation where;
    std::string hostDirectory;
    bool echo = true;  // DOS starts a batch file with echo on
    bool utf8 = false;
    std::optional<std::string> menuArguments;
};

void Show(const BatchRun& run, std::string_view cp437) {
    const std::string text = run.utf8 ? Utf8FromCp437(cp437) : std::string(cp437);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void ShowLine(const BatchRun& run, std::string_view cp437) {
    Show(run, std::string(cp437) + "\n");
}

std::string Prompt(const BatchRun& run) {
    return DosDirectoryText(run.where.currentDrive, run.where.currentDirectory) + ">";
}

bool IsDirectory(const std::string& hostPath) {
    struct stat info {};
    return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// CD alone, or with only a drive, shows that drive's directory; with a path
// it makes that directory current.
void ChangeDirectory(BatchRun& run, const std::string& argument) {
    const ResolvedPath target = ResolveDosPath(kDriveRoot, run.where, argument);
    if (target.error) {
        ShowLine(run, kInvalidDrive);
        return;
    }
    if (argument.empty() || (argument.size() == 2 && argument[1] == ':')) {
        ShowLine(run, DosDirectoryText(target.drive, target.dosPath));
        return;
    }
    if (!IsDirectory(target.hostPath) || chdir(target.hostPath.c_str()) != 0) {
        ShowLine(run, kInvalidDirectory);
        return;
    }
    run.where.currentDirectory = target.dosPath;
    run.hostDirectory = target.hostPath;
}

void RunShellCommand(const std::string& command) {
    std::fflush(stdout);
    if (std::system(command.c_str()) == -1) std::perror("korvel-batch: /bin/sh");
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
        case BatchCommand::ClearScreen: Show(run, kClearScreen); break;
        case BatchCommand::DriveChange:
            if (line.argument[0] != run.where.currentDrive) ShowLine(run, kInvalidDrive);
            break;
        case BatchCommand::ChangeDirectory: ChangeDirectory(run, line.argument); break;
        case BatchCommand::StartMenu: run.menuArguments = line.argument; return false;
        case BatchCommand::ShellCommand: RunShellCommand(line.argument); break;
    }
    return true;
}

void CarryOutBatch(BatchRun& run, std::string_view bytes) {
    for (const std::string& text : BatchFileLines(bytes)) {
        const BatchLine line = ClassifyBatchLine(text);
        if (run.echo && line.shown && line.command != BatchCommand::Nothing)
            Show(run, "\n" + Prompt(run) + line.text + "\n");
        if (!CarryOut(run, line)) return;
    }
}

// The file's bytes, or nullopt with error set to the system's error number.
std::optional<std::string> ReadWholeFile(const std::string& hostPath, int& error) {
    std::FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (!file) {
        error = errno;
        return std::nullopt;
    }
    std::string bytes;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
    error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error) return std::nullopt;
    return bytes;
}

// The descriptor named by --report-fd=N, kept from the commands the batch
// file runs; -1 when there is none, nullopt for a wrong command line.
std::optional<int> ReportDescriptor(int argc, char** argv) {
    if (argc == 1) return -1;
    const std::string_view option = argc == 2 ? argv[1] : "";
    if (option.substr(0, kReportOption.size()) != kReportOption) return std::nullopt;
    char* end = nullptr;
    const long fd = std::strtol(argv[1] + kReportOption.size(), &end, 10);
    if (end == argv[1] + kReportOption.size() || *end != '\0' || fd < 0 || fd > 1024) return std::nullopt;
    const int flags = fcntl(static_cast<int>(fd), F_GETFD);
    if (flags < 0 || fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC) < 0) return std::nullopt;
    return static_cast<int>(fd);
}

bool TerminalTakesUtf8() {
    std::setlocale(LC_CTYPE, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

int Main(int argc, char** argv) {
    const std::optional<int> reportFd = ReportDescriptor(argc, argv);
    if (!reportFd) {
        std::fprintf(stderr, "usage: korvel-batch [--report-fd=N]  (N an open descriptor)\n");
        return kExitUsage;
    }
    BatchRun run;
    run.utf8 = TerminalTakesUtf8();
    const std::optional<std::string> start = HostWorkingDirectory();
    if (!start) {
        std::perror("korvel-batch: current directory");
        return kExitFailed;
    }
    run.hostDirectory = *start;
    run.where.currentDirectory = DosDirectoryOf(kDriveRoot, *start);
    const std::string batchPath = ResolveDosPath(kDriveRoot, run.where, kBatchFileName).hostPath;
    int error = 0;
    const std::optional<std::string> bytes = ReadWholeFile(batchPath, error);
    if (!bytes) {
        std::fprintf(stderr, "korvel-batch: %s: %s\n", batchPath.c_str(), std::strerror(error));
        return kExitFailed;
    }
    CarryOutBatch(run, *bytes);
    if (*reportFd >= 0 && !WriteAll(*reportFd, BatchReport(run.hostDirectory, run.menuArguments))) {
        std::perror("korvel-batch: report");
        return kExitFailed;
    }
    return kExitDone;
}

}  // namespace

}  // namespace korvel

int main(int argc, char** argv) {
    return korvel::Main(argc, argv);
}
