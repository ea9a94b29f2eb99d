// korvel-login: a login shell that gives the user the menu and nothing
// else.  It trusts nothing it inherits: the programs it starts are named by
// the absolute paths the build installed them at, the menu's environment
// is built from nothing (login_environment.h), and its settings and the
// menu file are taken only where root alone can have put them
// (login_trusted_path.h).  Every start is logged with a session id that
// the menu's own lines carry on; so is every reason a login ends before
// the menu.  It never falls back to a shell.
//
// A start as "korvel-login -c COMMAND" (ssh with a command, scp, sftp,
// su -c) is refused under "commands = refuse".  Every other start checks
// the terminal and the menu path and execs `menu` in the menu's folder.
// For the administrator: --check (RunCheck), --help, --version.
#include <grp.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "caller/exec_containment.h"
#include "caller/login_environment.h"
#include "caller/login_settings.h"
#include "caller/login_settings_files.h"
#include "caller/login_terminal.h"
#include "caller/login_trusted_path.h"
#include "platform/audit_record.h"
#include "platform/terminal_syslog.h"

extern char** environ;

namespace korvel {

namespace {

constexpr const char* kUsage =
    "Usage: korvel-login [-c COMMAND]\n"
    "       korvel-login --check [FILE] [--user NAME]\n"
    "A login shell that gives the user the menu and nothing else, as set in\n"
    KORVEL_LOGIN_CONF " and " KORVEL_LOGIN_CONF_DIR "/login.d/*.conf (see korvel-login(1)).\n"
    "  -c COMMAND   how ssh, scp, sftp and su -c start a shell: refused unless\n"
    "               commands = allow\n"
    "  --check      check the settings (FILE in login.conf's place) and say\n"
    "               nothing when they are sound; each problem as FILE:LINE: reason\n"
    "  --user NAME  with --check: also show the settings NAME gets and check\n"
    "               NAME's menu file and its path as a login would\n"
    "  --help       show this text\n"
    "  --version    show the version\n";
constexpr const char* kRefusal = "This account has only a menu: it runs no commands.";
// Also what --check returns when it finds a problem; a command line that cannot be read gives 2.
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;
constexpr std::size_t kSessionIdBytes = 8;

// The reasons a login ends before the menu, as the log names them.
constexpr const char* kReasonSettings = "settings";
constexpr const char* kReasonMenuPath = "menu-path";
// Logged only for a missing file; one that fails the rule is logged as menu-path, like a bad
// folder.
constexpr const char* kReasonMenuFile = "menu-file";
constexpr const char* kReasonTerminalType = "terminal-type";
constexpr const char* kReasonNoTerminal = "no-terminal";
constexpr const char* kReasonNoLandlock = "no-landlock";
constexpr const char* kReasonNoMenuProgram = "menu-program";

// The groups are kept by name, not by id, because the "[group NAME]" sections are matched by name.
struct Account {
    std::string user;
    std::string home;
    std::vector<std::string> groups;
};

// Filled in steps by RunLogin: the account first, since it selects the sections that make up the
// settings.
struct Login {
    Account account;
    LoginSettings settings;
    bool syslog = true;  // until the settings say otherwise
};

// Copies what it needs out of the record, because getpwuid and getpwnam return storage that a
// later call may overwrite. A null record, for an unknown user, gives no account.
std::optional<Account> AccountOf(const passwd* entry) {
    if (entry == nullptr) return std::nullopt;
    Account account{entry->pw_name, entry->pw_dir, {}};
    int count = 64;
    std::vector<gid_t> ids(static_cast<std::size_t>(count));
    // A negative result means the array was too small, and count then holds the number needed: for
    // 70 groups it goes from 64 to 70, and the second call gets an array of that size.
    if (getgrouplist(entry->pw_name, entry->pw_gid, ids.data(), &count) < 0) {
        ids.resize(static_cast<std::size_t>(count));
        getgrouplist(entry->pw_name, entry->pw_gid, ids.data(), &count);
    }
    // Cuts the unused tail. With 3 groups count is 3, and without this the 61 zeros behind them
    // would be looked up as group 0.
    ids.resize(static_cast<std::size_t>(count));
    for (const gid_t id : ids) {
        // An id without a group entry has no name a section could match, so it is passed over.
        if (const group* found = getgrgid(id)) account.groups.emplace_back(found->gr_name);
    }
    return account;
}

// Only the menu comes from the build; the other fields keep the initial values of LoginSettings,
// so commands are refused and syslog and containment are on unless a file changes them.
LoginSettings BuiltInDefaults() {
    LoginSettings defaults;
    defaults.menu = KORVEL_DEFAULT_MENU;
    return defaults;
}

// Returns two hex digits for each random byte, 16 in all. When getrandom fails or gives fewer
// bytes the id is empty, and LoginEnvironment then leaves the session variable out; the login goes
// on.
std::string NewSessionId() {
    unsigned char bytes[kSessionIdBytes] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return {};
    std::string id;
    for (const unsigned char byte : bytes) {
        static constexpr char kHex[] = "0123456789abcdef";
        // The high half comes first: byte 0xA7 gives "a7".
        id += kHex[byte >> 4];
        id += kHex[byte & 15];
    }
    return id;
}

// The inherited variable, read before the environment is replaced.
std::string Inherited(const char* name) {
    // An unset variable and an empty one both come back as "", so callers cannot tell them apart.
    // The copy stays valid after the environment is cleared.
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Replaces this process's environment with the login's, whose strings
// live as long as the process.
void InstallEnvironment(const std::vector<std::string>& entries) {
    // Static because putenv puts the pointer itself into the environment. Changing or growing this
    // vector later would leave environ pointing at freed strings.
    static std::vector<std::string> kept;
    kept = entries;
    clearenv();
    for (std::string& entry : kept) putenv(entry.data());
}

void Log(const Login& login, LogLevel level, const std::string& line) {
    // The flag is still true while the settings are read, so a problem in the files is logged even
    // if they hold "syslog = no".
    if (login.syslog) SendToSyslog(level, line);
}

// Ends the login before the menu: the message for the user, the reason
// and what it is about (a file's problem, a terminal type; none when the
// reason tells all) for the log.
[[noreturn]] void EndBeforeMenu(const Login& login, const char* reason, const std::string& message,
                                const std::string& detail) {
    std::fprintf(stderr, "korvel-login: %s\n", message.c_str());
    const std::string user = AuditText(login.account.user);
    Log(login, LogLevel::Notice,
        detail.empty() ? AuditLine("login ended before the menu", {{"user", user}, {"reason", reason}})
                       : AuditLine("login ended before the menu",
                                   {{"user", user}, {"reason", reason}, {"detail", AuditText(detail)}}));
    std::exit(kExitRefused);
}

// For messages that already name what failed: the user and the log get the same text.
[[noreturn]] void EndBeforeMenu(const Login& login, const char* reason, const std::string& message) {
    EndBeforeMenu(login, reason, message, message);
}

std::string PathProblem(const TrustedOpen& open) { return open.where + ": " + open.reason; }

void LogStart(const Login& login) {
    // Null when standard input is no terminal, which can happen here because the start is logged
    // before CheckTerminal runs.
    const char* tty = ttyname(STDIN_FILENO);
    // Still readable after InstallEnvironment because kKeptVariables lists it.
    const std::string connection = Inherited("SSH_CONNECTION");
    // "client port server port"
    const std::size_t blank = connection.find(' ');
    // For "HOST 50022 SERVER 22" blank is 4 and end is 10, so the port is the 10 - 4 - 1 = 5
    // characters from position 5. Without a first blank the search starts at npos and finds
    // nothing.
    const std::size_t end = connection.find(' ', blank == std::string::npos ? blank : blank + 1);
    if (blank == std::string::npos) {
        Log(login, LogLevel::Info,
            AuditLine("login started", {{"user", AuditText(login.account.user)}, {"tty", AuditText(tty ? tty : "none")}}));
        return;
    }
    Log(login, LogLevel::Info,
        AuditLine("login started", {{"user", AuditText(login.account.user)},
                                    {"tty", AuditText(tty ? tty : "none")},
                                    {"client", AuditText(connection.substr(0, blank))},
                                    {"port", AuditText(connection.substr(blank + 1, end - blank - 1))}}));
}

// The settings of the login: the first problem ends it.
void ReadLoginSettings(Login& login) {
    const SettingsFiles files = ReadSettingsFiles(KORVEL_LOGIN_CONF);
    // Tested before the sections are matched to the account, so a problem in another user's
    // section ends this login too.
    if (!files.problems.empty()) EndBeforeMenu(login, kReasonSettings, ProblemText(files.problems.front()));
    login.settings = ResolveSettings(files.entries, {login.account.user, login.account.groups}, BuiltInDefaults());
    // From here on Log follows the files' choice, which is why this runs before LogStart.
    login.syslog = login.settings.syslog;
}

// Runs command but logs asked. They differ under a ForceCommand, where command is the text passed
// with -c and asked is what the ssh client wanted.
[[noreturn]] void RunCommand(const Login& login, const std::string& command, const std::string& asked) {
    if (!login.settings.allowCommands) {
        std::fprintf(stderr, "%s\n", kRefusal);
        Log(login, LogLevel::Notice,
            AuditLine("login refused a command", {{"user", AuditText(login.account.user)}, {"command", AuditText(asked)}}));
        std::exit(kExitRefused);
    }
    // A fixed shell, not $SHELL: that names korvel-login itself and would lead back here. It gets
    // the rebuilt environment, and the lines below run only if the start failed.
    execle("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr), environ);
    std::fprintf(stderr, "korvel-login: cannot start /bin/sh: %s\n", std::strerror(errno));
    std::exit(kExitRefused);
}

void CheckTerminal(const Login& login) {
    // Both ends are tested, so a login with only its output redirected is refused as well. This
    // comes before the TERM tests so that a missing terminal is named as the cause, not a missing
    // type.
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        EndBeforeMenu(login, kReasonNoTerminal,
                      "this account has only a menu, which needs a terminal: log in with ssh -t", "");
    const std::string type = Inherited("TERM");
    if (type.empty())
        EndBeforeMenu(login, kReasonTerminalType,
                      "no terminal type (TERM is not set): log in with TERM=xterm-256color", "");
    // The message is printed as it stands, so the type goes through AuditText here; the detail is
    // passed raw because EndBeforeMenu does that for the log.
    if (!TerminalTypeKnown(type))
        EndBeforeMenu(login, kReasonTerminalType,
                      "unknown terminal type '" + AuditText(type) + "': 'infocmp " + AuditText(type) +
                          "' shows whether this machine knows it; installing the package ncurses-term adds "
                          "many types, or log in with TERM=xterm-256color",
                      type);
}

void CheckContainment(const Login& login) {
    // Tested here so that the login ends with a reason the user can read, before the menu is
    // started with --contained.
    if (login.settings.contain && LandlockAbiVersion() == 0)
        EndBeforeMenu(login, kReasonNoLandlock,
                      "this kernel offers no Landlock, so the menu's programs cannot be contained: the login is "
                      "refused (contain = no in login.conf would run them uncontained)",
                      "");
}

struct MenuPlace {
    std::string folder;
    std::string name;
};

// Splits at the last slash: "/srv/ops/MAIN.KAV" gives "/srv/ops" and "MAIN.KAV". For "/MAIN.KAV"
// the slash is at 0 and the part before it would be empty, so the folder is given as "/".
// ApplyMenu accepts only paths that start with a slash, so one is found.
MenuPlace PlaceOf(const std::string& menu) {
    const std::size_t slash = menu.rfind('/');
    return {slash == 0 ? "/" : menu.substr(0, slash), menu.substr(slash + 1)};
}

// Goes into the menu's folder once it and the file pass the rule.
void EnterMenuFolder(const Login& login, const MenuPlace& place) {
    const TrustedOpen folder = OpenTrustedFolder(place.folder);
    if (folder.status != TrustedStatus::Open) EndBeforeMenu(login, kReasonMenuPath, PathProblem(folder));
    // Opened relative to the folder's descriptor, and fchdir below uses the same one, so the
    // folder checked is the folder entered even if its path is renamed in between.
    const TrustedOpen file = OpenTrustedFileIn(folder.fd, place.folder, place.name);
    if (file.status == TrustedStatus::Missing) EndBeforeMenu(login, kReasonMenuFile, PathProblem(file));
    if (file.status != TrustedStatus::Open) EndBeforeMenu(login, kReasonMenuPath, PathProblem(file));
    // Opened only for the check; the menu is handed the file's name, not this descriptor.
    close(file.fd);
    if (fchdir(folder.fd) != 0)
        EndBeforeMenu(login, kReasonMenuPath, place.folder + ": cannot go there (" + std::strerror(errno) + ")");
    close(folder.fd);
}

std::vector<std::string> MenuArguments(const LoginSettings& settings, const std::string& menuName) {
    // The first element is argv[0], the name the program sees itself started by, not an option.
    std::vector<std::string> arguments = {"menu", "--no-setup"};
    if (settings.syslog) arguments.emplace_back("--syslog");
    // 0 stands for never, so the option is left out then; 300 gives "--idle-logout=300".
    if (settings.idleLogout_s) arguments.push_back("--idle-logout=" + std::to_string(settings.idleLogout_s));
    if (settings.selectionIdleLogout_s)
        arguments.push_back("--selection-idle-logout=" + std::to_string(settings.selectionIdleLogout_s));
    if (settings.contain) arguments.emplace_back("--contained");
    for (const std::string& path : settings.allowExec) arguments.push_back("--allow-exec=" + path);
    // Ends the options, so that a menu file whose name starts with "-" is not read as one.
    arguments.emplace_back("--");
    arguments.push_back(menuName);
    return arguments;
}

[[noreturn]] void StartMenu(const Login& login) {
    const MenuPlace place = PlaceOf(login.settings.menu);
    // Must come before the exec: the menu gets only the file's name and finds it through the
    // current folder.
    EnterMenuFolder(login, place);
    std::vector<std::string> arguments = MenuArguments(login.settings, place.name);
    std::vector<char*> argv;
    // argv holds pointers into arguments, which therefore must stay unchanged until execve. The
    // null added after the loop marks the end of the list.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execve(KORVEL_MENU_PROGRAM, argv.data(), environ);
    // Reached only when execve failed; on success the menu has replaced this process.
    EndBeforeMenu(login, kReasonNoMenuProgram,
                  std::string("cannot start " KORVEL_MENU_PROGRAM ": ") + std::strerror(errno));
}

// The views point into the present environment, so they have to be used before InstallEnvironment
// clears it.
std::vector<std::string_view> InheritedEntries() {
    std::vector<std::string_view> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
    return entries;
}

// Runs the steps of a login in the order they depend on each other: account, environment,
// settings, log line, then either the command or the checks and the menu. Each check ends the
// process itself, so reaching the next step means the one before passed.
[[noreturn]] void RunLogin(const std::optional<std::string>& command) {
    Login login;
    const std::optional<Account> account = AccountOf(getpwuid(getuid()));
    if (!account) {
        std::fprintf(stderr, "korvel-login: no account has the user id %u\n", static_cast<unsigned>(getuid()));
        std::exit(kExitRefused);
    }
    login.account = *account;
    // What ssh asked for under a ForceCommand, else the -c text.
    const std::string original = Inherited("SSH_ORIGINAL_COMMAND");
    // The new entries are complete copies before InstallEnvironment is entered, so clearing the
    // old environment cannot cut them off.
    InstallEnvironment(LoginEnvironment(InheritedEntries(), {login.account.user, login.account.home,
                                                             KORVEL_LOGIN_PROGRAM, NewSessionId()}));
    ReadLoginSettings(login);
    LogStart(login);
    // Comes before the terminal check, since a command sent through ssh usually has no terminal.
    // RunCommand does not return, so a start with -c cannot reach the menu.
    if (command) RunCommand(login, *command, original.empty() ? *command : original);
    CheckTerminal(login);
    CheckContainment(login);
    StartMenu(login);
}

// korvel --check on the menu file, by its absolute path, with --contained
// where the user's selections run contained; its lines go to standard
// error as they are.  True when it found no error.
bool MenuFileChecks(const LoginSettings& settings) {
    const pid_t child = fork();
    if (child == 0) {
        if (settings.contain)
            execl(KORVEL_PROGRAM, "korvel", "--check", "--contained", settings.menu.c_str(), static_cast<char*>(nullptr));
        else
            execl(KORVEL_PROGRAM, "korvel", "--check", settings.menu.c_str(), static_cast<char*>(nullptr));
        std::fprintf(stderr, "korvel-login: cannot start " KORVEL_PROGRAM ": %s\n", std::strerror(errno));
        // _exit, not exit: the child must not flush output buffers copied from the parent or run
        // its exit handlers.
        _exit(kExitRefused);
    }
    int status = 0;
    // A failed fork or wait counts as a failed check, and so does a child ended by a signal, which
    // WIFEXITED tells apart below.
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The menu path and file of one user's settings, checked as a login takes them.
bool MenuChecks(const LoginSettings& settings) {
    // Makes the same two opens as EnterMenuFolder but prints the problem and returns false where a
    // login would end, and leaves the current folder alone.
    const MenuPlace place = PlaceOf(settings.menu);
    TrustedOpen folder = OpenTrustedFolder(place.folder);
    if (folder.status != TrustedStatus::Open) {
        std::fprintf(stderr, "%s\n", PathProblem(folder).c_str());
        return false;
    }
    const TrustedOpen file = OpenTrustedFileIn(folder.fd, place.folder, place.name);
    // Closed once the file has been tried, ahead of the test, so both outcomes release it.
    close(folder.fd);
    if (file.status != TrustedStatus::Open) {
        std::fprintf(stderr, "%s\n", PathProblem(file).c_str());
        return false;
    }
    close(file.fd);
    return MenuFileChecks(settings);
}

// An empty file means that no FILE was given; without a user only the settings files are checked.
struct CheckRequest {
    std::string file;
    std::optional<std::string> user;
};

int RunCheck(const CheckRequest& request) {
    const SettingsFiles files = ReadSettingsFiles(KORVEL_LOGIN_CONF, request.file);
    for (const SettingsProblem& problem : files.problems) std::fprintf(stderr, "%s\n", ProblemText(problem).c_str());
    // Stops here on any problem: settings worked out from files a login would refuse describe no
    // login.
    if (!files.problems.empty() || !request.user) return files.problems.empty() ? 0 : kExitRefused;
    const std::optional<Account> account = AccountOf(getpwnam(request.user->c_str()));
    if (!account) {
        std::fprintf(stderr, "korvel-login: no user '%s'\n", AuditText(*request.user).c_str());
        return kExitRefused;
    }
    const LoginSettings settings = ResolveSettings(files.entries, {account->user, account->groups}, BuiltInDefaults());
    std::fputs(SettingsLines(settings).c_str(), stdout);
    // Flushed before MenuChecks forks, so that the settings appear ahead of the child's lines and
    // no unwritten copy is left in the child.
    std::fflush(stdout);
    bool sound = MenuChecks(settings);
    // Tested even when the menu check failed, so one run shows both problems.
    if (settings.contain && LandlockAbiVersion() == 0) {
        std::fprintf(stderr, "korvel-login: contain = yes, and this kernel offers no Landlock: %s's logins are refused\n",
                     account->user.c_str());
        sound = false;
    }
    return sound ? 0 : kExitRefused;
}

[[noreturn]] void Usage(const std::string& complaint) {
    std::fprintf(stderr, "korvel-login: %s\n%s", complaint.c_str(), kUsage);
    std::exit(kExitUsage);
}

CheckRequest ReadCheckRequest(int argc, char** argv) {
    CheckRequest request;
    // Starts at 2 because argv[1] is "--check" itself.
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--user") {
            // Steps on to the name, so the loop does not read it again as an argument; "--user" in
            // last place ends in the usage text.
            if (++i == argc) Usage("--user needs a NAME");
            request.user = argv[i];
        } else if (argument.starts_with("--user=")) {
            request.user = std::string(argument.substr(7));
        } else if (argument.starts_with("-") || !request.file.empty()) {
            // Also reached by a second FILE, since the first has already filled request.file.
            Usage("unknown argument " + AuditText(argument));
        } else {
            request.file = argument;
        }
    }
    return request;
}

}  // namespace

// Picks the mode from the first argument. RunLogin and Usage do not return, so no branch falls
// through into the next.
int LoginMain(int argc, char** argv) {
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 1) RunLogin(std::nullopt);
    if (first == "-c") {
        if (argc < 3) Usage("-c needs a COMMAND");
        // An empty COMMAND is still a command: the optional holds "" and is refused or run, while
        // only a start without arguments passes nullopt. Arguments after COMMAND are not read.
        RunLogin(std::string(argv[2]));
    }
    if (first == "--check") return RunCheck(ReadCheckRequest(argc, argv));
    // Accepted only on its own: "--help x" goes on to the usage error.
    if (argc == 2 && first == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && first == "--version") {
        std::printf("korvel-login %s\n", KORVEL_VERSION);
        return 0;
    }
    Usage("unknown argument " + AuditText(first));
}

}  // namespace korvel

int main(int argc, char** argv) { return korvel::LoginMain(argc, argv); }
