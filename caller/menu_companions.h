// Where `menu` finds korvel: beside its own program (the real file,
// whatever links led to it), else on PATH.  korvel-login starts menu by its
// absolute path, so a login finds the korvel installed with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// The program name beside ownProgram, else the first on PATH; nullopt
// when neither is an executable file.
std::optional<std::string> FindCompanion(std::string_view name, const std::string& ownProgram);

// The real path of the running program.
std::string OwnProgramPath();

}  // namespace korvel
