// Checking a typed password, for the selection and master password
// prompts: the comparison with a stored field, typed text that leaves no
// copy of itself in memory, and the refusal of a wrong one: falling tones,
// then a pause that grows with each wrong password of the run, so that
// guesses cannot come faster than a person could type them.
#pragma once

#include <array>
#include <chrono>
#include <string>
#include <string_view>

#include "menu/menu_file.h"
#include "menu/shell_state.h"
#include "platform/line_reader.h"
#include "screen/console.h"

namespace korvel {

struct ToneStep {
    int hz;
    int ticks;
};
inline constexpr std::array<ToneStep, 2> kRefusalTones = {{{523, 5}, {131, 10}}};

// A selection's prompt checks what was typed at its eighth character; the
// master prompt takes codes 1 to this one only.
inline constexpr int kLongestSelectionPassword = 8;
inline constexpr int kHighestMasterPasswordCode = 195;
// The master prompt keeps no more than the longest password a header line
// can hold (the line's kept bytes but the field's two digits), and one
// character more, which no password can match.
inline constexpr std::size_t kLongestMasterPassword = kLineCap - 2;
inline constexpr std::size_t kMasterPromptKeeps = kLongestMasterPassword + 1;

// The pause after the n-th wrong password of the run (n from 1), as a
// login waits after a failed one: it grows by a second with each.
inline constexpr std::chrono::seconds kFirstWrongPasswordPause{2};
inline constexpr std::chrono::seconds kWrongPasswordPauseGrowth{1};
inline constexpr std::chrono::seconds kLongestWrongPasswordPause{8};
std::chrono::milliseconds WrongPasswordPause(int n);

// A wrong password at prompt (0 the master lock, s selection s): the
// falling tones, and the try counted, for the pauses and the system log.
void RefuseWrongPassword(Shell& shell, int prompt);
// The pause after the wrong passwords counted so far; what is typed
// meanwhile is thrown away, and the idle logout is served.
void PauseAfterWrongPassword(Shell& shell);

inline void SoundRefusal(Pc& pc) {
    for (const ToneStep& step : kRefusalTones) Tone(pc, step.hz, step.ticks);
}

// Overwrites the text's characters before emptying it; the volatile writes
// are not optimised away.
inline void ForgetSecret(std::string& text) {
    volatile char* cell = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) cell[i] = '\0';
    text.clear();
}

// Appends to a secret; when it must grow, the old storage is wiped before
// it is given back.
inline void AppendSecret(std::string& text, std::string_view more) {
    if (text.size() + more.size() > text.capacity()) {
        std::string grown;
        grown.reserve(2 * (text.size() + more.size()));
        grown.append(text);
        ForgetSecret(text);
        text.swap(grown);
    }
    text.append(more);
}

// Compares what was typed with the clear text of a stored password field
// (letter case counts); both are wiped afterwards.
inline bool SecretMatches(std::string& typed, std::string_view passwordField) {
    std::string clear = DecodePassword(passwordField);
    const bool same = typed == clear;
    ForgetSecret(clear);
    ForgetSecret(typed);
    return same;
}

}  // namespace korvel
