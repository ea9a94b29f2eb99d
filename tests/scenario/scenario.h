// The whole program on the simulation host, told as the user's story:
// start with these files at this date and time, press these keys with these
// waits between, then read the screen, the tones, TEMP.BAT, the files and
// the exit status.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "shell/menu_shell.h"
#include "simulated_pc.h"

namespace korvel::testing {

struct Scenario : SimulatedPc {
    void At(int year, int month, int day, int hour, int minute, int second) {
        host.setStart(LocalTime{year, month, day, hour, minute, second, 0});
    }
    // How long the program is left alone after the last key.
    void setClosing(Ms closing) { host.setClosingTime(closing); }
    void Wait(Ms duration) { host.scheduleAction([](Pc&) {}, duration); }
    // Where korvel starts: a folder below the drive root ("" for the root).
    void StartIn(const std::string& dosDirectory) { pc.dos.currentDirectory = dosDirectory; }

    // Runs korvel with this command tail and the command line's options.
    // The exit status, or nothing when the program was still running once
    // the script had run out.
    std::optional<int> Run(const std::string& commandTail = "", const ShellOptions& options = {}) {
        pc.dos.commandTail = commandTail.empty() ? "" : " " + commandTail;
        try {
            return RunKorvel(pc, options);
        } catch (const SimulationStopped&) {
            return std::nullopt;
        }
    }

    bool Exists(const std::string& relative) const { return std::filesystem::exists(std::filesystem::path(root) / relative); }
    // The whole row as text.
    std::string Row(int row) const { return Text(row, 1, kScreenColumns); }
};

// A menu file's text from lines, each ended with CR LF.
inline std::string MenuText(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A stored password field for a clear password: the digit d1, each
// character raised by the shift 10 x d1 + d2, the digit d2.
inline std::string PasswordField(const std::string& clear, int d1, int d2) {
    const int shift = 10 * d1 + d2;
    std::string field(1, static_cast<char>('0' + d1));
    for (const char c : clear) {
        const int code = static_cast<unsigned char>(c) + shift;
        if (code > 255 || code == '^' || code == '~' || code == '\r' || code == '\n' || code == 0x1A)
            throw std::invalid_argument("password character cannot be stored with this shift");
        field += static_cast<char>(code);
    }
    return field + static_cast<char>('0' + d2);
}

}  // namespace korvel::testing
