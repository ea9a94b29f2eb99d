// What `menu --syslog` records, in the audit line form (see
// platform/audit_record.h): each selection's end, an idle logout in a
// selection, and, in a login (KORVEL_SESSION set), the session's end with
// its reason.
#pragma once

#include <string>

namespace korvel {

// Why the session ended.
enum class SessionEndReason {
    Selection,           // a selection's commands ended without coming back to the menu
    IdleLogout,          // no key at the menu (korvel's idle logout)
    SelectionIdleLogout, // no key while a selection ran
    Hangup,              // the terminal went away (SIGHUP, or korvel ended as SIGHUP ends it)
    Signal,              // another ending signal
    MenuEnded,           // korvel ended in another way (Stop, a broken menu file), or a failure of menu's own
};

struct SessionEnd {
    SessionEndReason reason = SessionEndReason::MenuEnded;
    int status = 0;       // menu's exit status
    char letter = 0;      // the selection's, where one ran; 0 when unknown
    std::string signal;   // the signal's name, for Signal
};

// "selection ended user=ann letter=B status=0 seconds=12"
std::string SelectionEndLine(const std::string& user, char letter, int status, long seconds);

// "idle logout in a selection user=ann letter=B seconds=300"
std::string SelectionIdleLine(const std::string& user, char letter, long seconds);

// "session ended user=ann reason=signal signal=TERM status=143"; reasons
// selection, idle-logout, selection-idle-logout, hangup, signal, menu-ended.
std::string SessionEndLine(const std::string& user, const SessionEnd& end);

}  // namespace korvel
