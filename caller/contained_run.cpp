#include "caller/contained_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "caller/exec_containment.h"
#include "caller/exec_rule_calls.h"

namespace korvel {

namespace {

constexpr int kStatusNotFound = 127;
constexpr int kStatusNotStarted = 126;
constexpr int kStatusFailed = 1;
constexpr int kSignalStatusBase = 128;
constexpr const char* kStartsNothing = "/bin/false";
constexpr mode_t kNewFileMode = 0666;

std::string SearchPath() {
    const char* path = std::getenv("PATH");
    return path ? path : kDefaultProgramPath;
}

std::optional<std::string> ProgramOf(const LineCommand& command) {
    const std::vector<std::string> name = ExpandLineWord(command.words.front(), SystemLookups());
    return FindProgram(name.front(), SearchPath());
}

// A file, told by its device and inode, so that a link and its target are one.
using FileId = std::pair<dev_t, ino_t>;

std::optional<FileId> IdOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

// Whether the program that text's first word names is one the selection
// may start: a named program, or one at or beneath an --allow-exec path.
bool IsAllowed(const ContainedSelection& selection, const std::string& text) {
    const std::string word = text.substr(0, text.find_first_of(" \t"));
    const std::optional<std::string> program = FindProgram(word, SearchPath());
    if (!program) return false;
    char* real = realpath(program->c_str(), nullptr);
    if (!real) return false;
    const std::string file = real;
    std::free(real);
    const std::optional<FileId> id = IdOf(file);
    if (!id) return false;
    for (const std::string& allowed : selection.programs)
        if (IdOf(allowed) == id) return true;
    for (const std::string& allowed : selection.allowExec) {
        char* path = realpath(allowed.c_str(), nullptr);
        if (!path) continue;
        const std::string folder = path;
        std::free(path);
        if (file == folder || file.rfind(folder + "/", 0) == 0) return true;
    }
    return false;
}

// What an environment variable that names a program becomes: its value
// where that is allowed, else the first allowed fallback, else a program
// that is not allowed either, so that nothing starts.
struct ProgramVariable {
    const char* name;
    const char* fallback;  // nullptr: none
};
constexpr std::array<ProgramVariable, 4> kProgramVariables = {{
    {"SHELL", nullptr},
    {"VISUAL", nullptr},
    {"EDITOR", nullptr},
    {"PAGER", "less"},
}};

void Report(const std::string& what, const char* reason) {
    std::fprintf(stderr, "korvel-batch: %s: %s\n", what.c_str(), reason);
}

// The words of a command with their expansions, as the program gets them.
std::vector<std::string> Arguments(const LineCommand& command) {
    std::vector<std::string> arguments;
    for (const LineWord& word : command.words)
        for (std::string& value : ExpandLineWord(word, SystemLookups())) arguments.push_back(std::move(value));
    return arguments;
}

// Makes the command's redirections in the child; false, with a message,
// when one cannot be made.
bool Redirect(const LineCommand& command) {
    for (const Redirection& redirection : command.redirections) {
        if (redirection.kind == RedirectionKind::Duplicate) {
            if (dup2(redirection.sourceFd, redirection.fd) < 0) {
                Report(std::to_string(redirection.sourceFd), std::strerror(errno));
                return false;
            }
            continue;
        }
        const std::vector<std::string> targets = ExpandLineWord(redirection.target, SystemLookups());
        if (targets.size() != 1) {
            Report(redirection.target.text, "ambiguous redirect");
            return false;
        }
        int flags = O_RDONLY;
        if (redirection.kind == RedirectionKind::Write) flags = O_WRONLY | O_CREAT | O_TRUNC;
        if (redirection.kind == RedirectionKind::Append) flags = O_WRONLY | O_CREAT | O_APPEND;
        const int fd = open(targets.front().c_str(), flags, kNewFileMode);
        if (fd < 0 || (fd != redirection.fd && dup2(fd, redirection.fd) < 0)) {
            Report(targets.front(), std::strerror(errno));
            return false;
        }
        if (fd != redirection.fd) close(fd);
    }
    return true;
}

// The paths of the execution guard's variable.
std::vector<std::string> GuardedPaths() {
    std::vector<std::string> paths;
    const char* list = std::getenv(kExecGuardVariable);
    for (std::string_view rest = list ? list : ""; !rest.empty();) {
        const std::size_t end = std::min(rest.find(':'), rest.size());
        if (end > 0) paths.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return paths;
}

// Before the program starts: what it may execute itself.  A dynamically
// linked program loads the execution guard, which must be of its kind (a
// guard the loader cannot load would be passed over); a static program,
// which loads nothing, is narrowed here to itself and the allow-exec paths.
std::string NarrowForProgram(const std::string& program) {
    if (const std::optional<std::string> loader = ElfInterpreter(program))
        return *loader == ElfInterpreter("/proc/self/exe") ? "" : "a program of another kind cannot run contained";
    std::vector<std::string> paths = GuardedPaths();
    paths.push_back(program);
    ExecRuleSet rules = MakeExecRuleSet(paths);
    if (rules.fd < 0) return rules.error;
    return EnterExecRuleSet(rules);
}

// In the child: its pipe ends, redirections, environment and signals, then
// the program; never returns.
[[noreturn]] void StartProgram(const LineCommand& command, int input, int output) {
    if (input >= 0) dup2(input, STDIN_FILENO);
    if (output >= 0) dup2(output, STDOUT_FILENO);
    if (!Redirect(command)) _exit(kStatusFailed);
    for (const LineWord& assignment : command.assignments)
        putenv(strdup(ExpandLineWord(assignment, SystemLookups()).front().c_str()));
    // Ctrl+C and Ctrl+\ are the program's, though korvel-batch ignores them.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGQUIT, SIG_DFL);
    const std::vector<std::string> arguments = Arguments(command);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const std::optional<std::string> program = FindProgram(arguments.front(), SearchPath());
    if (!program) {
        Report(arguments.front(), "not found");
        _exit(kStatusNotFound);
    }
    if (const std::string error = NarrowForProgram(*program); !error.empty()) {
        Report(arguments.front(), error.c_str());
        _exit(kStatusNotStarted);
    }
    execv(program->c_str(), argv.data());
    Report(arguments.front(), std::strerror(errno));
    _exit(kStatusNotStarted);
}

int StatusOf(int waitStatus) {
    if (WIFSIGNALED(waitStatus)) return kSignalStatusBase + WTERMSIG(waitStatus);
    return WEXITSTATUS(waitStatus);
}

// Starts the pipeline's programs, each reading what the one before it
// writes, and waits for them all; the status is the last one's.
int RunPipeline(const LinePipeline& pipeline) {
    std::fflush(stdout);
    std::vector<pid_t> started;
    int input = -1;
    for (std::size_t i = 0; i < pipeline.commands.size(); ++i) {
        std::array<int, 2> ends = {-1, -1};
        const bool last = i + 1 == pipeline.commands.size();
        if (!last && pipe2(ends.data(), O_CLOEXEC) != 0) {
            Report("pipe", std::strerror(errno));
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) StartProgram(pipeline.commands[i], input, ends[1]);
        if (pid < 0) Report("fork", std::strerror(errno));
        else started.push_back(pid);
        if (input >= 0) close(input);
        if (ends[1] >= 0) close(ends[1]);
        input = ends[0];
        if (pid < 0) break;
    }
    if (input >= 0) close(input);
    int status = kStatusFailed;
    for (const pid_t pid : started) {
        int waitStatus = 0;
        while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
        }
        status = StatusOf(waitStatus);
    }
    return started.size() == pipeline.commands.size() ? status : kStatusFailed;
}

}  // namespace

void NoteContainedLine(ContainedSelection& selection, long number, const BatchLine& line) {
    if (line.command == BatchCommand::StartMenu) selection.menuReached = true;
    if (selection.menuReached || line.command != BatchCommand::ShellCommand) return;
    const ContainedLine read = ReadContainedLine(line.argument);
    if (!read.refusal.empty()) {
        if (selection.refusal.empty())
            selection.refusal = "line " + std::to_string(number) + " cannot run contained (" + read.refusal + "): " +
                                line.text;
        return;
    }
    for (const LinePipeline& pipeline : read.pipelines)
        for (const LineCommand& command : pipeline.commands)
            if (const std::optional<std::string> program = ProgramOf(command)) selection.programs.push_back(*program);
}

void SetContainedEnvironment(const ContainedSelection& selection) {
    setenv("LESSSECURE", "1", 1);
    for (const ProgramVariable& variable : kProgramVariables) {
        const char* value = std::getenv(variable.name);
        if (value && IsAllowed(selection, value)) continue;
        const bool fallback = variable.fallback && IsAllowed(selection, variable.fallback);
        setenv(variable.name, fallback ? variable.fallback : kStartsNothing, 1);
    }
}

// Every dynamically linked program started from here loads the execution
// guard, which narrows what it may execute to the allow-exec paths once the
// loader has mapped it.
std::string ArmExecGuard(const ContainedSelection& selection) {
    const std::optional<std::string> guard = ExecGuardLibrary();
    if (!guard) return "the execution guard lib/korvel/exec-guard.so is not beside korvel-batch";
    std::string allowed;
    for (const std::string& path : WithLoaders(selection.allowExec)) allowed += (allowed.empty() ? "" : ":") + path;
    setenv("LD_PRELOAD", guard->c_str(), 1);
    setenv(kExecGuardVariable, allowed.c_str(), 1);
    return "";
}

std::string EnterContainment(const ContainedSelection& selection) {
    if (std::string error = ArmExecGuard(selection); !error.empty()) return error;
    std::vector<std::string> paths = selection.programs;
    paths.insert(paths.end(), selection.allowExec.begin(), selection.allowExec.end());
    ExecRuleSet rules = MakeExecRuleSet(paths);
    if (rules.fd < 0) return rules.error;
    return EnterExecRuleSet(rules);
}

void RunContainedLine(const ContainedLine& line) {
    int status = 0;
    for (const LinePipeline& pipeline : line.pipelines) {
        if (pipeline.joint == Joint::And && status != 0) continue;
        if (pipeline.joint == Joint::Or && status == 0) continue;
        status = RunPipeline(pipeline);
    }
}

}  // namespace korvel
