/*
 * Turns a level into a syslog priority and sends the message with it, opening the log on first
 * use.
 */
#include "platform/terminal_syslog.h"

#include <syslog.h>

namespace korvel {

namespace {

int PriorityOf(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return LOG_INFO;
        case LogLevel::Notice:
            return LOG_NOTICE;
        case LogLevel::Warning:
            return LOG_WARNING;
    }
    // A level without a case above goes out as a notice.
    return LOG_NOTICE;
}

}  // namespace

void SendToSyslog(LogLevel level, const std::string& message) {
    // The static's initialiser runs once, even when threads race, so openlog comes before the
    // first syslog.
    static const bool opened = [] {
        openlog("korvel", LOG_PID, LOG_AUTHPRIV);
        return true;
    }();
    (void)opened;
    // The message as data, never as a format.
    syslog(LOG_AUTHPRIV | PriorityOf(level), "%s", message.c_str());
}

}  // namespace korvel
