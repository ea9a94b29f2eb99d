// A simulated PC for scenario tests of single pop-ups: drive C: is a fresh
// temporary folder (removed afterwards), keys are scripted, and the screen
// is read back as text and attributes.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/bios_keys.h"
#include "platform/simulation_host.h"

namespace korvel::testing {

inline std::string MakeDriveRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvel-qs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    return pattern;
}

struct SimulatedPc {
    using Ms = std::chrono::milliseconds;
    static constexpr Ms kKeyGap{60};

    SimulatedPc() : root(MakeDriveRoot()), host(root, LocalTime{2024, 6, 7, 10, 0, 0, 0}), pc(host) {}
    ~SimulatedPc() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // An ordinary key (character code) or an extended key (scan code).
    void Key(std::uint8_t ascii, std::uint8_t scanCode = 0) { host.scheduleKey({ascii, scanCode}, kKeyGap); }
    void Extended(std::uint8_t scanCode) { Key(0, scanCode); }
    void Keys(int times, std::uint8_t ascii, std::uint8_t scanCode = 0) {
        for (int i = 0; i < times; ++i) Key(ascii, scanCode);
    }
    void Type(const std::string& text) {
        for (char c : text) Key(static_cast<std::uint8_t>(c));
    }
    void Enter() { Key(ascii::kEnter, scan::kEnter); }
    void Esc() { Key(ascii::kEsc, scan::kEsc); }
    // The mouse: a driver installed, presses on a screen cell, wheel steps
    // (positive towards the user), each a key gap after what came before.
    void InstallMouse() { pc.mouse.installed = true; }
    void Click(int row, int col) { host.scheduleMousePress(MouseButton::Left, row, col, kKeyGap); }
    void RightClick(int row, int col) { host.scheduleMousePress(MouseButton::Right, row, col, kKeyGap); }
    void Wheel(int steps) { host.scheduleWheel(steps, kKeyGap); }
    // Runs once every key scheduled before it has been handled.
    void Then(std::function<void(Pc&)> action) { host.scheduleAction(std::move(action), kKeyGap); }

    // A file below the drive root (a path with slashes), made with its folders.
    void File(const std::string& relative, const std::string& content = "") {
        const std::filesystem::path path = std::filesystem::path(root) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    void Folder(const std::string& relative) { std::filesystem::create_directories(std::filesystem::path(root) / relative); }
    std::string Read(const std::string& relative) const {
        std::ifstream in(std::filesystem::path(root) / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool IsFolder(const std::string& relative) const {
        return std::filesystem::is_directory(std::filesystem::path(root) / relative);
    }

    std::string Text(int row, int col, int length) const {
        std::string text;
        for (int c = col; c < col + length; ++c) text += static_cast<char>(Char(row, c));
        return text;
    }
    int Char(int row, int col) const { return pc.shownPage()[Offset(row, col)]; }
    int Attr(int row, int col) const { return pc.shownPage()[Offset(row, col) + 1]; }
    void Poke(int row, int col, char ch) { pc.shownPage()[Offset(row, col)] = static_cast<std::uint8_t>(ch); }

    static int Offset(int row, int col) { return ((row - 1) * kScreenColumns + (col - 1)) * 2; }

    std::string root;
    SimulationHost host;
    Pc pc;
};

}  // namespace korvel::testing
