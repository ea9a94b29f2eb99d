#include "caller/exec_containment.h"

#include <elf.h>
#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace korvel {

namespace {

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
        text.resize(std::strlen(text.c_str()));
        return text;
    }
    return std::nullopt;
}

std::string Reason(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Allows executing the file or the files beneath the folder at path; a
// path that cannot be opened allows nothing.
std::string AddExecRule(int ruleSet, const std::string& path) {
    landlock_path_beneath_attr rule{};
    rule.parent_fd = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (rule.parent_fd < 0) return "";
    rule.allowed_access = LANDLOCK_ACCESS_FS_EXECUTE;
    const long added = syscall(SYS_landlock_add_rule, ruleSet, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    const std::string error = added == 0 ? "" : Reason(path.c_str());
    close(rule.parent_fd);
    return error;
}

}  // namespace

int LandlockAbiVersion() {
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

ExecRuleSet MakeExecRuleSet(const std::vector<std::string>& paths) {
    landlock_ruleset_attr attributes{};
    attributes.handled_access_fs = LANDLOCK_ACCESS_FS_EXECUTE;
    ExecRuleSet rules;
    rules.fd = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0));
    if (rules.fd < 0) {
        rules.error = Reason("Landlock rule set");
        return rules;
    }
    std::set<std::string> allowed(paths.begin(), paths.end());
    for (const std::string& path : paths)
        if (const std::optional<std::string> loader = ElfInterpreter(path)) allowed.insert(*loader);
    for (const std::string& path : allowed) {
        rules.error = AddExecRule(rules.fd, path);
        if (!rules.error.empty()) {
            close(rules.fd);
            rules.fd = -1;
            break;
        }
    }
    return rules;
}

std::string EnterExecRuleSet(ExecRuleSet rules) {
    std::string error;
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) error = Reason("no-new-privileges");
    else if (syscall(SYS_landlock_restrict_self, rules.fd, 0) != 0) error = Reason("Landlock");
    close(rules.fd);
    return error;
}

}  // namespace korvel
