// The DOS path resolver.  Input: the current directory, a newline, then the
// DOS path to resolve.  Drive C:'s root is a small folder tree made once.
// Whatever the path, what it resolves to stays under the root as the system
// sees it (up to a NUL, where a system call stops reading), names no "."
// or ".." level, and resolving the result again changes nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_drive.h"
#include "platform/dos_path.h"
#include "platform/posix_drive.h"

namespace {

using korvel::fuzz::Require;

// Entries for the case-insensitive matching to find.
constexpr const char* kTreeFolders[] = {"HOME/ANN", "home/Bob", "Games", "dot.dir/..x"};

const std::string& DriveRoot() {
    static const std::string root = [] {
        const std::string& made = korvel::fuzz::FuzzDriveRoot();
        for (const char* folder : kTreeFolders) std::filesystem::create_directories(made + "/" + folder);
        return made;
    }();
    return root;
}

// The path as a system call reads it: up to the first NUL.
std::string_view AsSystemSees(const std::string& path) {
    return std::string_view(path.c_str());
}

void CheckLevels(std::string_view below, char separator) {
    std::size_t start = 0;
    while (start <= below.size()) {
        const std::size_t end = std::min(below.find(separator, start), below.size());
        const std::string_view level = below.substr(start, end - start);
        Require(!level.empty(), "no empty level");
        Require(level != "." && level != "..", "no . or .. level");
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    korvel::DosLocation where;
    std::string_view dosPath = input;
    if (newline != std::string_view::npos) {
        where.currentDirectory = std::string(input.substr(0, newline));
        dosPath = input.substr(newline + 1);
    }
    const std::string& root = DriveRoot();
    korvel::PosixDrive drive(root);
    const korvel::ResolvedPath resolved = drive.resolve(where, dosPath);
    Require((resolved.error == 0) == (resolved.drive == 'C'), "only drive C: exists");
    if (resolved.error) return 0;

    const std::string_view host = AsSystemSees(resolved.hostPath);
    Require(host.substr(0, root.size()) == root, "the path starts at the root");
    if (host.size() > root.size()) {
        Require(host[root.size()] == '/', "the path goes down from the root");
        CheckLevels(host.substr(root.size() + 1), '/');
    }
    if (!resolved.dosPath.empty()) CheckLevels(resolved.dosPath, '\\');
    Require(korvel::DosDirectoryOf(root, resolved.hostPath) == resolved.dosPath, "the DOS form reads back");

    const korvel::ResolvedPath again = drive.resolve({}, "C:\\" + resolved.dosPath);
    Require(again.error == 0 && again.hostPath == resolved.hostPath && again.dosPath == resolved.dosPath,
            "resolving the result again changes nothing");
    return 0;
}
