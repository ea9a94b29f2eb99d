// Checking a typed password, for the selection and master password
// prompts: the comparison with a stored field, typed text that leaves no
// copy of itself in memory, and the falling tones that refuse a wrong one.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "menu/menu_file.h"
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
