// A drive C: for the fuzz targets that run on the simulation host: one
// temporary folder for the whole run, emptied before each input.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_check.h"

namespace korvel::fuzz {

inline const std::string& FuzzDriveRoot() {
    static const std::string root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvel-fuzz-XXXXXX").string();
        Require(mkdtemp(pattern.data()) != nullptr, "a temporary folder can be made");
        return pattern;
    }();
    return root;
}

// The drive root with nothing in it.
inline const std::string& EmptyDrive() {
    const std::string& root = FuzzDriveRoot();
    for (const auto& entry : std::filesystem::directory_iterator(root)) std::filesystem::remove_all(entry.path());
    return root;
}

}  // namespace korvel::fuzz
