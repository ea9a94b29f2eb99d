/*
 * Looks for a program in the folder of the running one, then in the entries of PATH in order, and
 * takes the first executable file. An empty own path, which OwnProgramPath returns when the link
 * cannot be read, skips the first step.
 */
#include "caller/menu_companions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace korvel {

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    // A folder that may be searched passes X_OK too, hence the test for directories. stat follows
    // links, so a link to a program counts.
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// As the shell searches PATH: an empty entry is the current folder.
std::optional<std::string> OnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    std::string_view rest(path);
    while (true) {
        const std::size_t colon = rest.find(':');
        // In the last entry colon is npos and substr takes all that is left. With PATH
        // ":/usr/bin", "./korvel" is tried before "/usr/bin/korvel".
        const std::string_view folder = rest.substr(0, colon);
        const std::string candidate = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + std::string(name);
        if (IsExecutableFile(candidate)) return candidate;
        if (colon == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace

std::string OwnProgramPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

std::optional<std::string> FindCompanion(std::string_view name, const std::string& ownProgram) {
    if (!ownProgram.empty()) {
        const std::string beside = std::filesystem::path(ownProgram).parent_path() / std::string(name);
        if (IsExecutableFile(beside)) return beside;
    }
    return OnPath(name);
}

}  // namespace korvel
