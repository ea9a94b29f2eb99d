// The key decoder of the terminal host: what the terminal sends for a key
// (the bytes of a character in the locale's character set, or an escape
// sequence) becomes the BIOS pair of character code and scan code that the
// PC's keyboard would have put into its buffer.
//
// The sequences that the terminal's description names for its keys are
// learnt first and win.  Beyond them the decoder parses the common forms
// itself: xterm's CSI and SS3 keys with modifiers (ESC [ 1 ; 5 D is
// Ctrl+Left), the VT220 ESC [ n ~ keys, the Linux console's ESC [ [ A to E
// for F1 to F5 and rxvt's variants; the mouse's reports are set apart
// (terminal_mouse_report.h), and any other complete CSI sequence (a device
// report) is no key and is dropped.  A sequence that has not ended yet waits for the rest; when the
// Esc delay runs out (SettleKeys) what waits is taken as typed: Esc, then
// the characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"
#include "platform/terminal_mouse_report.h"
#include "platform/terminal_sequence.h"

namespace korvel {

// The keys that BIOS reports as extended keys (character code 0), in the
// order of the scan code table.
enum class ExtendedKey : std::uint8_t {
    Home, Up, PgUp, Left, Begin, Right, End, Down, PgDn, Ins, Del,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
inline constexpr std::size_t kExtendedKeyCount = 23;

// The shift key held with an extended key; the BIOS gives each a scan code.
enum class KeyModifier : std::uint8_t { None, Shift, Ctrl, Alt };

// xterm's modifier parameter (1 none, 2 Shift, 3 Alt, 5 Ctrl, ... as
// 1 + a bit set of Shift 1, Alt 2, Ctrl 4) as the one modifier the BIOS
// tells apart: Ctrl before Alt before Shift.
KeyModifier ModifierOfParameter(int parameter);

// The BIOS pair of an extended key with a modifier, or nothing when the
// BIOS has no code for that combination.
std::optional<KeyPair> ExtendedKeyPair(ExtendedKey key, KeyModifier modifier);

// The BIOS pair of a character from the terminal: control codes as
// Ctrl+letter (Enter, Tab, Backspace and Esc with their own scan codes,
// DEL as Backspace), printable ASCII with the scan code of its key on a US
// keyboard, and any other character as its code page 437 code with scan
// code 0, or nothing when the code page has no such character.
std::optional<KeyPair> CharacterKeyPair(char32_t c);

// The BIOS pair of a key capability of the terminal description: a
// standard one ("kcuu1", "kf1", "kLFT" ...) or an extended one carrying
// xterm's modifier, such as "kLFT5" (Ctrl+Left); or nothing.
std::optional<KeyPair> DescriptionKeyPair(std::string_view capability);
// The extended names alone.
std::optional<KeyPair> TerminfoNameKeyPair(std::string_view name);
// Every key capability that DescriptionKeyPair knows.
std::vector<std::string> DescriptionKeyNames();

// How a parse of the characters waiting after an ESC turned out: Complete
// when the first `length` characters are one sequence (`key`, or nothing
// when it is a sequence that no key sends, such as a report of the mouse,
// then in `mouse` when it can be read); Partial while more may come; NotMine
// when the ESC does not start a sequence: it is the Esc key.
struct SequenceParse {
    SequenceStatus status = SequenceStatus::NotMine;
    std::size_t length = 0;
    std::optional<KeyPair> key;
    std::optional<MouseReport> mouse;
};

// No key sends a longer sequence than this; characters that have not ended
// a sequence by then do not start one, so what waits stays short however
// long a run of parameter characters the terminal sends.
inline constexpr std::size_t kLongestKeySequence = 32;

// Parses input, which starts with ESC.
SequenceParse ParseKeySequence(std::u32string_view input);

// A key's sequence as the terminal description names it.
struct KnownSequence {
    std::u32string sequence;
    KeyPair pair;
};

// The sequences learnt from the description; characters of an escape
// sequence still waiting for their end; the bytes of a character not yet
// complete (its conversion state); the mouse reports decoded beside the
// keys.
struct KeyDecoder {
    std::vector<KnownSequence> known;
    std::u32string pending;
    std::mbstate_t shift{};
    std::vector<MouseReport> mouseReports;
};

// Learns a key's sequence from the description.  Only sequences that start
// with ESC are learnt (single characters are keys by themselves), of ASCII
// and at most kLongestKeySequence long; the first one learnt for a sequence
// stays.
void LearnSequence(KeyDecoder& decoder, std::string_view bytes, KeyPair key);
// Parses input, which starts with ESC, with the learnt sequences: the
// longest sequence that input starts with is its key, and while a longer
// one may still come it waits.  Settling (the Esc delay has run out),
// nothing waits: a learnt sequence is taken as it is.
SequenceParse ParseDecoderSequence(const KeyDecoder& decoder, std::u32string_view input, bool settling = false);

// Decodes bytes read from the terminal, in the locale's character set (set
// with setlocale); a character cut by the end of a read is completed by the
// next.  Bytes that make no character are dropped.
void DecodeBytes(KeyDecoder& decoder, std::string_view bytes, std::vector<KeyPair>& keys);
// Decodes one character read from the terminal; decoded keys are appended.
void DecodeCharacter(KeyDecoder& decoder, char32_t c, std::vector<KeyPair>& keys);
// The Esc delay has run out: what waits is taken as typed.
void SettleKeys(KeyDecoder& decoder, std::vector<KeyPair>& keys);
// True while an escape sequence waits for more characters.
bool AwaitsMore(const KeyDecoder& decoder);

}  // namespace korvel
