// The whole program on the simulation host.  Input:
//   the command tail, a newline,
//   the menu file's bytes,
//   optionally the marker line "\n#KEYS#\n" and a key script, a byte a key:
//     80 to DB   an extended key: 23 keys (Home ... F12) by 4 modifiers
//     F0 to FF   a wait of 15 seconds times (byte - EF)
//     any other  that character as the terminal would give it
// The menu file is written as the name the tail gives when that is a plain
// DOS name, else as MAIN.KAV; with no bytes it is missing.  The script is cut short so that no input runs
// for long.  Afterwards the program has ended or waits for a key; TEMP.BAT
// is there exactly when it ended with status 0 and holds only command lines
// of the menu file (or the lines written for a missing menu file); the menu
// file only grew, by whole Quick Setup lines; and no other file was left.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_drive.h"
#include "menu/batch_file.h"
#include "menu/menu_file.h"
#include "platform/dos_path.h"
#include "platform/simulation_host.h"
#include "platform/terminal_keys.h"
#include "shell/menu_shell.h"

namespace {

using korvel::fuzz::Require;
using Ms = std::chrono::milliseconds;

constexpr std::string_view kKeysMarker = "\n#KEYS#\n";
constexpr std::uint8_t kFirstExtendedKey = 0x80;
constexpr std::size_t kModifiers = 4;
constexpr std::uint8_t kFirstWait = 0xF0;
constexpr Ms kWaitStep{15000};
constexpr Ms kKeyGap{60};
// Enough for the screen to blank more than once, and few enough keys that
// every input ends quickly.
constexpr std::size_t kMostKeys = 200;
constexpr Ms kMostWaiting{6 * 60 * 1000};
constexpr char kEndOfText = 0x1A;
// What the program writes into TEMP.BAT when the menu file is missing.
const std::set<std::string> kMissingMenuLines = {"ECHO OFF", "CD\\"};
// A Quick Setup line: eight fields, each closed by a caret, after a caret.
constexpr std::size_t kQuickSetupCarets = 9;

struct Input {
    std::string tail;
    std::string menuFile;
    std::string_view keys;
};

Input Split(std::string_view bytes) {
    Input input;
    const std::size_t newline = std::min(bytes.find('\n'), bytes.size());
    input.tail = std::string(bytes.substr(0, newline));
    bytes = bytes.substr(std::min(newline + 1, bytes.size()));
    const std::size_t marker = bytes.find(kKeysMarker);
    input.menuFile = std::string(bytes.substr(0, marker));
    if (marker != std::string_view::npos) input.keys = bytes.substr(marker + kKeysMarker.size());
    return input;
}

std::optional<korvel::KeyPair> KeyOf(std::uint8_t code) {
    if (code < kFirstExtendedKey) return korvel::CharacterKeyPair(code);
    const std::size_t index = code - kFirstExtendedKey;
    if (index >= korvel::kExtendedKeyCount * kModifiers) return korvel::CharacterKeyPair(code);
    return korvel::ExtendedKeyPair(static_cast<korvel::ExtendedKey>(index % korvel::kExtendedKeyCount),
                                   static_cast<korvel::KeyModifier>(index / korvel::kExtendedKeyCount));
}

void ScheduleKeys(korvel::SimulationHost& host, std::string_view script) {
    Ms waited{0};
    std::size_t keys = 0;
    for (const char c : script) {
        const auto code = static_cast<std::uint8_t>(c);
        if (code >= kFirstWait) {
            const Ms wait = kWaitStep * (code - kFirstWait + 1);
            if (waited + wait > kMostWaiting) continue;
            waited += wait;
            host.scheduleAction([](korvel::Pc&) {}, wait);
        } else if (const auto key = KeyOf(code); key && keys < kMostKeys) {
            ++keys;
            host.scheduleKey(*key, kKeyGap);
        }
    }
}

// The name the menu file is stored under.
std::string MenuFileName(const std::string& tail) {
    const std::size_t first = tail.find_first_not_of(' ');
    const std::string named = first == std::string::npos ? "" : korvel::DosUpper(tail.substr(first));
    const std::optional<std::string> name = korvel::ResolveMenuFileName(named);
    return name && korvel::FitsEightThree(*name) ? *name : korvel::kDefaultMenuFile;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every text between two carets on a line: all that a selection can run.
std::set<std::string> CaretFields(std::string_view file) {
    std::set<std::string> fields;
    std::size_t open = file.find(korvel::kCaret);
    while (open != std::string_view::npos) {
        const std::size_t close = file.find(korvel::kCaret, open + 1);
        if (close == std::string_view::npos) break;
        fields.insert(std::string(file.substr(open + 1, close - open - 1)));
        open = close;
    }
    return fields;
}

void CheckBatchFile(const std::string& batch, const std::string& menuFile) {
    Require(batch.empty() || batch.ends_with("\r\n"), "TEMP.BAT ends with a line end");
    const std::set<std::string> fields = CaretFields(menuFile);
    std::size_t at = 0;
    while (at < batch.size()) {
        const std::size_t end = batch.find("\r\n", at);
        const std::string line = batch.substr(at, end - at);
        Require(fields.contains(line) || kMissingMenuLines.contains(line), "TEMP.BAT holds only command lines");
        at = end + 2;
    }
}

bool IsQuickSetupLine(std::string_view line) {
    return line.size() >= 2 && line.front() == korvel::kCaret && line.back() == korvel::kCaret &&
           static_cast<std::size_t>(std::count(line.begin(), line.end(), korvel::kCaret)) == kQuickSetupCarets &&
           std::none_of(line.begin(), line.end(), [](char c) {
               return static_cast<unsigned char>(c) < ' ' || c == korvel::kTilde;
           });
}

// The text that was added: whole Quick Setup lines, each ended.
bool AreQuickSetupLines(std::string_view added) {
    while (!added.empty()) {
        const std::size_t end = added.find("\r\n");
        if (end == std::string_view::npos || !IsQuickSetupLine(added.substr(0, end))) return false;
        added.remove_prefix(end + 2);
    }
    return true;
}

// The text before Ctrl+Z stays as it was; after it come the added lines
// (after a line end for a last line that had none), with what followed
// Ctrl+Z kept before them or after them.
void CheckMenuFileGrowth(std::string_view before, std::string_view after) {
    const std::string_view body = before.substr(0, before.find(kEndOfText));
    const std::string_view endOfText = before.substr(body.size());
    Require(after.substr(0, body.size()) == body, "the menu file's text is kept");
    std::string_view added = after.substr(body.size());
    Require(added.ends_with(endOfText), "the end-of-text mark and what follows it stay after the added lines");
    added.remove_suffix(endOfText.size());
    if (!added.empty() && !body.empty() && body.back() != '\n' && body.back() != '\r') {
        Require(added.starts_with("\r\n"), "an unended last line is ended before a line is added");
        added.remove_prefix(2);
    }
    Require(AreQuickSetupLines(added), "the menu file grew only by Quick Setup lines");
}

// Besides folders, only the menu file and TEMP.BAT may be on the drive.
void CheckNoOtherFiles(const std::string& root, const std::string& menuName) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_directory()) continue;
        const std::filesystem::path relative = entry.path().lexically_relative(root);
        Require(relative == menuName || relative == korvel::kBatchFileName, "no other file is left on the drive");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input input = Split(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string& root = korvel::fuzz::EmptyDrive();
    const std::string menuName = MenuFileName(input.tail);
    if (!input.menuFile.empty()) std::ofstream(root + "/" + menuName, std::ios::binary) << input.menuFile;

    korvel::SimulationHost host(root, korvel::LocalTime{2024, 6, 7, 10, 0, 0, 0});
    korvel::Pc pc(host);
    pc.dos.commandTail = input.tail.empty() ? "" : " " + input.tail;
    ScheduleKeys(host, input.keys);
    std::optional<int> status;
    try {
        status = korvel::RunKorvel(pc);
    } catch (const korvel::SimulationStopped&) {
    }

    Require(!status || *status == korvel::kExitBatchWritten || *status == korvel::kExitFailure,
            "the program ends with status 0 or 1, or waits");
    const std::filesystem::path batchPath = std::filesystem::path(root) / korvel::kBatchFileName;
    const bool batchWritten = std::filesystem::exists(batchPath);
    Require(batchWritten == (status == korvel::kExitBatchWritten), "TEMP.BAT is there exactly after status 0");
    if (batchWritten) CheckBatchFile(ReadFile(batchPath), input.menuFile);
    CheckMenuFileGrowth(input.menuFile, ReadFile(std::filesystem::path(root) / menuName));
    CheckNoOtherFiles(root, menuName);
    return 0;
}
