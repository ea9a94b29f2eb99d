// The menu's environment: built from nothing, whatever was inherited.
#include <gtest/gtest.h>

#include "caller/login_environment.h"

namespace korvel {
namespace {

// The inherited list mixes names that must go with names that may pass, and the result is compared
// as a whole, so the order of the entries counts as well as their content. PATH, HOME, USER,
// LOGNAME, SHELL and KORVEL_SESSION are inherited too, but must come out with other values.
TEST(LoginEnvironment, KeepsOnlyTheTerminalLocaleTimeAndConnection) {
    const std::vector<std::string_view> inherited = {
        "PATH=/tmp/mine:/usr/bin", "SHELL=/bin/sh", "HOME=/tmp/fake", "USER=root", "LOGNAME=root",
        "LD_PRELOAD=/tmp/evil.so", "LD_LIBRARY_PATH=/tmp", "ENV=/tmp/rc", "BASH_ENV=/tmp/rc", "IFS=/",
        "LESSOPEN=|/tmp/x %s", "PAGER=/bin/sh", "TERMINFO=/tmp/ti", "LOCPATH=/tmp", "KORVEL_SESSION=feed",
        "TERM=xterm-256color", "TERM=vt100", "LANG=de_DE.UTF-8", "LC_ALL=C.UTF-8", "LC_CTYPE=/tmp/locale",
        "LANGUAGE=de:en", "TZ=Europe/Berlin", "SSH_CONNECTION=10.0.0.1 5022 10.0.0.2 22",
        "SSH_CLIENT=10.0.0.1 5022 22", "SSH_TTY=/dev/pts/3", "SSH_ORIGINAL_COMMAND=id", "SSH_AUTH_SOCK=/tmp/a",
        "NOEQUALS"};
    // Of the two TERM entries the first stays. LC_CTYPE, whose value is a path, goes, while
    // LC_ALL=C.UTF-8 passes.
    const std::vector<std::string> expected = {
        "PATH=/usr/local/bin:/usr/bin:/bin", "HOME=/home/ann", "USER=ann", "LOGNAME=ann",
        "SHELL=/usr/bin/korvel-login", "KORVEL_SESSION=0123456789abcdef", "TERM=xterm-256color",
        "LANG=de_DE.UTF-8", "LC_ALL=C.UTF-8", "LANGUAGE=de:en", "TZ=Europe/Berlin",
        "SSH_CONNECTION=10.0.0.1 5022 10.0.0.2 22", "SSH_CLIENT=10.0.0.1 5022 22", "SSH_TTY=/dev/pts/3"};
    EXPECT_EQ(LoginEnvironment(inherited, {"ann", "/home/ann", "/usr/bin/korvel-login", "0123456789abcdef"}),
              expected);
}

// An empty id must leave the name out altogether, and the inherited KORVEL_SESSION=feed must not
// take its place.
TEST(LoginEnvironment, HasNoSessionWithoutAnId) {
    const auto environment = LoginEnvironment({"KORVEL_SESSION=feed"}, {"ann", "/", "/k", ""});
    for (const std::string& entry : environment) EXPECT_FALSE(entry.starts_with("KORVEL_SESSION=")) << entry;
}

}  // namespace
}  // namespace korvel
