// The environment korvel-login gives the menu, built from nothing: what PAM,
// sshd or the caller put in the inherited one does not reach the menu's
// programs (no LD_PRELOAD, ENV, BASH_ENV, IFS, LESSOPEN, PATH or SHELL of
// the user's choosing), only the variables of kKeptVariables and the
// locale's, and the ones korvel-login sets itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// The programs' PATH: folders that root alone may write on a Debian system.
inline constexpr std::string_view kLoginPath = "/usr/local/bin:/usr/bin:/bin";

// Taken over as they are: the terminal's type, the time zone and what sshd
// tells of the connection.
inline constexpr std::string_view kKeptVariables[] = {"TERM", "TZ", "SSH_CONNECTION", "SSH_CLIENT", "SSH_TTY"};

// What korvel-login sets from the account, not from the inherited values.
struct LoginIdentity {
    std::string user;
    std::string home;
    std::string shell;      // korvel-login itself: a program that asks for "a shell" gets the menu's login
    std::string sessionId;  // KORVEL_SESSION
};

// The new environment, "NAME=VALUE" each, from the inherited one's
// entries.  Locale variables (LANG, LANGUAGE, LC_*) are kept unless their
// value names a file (holds a "/"), which would load locale data of the
// user's making.
std::vector<std::string> LoginEnvironment(const std::vector<std::string_view>& inherited,
                                          const LoginIdentity& identity);

}  // namespace korvel
