/*
 * Starts the list with the login's own values, then passes each inherited entry through a filter
 * on its name and, for the locale, on its value. The result holds copies, so it outlives the
 * inherited strings.
 */
#include "caller/login_environment.h"

#include <algorithm>

#include "platform/audit_record.h"

namespace korvel {

namespace {

bool IsLocaleVariable(std::string_view name) {
    return name == "LANG" || name == "LANGUAGE" || name.starts_with("LC_");
}

bool IsKept(std::string_view name, std::string_view value) {
    if (IsLocaleVariable(name)) return value.find('/') == std::string_view::npos;
    return std::find(std::begin(kKeptVariables), std::end(kKeptVariables), name) != std::end(kKeptVariables);
}

}  // namespace

std::vector<std::string> LoginEnvironment(const std::vector<std::string_view>& inherited,
                                          const LoginIdentity& identity) {
    std::vector<std::string> environment = {
        "PATH=" + std::string(kLoginPath), "HOME=" + identity.home,   "USER=" + identity.user,
        "LOGNAME=" + identity.user,        "SHELL=" + identity.shell,
    };
    if (!identity.sessionId.empty()) environment.push_back(std::string(kSessionVariable) + "=" + identity.sessionId);
    std::vector<std::string_view> seen;
    for (const std::string_view entry : inherited) {
        const std::size_t equals = entry.find('=');
        // An entry without "=" has no name to judge and is dropped.
        if (equals == std::string_view::npos) continue;
        const std::string_view name = entry.substr(0, equals);
        // The first of two entries of one name is the one getenv finds.
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        // Noted before the filter runs, so a refused first entry still blocks a later one: of
        // LANG=/tmp/x and then LANG=C, neither is kept.
        seen.push_back(name);
        if (IsKept(name, entry.substr(equals + 1))) environment.emplace_back(entry);
    }
    return environment;
}

}  // namespace korvel
