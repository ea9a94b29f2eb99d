// Menu files for scenario tests.
#pragma once

#include <string>
#include <vector>

#include "scenario.h"
#include "shell/password_check.h"

namespace korvel::testing {

// S1 background 1, S2 date 14, S3/S4 key labels 0 on 7, S5/S6 highlight 0
// on 7, S7 selections 15, S8 frame 11, S9 title 14, S10 the frame style.
inline std::string HeaderLine(const std::string& title, int style = 1, const std::string& password = "") {
    return password + "^" + title + "^1^14^7^0^7^0^15^11^14^" + std::to_string(style) + "^";
}

// n selections named "Item A", "Item B", ..., each running "ECHO <letter>".
inline std::vector<std::string> SelectionLines(int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) {
        const char letter = static_cast<char>('A' + i);
        lines.push_back(std::string("^Item ") + letter + "^ECHO " + letter + "^");
    }
    return lines;
}

inline std::string MenuFile(const std::string& header, const std::vector<std::string>& lines) {
    std::string text = header + "\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

inline std::string MenuOf(int selections, int style = 1) {
    return MenuFile(HeaderLine("Title", style), SelectionLines(selections));
}

// Time enough after a wrong password for its tones and the pause that
// follows, however many wrong ones came before it.
inline constexpr std::chrono::milliseconds kAfterWrongPassword =
    kLongestWrongPasswordPause + std::chrono::seconds(1);

}  // namespace korvel::testing
