// Containment of a selection's programs: the kernel's Landlock rule sets,
// through which a process gives up the right to execute any file but the
// ones it names, for itself and everything it starts.
//
// Only executing is ruled: what a contained program may read or write is
// left as it was.  Shared libraries keep loading, since the dynamic loader
// maps them without executing them; the loader itself is started by the
// kernel as part of executing a program, so the loader each allowed program
// names (its ELF interpreter) is allowed with it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvel {

// The Landlock ABI version this kernel offers, 0 where it has none (an
// older kernel, or Landlock switched off).
int LandlockAbiVersion();

// execvp's search when PATH is not set.
inline constexpr const char* kDefaultProgramPath = "/bin:/usr/bin";

// The program file a command word names, as execvp would find it: a word
// holding "/" as it stands, any other in the folders of path (the value of
// PATH); nullopt when no executable file is found.
std::optional<std::string> FindProgram(const std::string& word, const std::string& path);

// The ELF interpreter (dynamic loader) that the program file at path names,
// nullopt for a static program or a file that is no ELF program.
std::optional<std::string> ElfInterpreter(const std::string& path);

// The paths with the loaders their programs name added.
std::vector<std::string> WithLoaders(const std::vector<std::string>& paths);

// The execution guard (see exec_guard.cpp) beside this program:
// lib/korvel/exec-guard.so next to its bin/ folder; nullopt when it is not
// a regular file there.
std::optional<std::string> ExecGuardLibrary();

// A rule set allowing the execution of the given files (a folder allows
// every file beneath it) and of the loaders they name; symbolic links are
// followed, so that a link allows the file it leads to.  A path that does
// not exist allows nothing.  fd is -1 with the reason in error when the
// kernel would not make the rule set.
struct ExecRuleSet {
    int fd = -1;
    std::string error;
};
ExecRuleSet MakeExecRuleSet(const std::vector<std::string>& paths);

// Puts this process, and everything it starts from now on, under the rule
// set, with no-new-privileges set so that a set-user-ID program gains no
// rights; the rule set's descriptor is closed.  "" on success, else why not.
std::string EnterExecRuleSet(ExecRuleSet rules);

}  // namespace korvel
