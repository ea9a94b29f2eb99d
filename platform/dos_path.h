// The naming rules of DOS, apart from any file: how a DOS path maps onto
// a host path below the drive's root, 8.3 names and wildcards.  There is
// one drive, C:, whose root is the drive root; every other letter is a
// drive that does not exist.  Backslash and slash both separate levels.  A
// name that does not exist as written is matched against the directory's
// entries without regard to case, which the drive looks up (platform/drive.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace korvel {

// The DOS side of a resolution: drive letter and directory of that drive.
struct DosLocation {
    char currentDrive = 'C';
    std::string currentDirectory;  // without drive and leading backslash
};

struct ResolvedPath {
    int error = 0;         // 0, or a DOS error code (71 no such drive)
    char drive = 'C';      // the drive the path names
    std::string dosPath;   // absolute DOS path without drive: "HOME\ANN" ("" for the root)
    std::string hostPath;  // the host file system path
};

// A character in capitals as DOS raises it: a to z only, whatever the C
// library's locale says (in a Turkish one, i would not become I).
char DosUpper(char c);
std::string DosUpper(std::string text);
// Whether two names are the same, a to z matched without regard to case.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// The name a level has in hostDir: the entry whose name equals name
// without regard to case when none is named as written, else name itself.
using EntryLookup = std::function<std::string(const std::string& hostDir, const std::string& name)>;

// Resolves dosPath (absolute or relative, with or without a drive), each
// level named as lookup finds it.  "." and ".." levels are folded; ".."
// above the root stays at the root.
ResolvedPath ResolveDosPath(std::string_view driveRoot, const DosLocation& where, std::string_view dosPath,
                            const EntryLookup& lookup);

// The host path of name in the folder hostDir.
std::string JoinHostPath(std::string_view hostDir, std::string_view name);

// The DOS form ("HOME\ANN") of a host directory below driveRoot, or "" for
// the root; hostDir must lie below driveRoot.
std::string DosDirectoryOf(std::string_view driveRoot, std::string_view hostDir);

// True when name has the 8.3 form: 1-8 characters, optionally a dot and
// 1-3 more, none of them blanks or the characters DOS forbids in names.
bool FitsEightThree(std::string_view name);

// DOS wildcard match of an 8.3 name: "*" and "?" in the name and the
// extension matched separately, letter case ignored.
bool WildcardMatches(std::string_view pattern, std::string_view name);

}  // namespace korvel
