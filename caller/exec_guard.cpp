// The execution guard: a small library that a contained selection loads
// into each dynamically linked program it starts (LD_PRELOAD).  The
// selection's rule set must allow the program's loader, or the kernel could
// not start the program; but the loader started by name maps any program
// file without the kernel executing it ("ld.so /bin/sh").  Once the loader
// has mapped the program, and before the program's own code runs, the
// guard adds a rule set that allows executing only the paths in
// KORVEL_EXEC_GUARD (the selection's allow-exec paths and their loaders),
// so that the program itself can start nothing else, through the loader
// or otherwise.  Any failure ends the program before it runs: a program is
// never left uncontained.
//
// Only the C library is used: the guard goes into programs of any kind.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "caller/exec_rule_calls.h"

namespace {

constexpr int kStatusNotStarted = 126;

[[noreturn]] void Refuse(const char* why) {
    constexpr char kLead[] = "korvel-exec-guard: the program cannot run contained: ";
    (void)!write(STDERR_FILENO, kLead, sizeof kLead - 1);
    (void)!write(STDERR_FILENO, why, std::strlen(why));
    (void)!write(STDERR_FILENO, "\n", 1);
    _exit(kStatusNotStarted);
}

// Allows executing one path of the list, length bytes at path.
bool AllowListed(int ruleSet, const char* path, std::size_t length) {
    char name[PATH_MAX];
    if (length == 0 || length >= sizeof name) return length == 0;
    std::memcpy(name, path, length);
    name[length] = '\0';
    return korvel::AllowExecuting(ruleSet, name);
}

__attribute__((constructor)) void NarrowExecution() {
    const int ruleSet = korvel::NewExecRuleSet();
    if (ruleSet < 0) Refuse("no Landlock rule set");
    const char* paths = std::getenv(korvel::kExecGuardVariable);
    for (const char* path = paths ? paths : ""; *path != '\0';) {
        const char* end = std::strchr(path, ':');
        const std::size_t length = end ? static_cast<std::size_t>(end - path) : std::strlen(path);
        if (!AllowListed(ruleSet, path, length)) Refuse("an allowed path cannot be ruled");
        path += length + (end ? 1 : 0);
    }
    if (korvel::EnterRuleSet(ruleSet) != nullptr) Refuse("the rule set cannot be entered");
    close(ruleSet);
}

}  // namespace
