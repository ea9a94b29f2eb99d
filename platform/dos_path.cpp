/*
 * Turns DOS paths into host paths and back, and judges and matches 8.3 names, without touching a
 * file itself. ResolveDosPath splits a path into levels, folds the dots, and then walks down from
 * the drive's root, asking the caller's lookup for each level's real name. DosDirectoryOf goes the
 * other way by stripping the root from a host path. Wildcards are matched by bringing pattern and
 * name into the same fixed-width form. The functions share no state, and their letter case rules
 * all rest on DosUpper.
 */
#include "platform/dos_path.h"

#include "platform/dos_errors.h"

#include <algorithm>
#include <string>
#include <vector>

namespace korvel {

namespace {

constexpr char kOnlyDrive = 'C';
constexpr std::string_view kForbiddenInNames = " \"*+,/:;<=>?[\\]|";

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// A DOS path ends at its first NUL, as DOS reads it.  A NUL kept inside a
// level would end the host path there instead, where a level such as
// "..<NUL>x" would take it above the drive's root.
std::string_view UpToNul(std::string_view path) {
    return path.substr(0, path.find('\0'));
}

// Empty levels are dropped, so leading, trailing and doubled separators make no difference:
// "\HOME\\ANN\" gives HOME and ANN.
std::vector<std::string> SplitLevels(std::string_view path) {
    std::vector<std::string> levels;
    std::string level;
    for (char c : UpToNul(path)) {
        if (IsSeparator(c)) {
            if (!level.empty()) levels.push_back(level);
            level.clear();
        } else {
            level += c;
        }
    }
    if (!level.empty()) levels.push_back(level);
    return levels;
}

// Folds "." and ".." levels; ".." at the root stays at the root.
std::vector<std::string> FoldLevels(const std::vector<std::string>& levels) {
    std::vector<std::string> folded;
    for (const std::string& level : levels) {
        if (level == ".") continue;
        if (level == "..") {
            if (!folded.empty()) folded.pop_back();
            continue;
        }
        folded.push_back(level);
    }
    return folded;
}

// Splits "NAME.EXT" into an 8-character and a 3-character field as DOS
// stores them, with "*" expanded to "?" up to the field's end.
std::string FcbForm(std::string_view name, bool isPattern) {
    std::string_view base = name;
    std::string_view extension;
    // The names "." and ".." stay whole in the base field; splitting them at their last dot would
    // lose that dot.
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos && name != "." && name != "..") {
        base = name.substr(0, dot);
        extension = name.substr(dot + 1);
    }
    auto field = [isPattern](std::string_view part, std::size_t width) {
        std::string out;
        for (char c : part) {
            if (out.size() == width) break;
            if (isPattern && c == '*') {
                out.append(width - out.size(), '?');
                break;
            }
            out += DosUpper(c);
        }
        out.append(width - out.size(), ' ');
        return out;
    };
    return field(base, 8) + field(extension, 3);
}

}  // namespace

char DosUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string DosUpper(std::string text) {
    for (char& c : text) c = DosUpper(c);
    return text;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                               [](char x, char y) { return DosUpper(x) == DosUpper(y); });
}

std::string JoinHostPath(std::string_view hostDir, std::string_view name) {
    std::string joined(hostDir);
    if (joined.empty() || joined.back() != '/') joined += '/';
    joined += name;
    return joined;
}

ResolvedPath ResolveDosPath(std::string_view driveRoot, const DosLocation& where, std::string_view dosPath,
                            const EntryLookup& lookup) {
    ResolvedPath result;
    result.drive = where.currentDrive;
    // The drive is taken off before the test for a leading separator, so "C:FILE" is relative to
    // the current directory and "C:\FILE" is not.
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        result.drive = DosUpper(dosPath[0]);
        dosPath.remove_prefix(2);
    }
    // On this error both paths in the result stay empty, and lookup is never called.
    if (result.drive != kOnlyDrive) {
        result.error = dos_error::kDiskNotReady;
        return result;
    }
    std::vector<std::string> levels;
    if (dosPath.empty() || !IsSeparator(dosPath.front())) levels = SplitLevels(where.currentDirectory);
    for (std::string& level : SplitLevels(dosPath)) levels.push_back(std::move(level));
    // Folding comes before any lookup, so a level cancelled by ".." need not exist. From HOME\ANN,
    // "..\BOB" leaves HOME and BOB.
    levels = FoldLevels(levels);

    result.hostPath = std::string(driveRoot.empty() ? "/" : driveRoot);
    for (std::string& level : levels) {
        // Each lookup searches the host folder built so far, so parents must be settled before
        // their children. The name it returns goes into both paths, which therefore agree in
        // letter case.
        level = lookup(result.hostPath, level);
        result.hostPath = JoinHostPath(result.hostPath, level);
        if (!result.dosPath.empty()) result.dosPath += '\\';
        result.dosPath += level;
    }
    return result;
}

std::string DosDirectoryOf(std::string_view driveRoot, std::string_view hostDir) {
    // Trailing slashes are ignored: with root "/srv/c/", the folder "/srv/c/HOME/ANN" gives
    // "HOME\ANN".
    std::string_view root = driveRoot;
    while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
    std::string_view rest = hostDir;
    if (root != "/" && rest.substr(0, root.size()) == root) rest.remove_prefix(root.size());
    std::string dos;
    for (const std::string& level : SplitLevels(rest)) {
        if (!dos.empty()) dos += '\\';
        dos += level;
    }
    return dos;
}

bool FitsEightThree(std::string_view name) {
    if (name == "." || name == "..") return true;
    if (!name.empty() && name.front() == '.') name.remove_prefix(1);  // a hidden entry
    // The split is at the first dot, and a further dot is refused below: "A.B.C" has the extension
    // "B.C", which passes the length check but not the character check.
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
    if (dot != std::string_view::npos && extension.empty()) return false;
    auto allowed = [](char c) {
        // The cast keeps bytes above 127 from counting as negative, and so as control codes, where
        // char is signed.
        return static_cast<unsigned char>(c) > 32 && kForbiddenInNames.find(c) == std::string_view::npos && c != '.';
    };
    return std::all_of(base.begin(), base.end(), allowed) && std::all_of(extension.begin(), extension.end(), allowed);
}

bool WildcardMatches(std::string_view pattern, std::string_view name) {
    const std::string want = FcbForm(pattern, true);
    const std::string have = FcbForm(name, false);
    // A "?" also matches the padding, so "A?.TXT" finds A.TXT. A lone "*" fills only the base
    // field and finds README but not README.TXT.
    for (std::size_t i = 0; i < want.size(); ++i)
        if (want[i] != '?' && want[i] != have[i]) return false;
    return true;
}

}  // namespace korvel
