// The two encodings a menu file's text may be in.  Stored menu files are
// code page 437 bytes; files written in a Linux editor are UTF-8.  A file is
// taken as UTF-8 only when all of it is valid UTF-8 and it holds at least one
// multi-byte sequence, so a plain ASCII file and every file that was read as
// code page 437 before still read exactly the same.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// Follows a byte stream block by block and tells whether it is UTF-8 in the
// sense above.  A sequence may be split across blocks.
struct Utf8Scan {
    bool valid = true;
    bool multiByte = false;
    int pending = 0;          // continuation bytes still expected
    unsigned char lead = 0;   // the lead byte of the open sequence
    bool secondByte = false;  // the next byte is the second of the sequence

    void Feed(std::string_view bytes);
    // True once the whole stream is fed, when it was UTF-8 with a multi-byte sequence.
    bool IsUtf8() const { return valid && multiByte && pending == 0; }
};

// True when text is valid UTF-8 holding at least one multi-byte sequence.
bool IsUtf8Text(std::string_view text);

// True when text holds a well-formed multi-byte sequence of a character
// that code page 437 has, whether or not the rest of it is UTF-8: a text
// that is not UTF-8 but holds one mixes the two.  Other characters are
// left out, since code page 437 bytes form some by chance ("\xCD\xBB",
// the end of a double line, is U+037B).
bool HoldsUtf8Cp437Character(std::string_view text);

// The characters of text, or nothing when it is not valid UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view text);

// Appends the UTF-8 form of one character.
void AppendUtf8(std::string& out, char32_t c);

// UTF-8 text as code page 437 codes: ASCII stays as it is, every other
// character becomes its code, or '?' where code page 437 has none (a
// malformed sequence too, one '?' a byte).
std::string Cp437FromUtf8(std::string_view text);

// Code page 437 text as UTF-8: codes 127 to 255 become the glyphs the PC
// draws for them; codes below 127 are left as they are, so tab, bell and
// the other controls still act.
std::string Utf8FromCp437(std::string_view text);

}  // namespace korvel
