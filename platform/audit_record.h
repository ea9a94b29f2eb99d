// The system log's lines, written for an administrator's log collector:
// a short text, then fields as key=value.  A value is quoted when it holds
// a blank, a quote, a backslash, an equals sign or nothing, with \" and \\ escaped
// inside the quotes, so that a collector splits every line the same way.
// Every login's lines carry the session id that korvel-login gave it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace korvel {

struct AuditField {
    std::string_view key;
    std::string value;
};

// "text key=value key=\"two words\"".  Values are taken as they are:
// anything a user, a menu or a folder name shaped goes through AuditText
// first.  The session field leads the fields when the session has an id.
std::string AuditLine(std::string_view text, std::initializer_list<AuditField> fields);

// A text that a user, a menu file or a folder name shaped, as the log
// shows it: valid UTF-8 stands as it is; control codes (C0, DEL, C1) and
// bytes that are not UTF-8 become their code page 437 glyphs, so that none
// can break a line or reach a terminal as a sequence.  Cut to
// kAuditTextLimit characters, "..." after a longer one.
inline constexpr std::size_t kAuditTextLimit = 120;
std::string AuditText(std::string_view bytes);

// The environment variable in which korvel-login hands the session id to
// the programs of the login, and the id itself (hex digits only; anything
// else is taken as no id).
inline constexpr const char* kSessionVariable = "KORVEL_SESSION";
std::string AuditSessionId();

}  // namespace korvel
