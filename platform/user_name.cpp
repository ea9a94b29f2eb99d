/*
 * Names the process's real user, copying the name out of getpwuid's shared static entry.
 */
#include "platform/user_name.h"

#include <pwd.h>
#include <unistd.h>

namespace korvel {

std::string UserName() {
    const uid_t uid = getuid();
    if (const passwd* entry = getpwuid(uid)) return entry->pw_name;
    return "uid " + std::to_string(uid);
}

}  // namespace korvel
