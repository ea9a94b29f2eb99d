// Reading korvel-login's settings files as a login reads them: login.conf,
// then the drop-ins login.d/*.conf beside it in name order, each opened
// through login_trusted_path.h (root's, writable by root alone, every
// folder above too, no link).  A file or folder that is missing is no
// problem: its settings are the defaults.
#pragma once

#include <string>
#include <vector>

#include "caller/login_settings.h"

namespace korvel {

// Every file's entries, in reading order, and every problem of any file.
struct SettingsFiles {
    std::vector<SettingsEntry> entries;
    std::vector<SettingsProblem> problems;
};

// The files of confPath (login.conf) and its login.d.  A candidate file,
// when given, is read in login.conf's place and checked on its own (not
// its folders: it is not where logins read it).
SettingsFiles ReadSettingsFiles(const std::string& confPath, const std::string& candidate = {});

// The drop-in folder of a login.conf: login.d beside it.
std::string DropInFolder(const std::string& confPath);

}  // namespace korvel
