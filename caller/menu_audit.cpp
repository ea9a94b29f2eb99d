/*
 * Turns the end of a selection or session into one line of audit text and returns it; sending it
 * is left to the caller. User names go through AuditText first, while the other values are
 * numbers, fixed names, a letter or the signal name the caller gives.
 */
#include "caller/menu_audit.h"

#include <array>
#include <string_view>

#include "platform/audit_record.h"

namespace korvel {

namespace {

// Indexed by the value of SessionEndReason, so the order must match the enum: Hangup is 3 and
// gives "hangup". A new reason needs its name at the same position, since the lookup does not
// check the range.
constexpr std::array<std::string_view, 6> kReasonNames = {
    "selection", "idle-logout", "selection-idle-logout", "hangup", "signal", "menu-ended",
};

// A selection whose letter korvel did not record (the missing-menu screen
// writes commands of its own) shows as "-".
std::string LetterText(char letter) { return letter != 0 ? std::string(1, letter) : std::string("-"); }

}  // namespace

std::string SelectionEndLine(const std::string& user, char letter, int status, long seconds) {
    return AuditLine("selection ended", {{"user", AuditText(user)},
                                         {"letter", LetterText(letter)},
                                         {"status", std::to_string(status)},
                                         {"seconds", std::to_string(seconds)}});
}

std::string SelectionIdleLine(const std::string& user, char letter, long seconds) {
    return AuditLine("idle logout in a selection",
                     {{"user", AuditText(user)}, {"letter", LetterText(letter)}, {"seconds", std::to_string(seconds)}});
}

std::string SessionEndLine(const std::string& user, const SessionEnd& end) {
    const std::string reason(kReasonNames[static_cast<std::size_t>(end.reason)]);
    const std::string status = std::to_string(end.status);
    // The fields depend on the reason: an idle logout in selection C with status 3 gives reason,
    // letter=C and status=3.
    switch (end.reason) {
        case SessionEndReason::Selection:
        case SessionEndReason::SelectionIdleLogout:
            return AuditLine("session ended", {{"user", AuditText(user)},
                                               {"reason", reason},
                                               {"letter", LetterText(end.letter)},
                                               {"status", status}});
        case SessionEndReason::Signal:
            return AuditLine("session ended",
                             {{"user", AuditText(user)}, {"reason", reason}, {"signal", end.signal}, {"status", status}});
        // IdleLogout, Hangup and MenuEnded come here; a letter set in end is not written for them.
        default:
            return AuditLine("session ended", {{"user", AuditText(user)}, {"reason", reason}, {"status", status}});
    }
}

}  // namespace korvel
