/*
 * Gathers the main settings file, or a candidate in its place, and then each drop-in into one
 * SettingsFiles that the helpers share by reference and only append to. Each open yields a
 * TrustedOpen: an Open one hands its descriptor to AddFile, which reads and closes it, a Refused
 * one becomes a problem, and a Missing one is passed over unless it is the candidate. A problem
 * with one file does not stop the reading of the next.
 */
#include "caller/login_settings_files.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "caller/login_trusted_path.h"

namespace korvel {

namespace {

constexpr std::size_t kSettingsLimit = 1 << 20;  // far more than any settings file needs
constexpr std::string_view kDropInEnd = ".conf";

// A folder that login.conf and login.d share is told once.
void AddPathProblem(SettingsFiles& files, const TrustedOpen& open) {
    const bool told = std::any_of(files.problems.begin(), files.problems.end(), [&](const SettingsProblem& problem) {
        return problem.line == 0 && problem.file == open.where && problem.reason == open.reason;
    });
    if (!told) files.problems.push_back({open.where, 0, open.reason});
}

// Reads the open file fd (and closes it) and adds what it holds.
void AddFile(SettingsFiles& files, int fd, const std::string& path) {
    std::string text;
    char block[4096];
    ssize_t got = 0;
    // The size is tested before each read, so text passes the limit by one block at most. A file
    // of exactly 1048576 bytes is still accepted, since the next read returns 0; one byte more is
    // refused below.
    while (text.size() <= kSettingsLimit && (got = read(fd, block, sizeof block)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        text.append(block, static_cast<std::size_t>(got));
    }
    close(fd);
    // After an interrupted read the loop tries again, so a negative count here is a real failure.
    // What was read before it is dropped, and half a file never gives settings.
    if (got < 0) {
        files.problems.push_back({path, 0, "cannot be read"});
        return;
    }
    if (text.size() > kSettingsLimit) {
        files.problems.push_back({path, 0, "larger than 1 MiB, which no settings file is"});
        return;
    }
    ParsedSettings parsed = ParseSettings(path, text);
    files.entries.insert(files.entries.end(), parsed.entries.begin(), parsed.entries.end());
    files.problems.insert(files.problems.end(), parsed.problems.begin(), parsed.problems.end());
}

void AddOpened(SettingsFiles& files, const TrustedOpen& open) {
    if (open.status == TrustedStatus::Open) {
        AddFile(files, open.fd, open.where);
    } else if (open.status == TrustedStatus::Refused) {
        AddPathProblem(files, open);
    }
}

bool IsDropInName(const std::string& name) {
    // "10-site.conf" passes; ".conf", "a.conf.bak" and hidden files do not.
    return name[0] != '.' && name.size() > kDropInEnd.size() && name.ends_with(kDropInEnd);
}

// The drop-ins' names in the folder listing (closed here), sorted byte by byte.
std::vector<std::string> DropInNames(int listing) {
    std::vector<std::string> names;
    DIR* folder = fdopendir(listing);
    if (folder == nullptr) {
        // fdopendir takes the descriptor over only when it succeeds, so on failure it must be
        // closed here; otherwise closedir does it.
        close(listing);
        return names;
    }
    while (const dirent* entry = readdir(folder)) {
        if (IsDropInName(entry->d_name)) names.emplace_back(entry->d_name);
    }
    closedir(folder);
    // readdir gives no particular order. Bytes are compared, not numbers, so "10.conf" comes
    // before "9.conf".
    std::sort(names.begin(), names.end());
    return names;
}

void AddDropIns(SettingsFiles& files, const std::string& folderPath) {
    const TrustedOpen listing = OpenTrustedListing(folderPath);
    if (listing.status != TrustedStatus::Open) {
        if (listing.status == TrustedStatus::Refused) AddPathProblem(files, listing);
        return;
    }
    // A second descriptor for openat: the listing's is read to its end.
    const int folderFd = dup(listing.fd);
    // DropInNames has closed the listing's descriptor before the first drop-in is opened, so the
    // duplicate must be made earlier.
    for (const std::string& name : DropInNames(listing.fd)) AddOpened(files, OpenTrustedFileIn(folderFd, folderPath, name));
    close(folderFd);
}

}  // namespace

std::string DropInFolder(const std::string& confPath) {
    const std::size_t slash = confPath.rfind('/');
    return confPath.substr(0, slash == std::string::npos ? 0 : slash) + "/login.d";
}

SettingsFiles ReadSettingsFiles(const std::string& confPath, const std::string& candidate) {
    SettingsFiles files;
    if (candidate.empty()) {
        AddOpened(files, OpenTrustedFile(confPath));
    } else {
        const TrustedOpen open = OpenTrustedCandidate(candidate);
        if (open.status == TrustedStatus::Open) {
            AddFile(files, open.fd, candidate);
        } else {
            AddPathProblem(files, open);  // a candidate that is missing is a problem too
        }
    }
    // The drop-ins come from beside confPath even when a candidate is read, so the candidate is
    // judged together with the drop-ins it would be used with.
    AddDropIns(files, DropInFolder(confPath));
    return files;
}

}  // namespace korvel
