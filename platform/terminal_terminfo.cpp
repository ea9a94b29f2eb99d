#include "platform/terminal_terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "platform/descriptor_write.h"

namespace korvel {

namespace {

// Whether a terminfo string is there: tigetstr answers null when the
// description lacks it and -1 when the name is no string capability.
bool Present(const char* capability) {
    return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

// Appends a terminfo string; an absent capability appends nothing.
void AppendCapability(std::string& out, const char* capability) {
    if (Present(capability)) out += capability;
}

// tputs hands its output over a byte at a time; it is gathered here and
// written at once.
std::string gTputsOutput;

int GatherByte(int c) {
    gTputsOutput += static_cast<char>(c);
    return c;
}

}  // namespace

TerminalDescription ProbeTerminal() {
    const char* noColour = std::getenv("NO_COLOR");
    int error = 0;
    // No descriptor: only the description is read, and the terminal is
    // asked nothing (curses asks it when it starts).
    if (setupterm(nullptr, -1, &error) != OK) return {TerminalPalette::Monochrome, TerminalAbility::Unknown};
    const TerminalDescription description{
        ChoosePalette(noColour, tigetnum("colors"), tigetnum("pairs")),
        Present(tigetstr("cup")) && Present(tigetstr("clear")) ? TerminalAbility::Usable
                                                               : TerminalAbility::CannotAddress,
        Present(tigetstr("kmous"))};
    del_curterm(cur_term);
    return description;
}

// curses keeps its own copy of the description, which the capability
// macros do not reach but tigetstr answers from.  It has entered the
// alternate screen while starting (still in its output buffer, which
// curs_set sends); the screen is left at once, and with both strings
// emptied in place curses never switches again, not even when it ends.
void StayOnNormalScreen() {
    char* enter = tigetstr("smcup");
    char* leave = tigetstr("rmcup");
    curs_set(0);
    if (Present(enter) && Present(leave)) {
        gTputsOutput.clear();
        tputs(leave, 1, GatherByte);
        WriteAll(STDOUT_FILENO, gTputsOutput);
    }
    for (char* value : {enter, leave})
        if (Present(value)) value[0] = '\0';
}

std::string LeavingSequence(int row, bool scroll) {
    std::string out = "\x18";  // CAN: ends an escape sequence that a signal cut short
    AppendCapability(out, exit_attribute_mode);
    AppendCapability(out, exit_alt_charset_mode);
    AppendCapability(out, keypad_local);
    AppendCapability(out, cursor_normal);
    if (cursor_address != nullptr) AppendCapability(out, tiparm(cursor_address, row, 0));
    out += scroll ? "\r\n" : "\r";
    return out;
}

DrawingCodes ReadDrawingCodes() {
    DrawingCodes codes;
    AppendCapability(codes.resetAttributes, exit_attribute_mode);
    AppendCapability(codes.resetAttributes, exit_alt_charset_mode);
    AppendCapability(codes.clearScreen, clear_screen);
    AppendCapability(codes.altCharsetOn, enter_alt_charset_mode);
    AppendCapability(codes.altCharsetOff, exit_alt_charset_mode);
    codes.lastCellScrolls = auto_right_margin && !eat_newline_glitch;
    return codes;
}

std::string CursorAddress(int row, int column) {
    std::string out;
    if (cursor_address != nullptr) AppendCapability(out, tiparm(cursor_address, row, column));
    return out;
}

std::string MouseKeySequence() {
    std::string out;
    AppendCapability(out, key_mouse);
    return out;
}

}  // namespace korvel
