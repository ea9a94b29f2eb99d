/*
 * Resolves command words to program files, and builds and enters the Landlock rule sets that limit
 * what this process may execute. A rule set starts in MakeExecRuleSet, which widens its paths by
 * the loaders that ElfInterpreter reads from the files, and ends in EnterExecRuleSet, which uses
 * up the descriptor. Failures come back as text made from errno, so that text is built before any
 * cleanup call that could change errno.
 */
#include "caller/exec_containment.h"

#include <elf.h>
#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

#include "caller/exec_rule_calls.h"

namespace korvel {

namespace {

// The regular file test matters because a folder usually has its execute bit set too and would
// pass access alone.
bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool ReadAt(int fd, void* buffer, std::size_t size, off_t offset) {
    return pread(fd, buffer, size, offset) == static_cast<ssize_t>(size);
}

// The PT_INTERP segment's text of an ELF file of one class (Ehdr, Phdr).
template <typename Header, typename ProgramHeader>
std::optional<std::string> InterpreterOf(int fd) {
    Header header{};
    // The loop below steps through the table by the size of ProgramHeader, so a file that declares
    // another entry size is turned away.
    if (!ReadAt(fd, &header, sizeof header, 0) || header.e_phentsize != sizeof(ProgramHeader)) return std::nullopt;
    constexpr std::size_t kLongestPath = 4096;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ProgramHeader segment{};
        if (!ReadAt(fd, &segment, sizeof segment, static_cast<off_t>(header.e_phoff + i * sizeof segment)))
            return std::nullopt;
        if (segment.p_type != PT_INTERP) continue;
        if (segment.p_filesz == 0 || segment.p_filesz > kLongestPath) return std::nullopt;
        std::string text(segment.p_filesz, '\0');
        if (!ReadAt(fd, text.data(), text.size(), static_cast<off_t>(segment.p_offset))) return std::nullopt;
        // The segment's size counts the terminating NUL; cutting there lets the text compare equal
        // to other paths.
        text.resize(std::strlen(text.c_str()));
        return text;
    }
    return std::nullopt;
}

std::string Reason(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

int LandlockAbiVersion() {
    // With the version flag the call makes no rule set and returns a number, or -1, which becomes
    // 0 here.
    const long version = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return version > 0 ? static_cast<int>(version) : 0;
}

std::optional<std::string> FindProgram(const std::string& word, const std::string& path) {
    if (word.empty()) return std::nullopt;
    if (word.find('/') != std::string::npos) {
        if (IsExecutableFile(word)) return word;
        return std::nullopt;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string folder = path.substr(start, end - start);
        // An empty entry means the current folder, as in execvp: for "ls", the path "/bin::/opt"
        // tries "/bin/ls", "./ls", then "/opt/ls".
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + word;
        if (IsExecutableFile(candidate)) return candidate;
        if (end == path.size()) return std::nullopt;
        start = end + 1;
    }
}

std::optional<std::string> ElfInterpreter(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    unsigned char ident[EI_NIDENT] = {};
    std::optional<std::string> interpreter;
    if (ReadAt(fd, ident, sizeof ident, 0) && std::memcmp(ident, ELFMAG, SELFMAG) == 0) {
        if (ident[EI_CLASS] == ELFCLASS64) interpreter = InterpreterOf<Elf64_Ehdr, Elf64_Phdr>(fd);
        else if (ident[EI_CLASS] == ELFCLASS32) interpreter = InterpreterOf<Elf32_Ehdr, Elf32_Phdr>(fd);
    }
    close(fd);
    return interpreter;
}

std::vector<std::string> WithLoaders(const std::vector<std::string>& paths) {
    // The set drops loaders that several programs share; the result is sorted, not in the caller's
    // order.
    std::set<std::string> allowed(paths.begin(), paths.end());
    for (const std::string& path : paths)
        if (const std::optional<std::string> loader = ElfInterpreter(path)) allowed.insert(*loader);
    return {allowed.begin(), allowed.end()};
}

std::optional<std::string> ExecGuardLibrary() {
    char self[PATH_MAX];
    if (realpath("/proc/self/exe", self) == nullptr) return std::nullopt;
    const std::string program(self);
    // For /opt/bin/korvel-batch this gives /opt/bin/../lib/korvel/exec-guard.so.
    const std::string guard = program.substr(0, program.rfind('/')) + "/../lib/korvel/exec-guard.so";
    struct stat status {};
    if (stat(guard.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return guard;
}

ExecRuleSet MakeExecRuleSet(const std::vector<std::string>& paths) {
    ExecRuleSet rules;
    rules.fd = NewExecRuleSet();
    if (rules.fd < 0) {
        rules.error = Reason("Landlock rule set");
        return rules;
    }
    for (const std::string& path : WithLoaders(paths)) {
        if (AllowExecuting(rules.fd, path.c_str())) continue;
        // The reason is taken before close, which may overwrite errno. Callers test fd, so a
        // partly filled rule set is never handed out.
        rules.error = Reason(path.c_str());
        close(rules.fd);
        rules.fd = -1;
        break;
    }
    return rules;
}

// The descriptor is closed on failure as well, and the caller's copy of rules keeps the stale
// number, so it must not be used again.
std::string EnterExecRuleSet(ExecRuleSet rules) {
    const char* failed = EnterRuleSet(rules.fd);
    const std::string error = failed ? Reason(failed) : "";
    close(rules.fd);
    return error;
}

}  // namespace korvel
