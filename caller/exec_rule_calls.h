// The Landlock calls that rule executing, in terms of the C library alone:
// korvel-batch's rule sets and the execution guard, which goes into
// programs of any kind without the C++ runtime, share them.
#pragma once

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace korvel {

// The variable that tells the execution guard what the programs it is
// loaded into may execute: paths separated by ":".
inline constexpr char kExecGuardVariable[] = "KORVEL_EXEC_GUARD";

// A new rule set that rules executing; -1, with errno set, when the
// kernel makes none.
inline int NewExecRuleSet() {
    landlock_ruleset_attr attributes{};
    attributes.handled_access_fs = LANDLOCK_ACCESS_FS_EXECUTE;
    return static_cast<int>(syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0));
}

// Allows executing the file at path, or every file beneath the folder; a
// path that cannot be opened allows nothing and is no failure.  False,
// with errno set, when the kernel refused the rule.
inline bool AllowExecuting(int ruleSet, const char* path) {
    landlock_path_beneath_attr rule{};
    rule.parent_fd = open(path, O_PATH | O_CLOEXEC);
    if (rule.parent_fd < 0) return true;
    rule.allowed_access = LANDLOCK_ACCESS_FS_EXECUTE;
    const bool added = syscall(SYS_landlock_add_rule, ruleSet, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
    const int error = errno;
    close(rule.parent_fd);
    errno = error;
    return added;
}

// Puts this process and all it starts under the rule set, with
// no-new-privileges first (Landlock asks for it); nullptr on success, else
// the step that failed, with errno set.
inline const char* EnterRuleSet(int ruleSet) {
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return "no-new-privileges";
    if (syscall(SYS_landlock_restrict_self, ruleSet, 0) != 0) return "Landlock";
    return nullptr;
}

}  // namespace korvel
