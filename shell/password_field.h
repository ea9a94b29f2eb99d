// Making the stored field of a password: a digit, the password with each
// code raised by the shift (10 x first digit + last digit, modulo 256, as
// the menu's decoding wraps), and a digit.  The field stands in front of a
// menu line's first caret, so none of its characters may end a field or
// the line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/line_reader.h"

namespace korvel {

inline constexpr int kHighestShift = 99;

// The longest password a field is made for: the field (it and its two
// digits) and, behind it, the rest of a header line (kHeaderRoom bytes for
// "^TITLE^" and the ten settings) lie in the part of a line the menu keeps.
// The master password prompt takes any length; the menu file cannot.
inline constexpr std::size_t kHeaderRoom = 1024;
inline constexpr std::size_t kLongestPassword = kLineCap - 2 - kHeaderRoom;
// The same as typed UTF-8 text: every character of code page 437 takes at
// most three bytes; a CR may stand before the line's LF.
inline constexpr std::size_t kLongestPasswordBytes = 3 * kLongestPassword + 1;

// Whether a stored field may hold the code: not a caret or tilde (they
// would split the line's fields), not a control code or DEL (line ends,
// the end-of-file mark).
bool StorableInField(unsigned char code);
// Whether the code is printable ASCII, the same character in a code page
// 437 file and in a UTF-8 one.
bool PortableInField(unsigned char code);
// Whether every character of the field is portable.
bool PortableField(std::string_view field);

// The field of clear (code page 437 codes) with this shift (0 to 99), or
// nothing when one of its characters would not be storable.
std::optional<std::string> PasswordFieldWithShift(std::string_view clear, int shift);

// The field of clear with the first shift of 1 to 99, then 0 (which leaves
// the password readable), whose field is printable ASCII; failing that,
// the first whose field is storable; nothing when no shift stores it.
std::optional<std::string> EncodePasswordField(std::string_view clear);

// Which of the two prompts can take the password as typed: a selection's
// prompt takes up to eight characters and is cancelled by Esc, the master
// password prompt ignores codes above 195, and Enter ends both.
struct PromptFit {
    bool selectionPrompt;
    bool masterPrompt;
};
PromptFit PromptsTaking(std::string_view clear);


}  // namespace korvel
