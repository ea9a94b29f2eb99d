// What one line of a batch file asks for.  The commands DOS itself carries
// out (ECHO, REM, CLS, PAUSE, a drive change, CD) keep their DOS meanings; MENU
// starts the menu again and, like a batch file named in a batch file, takes
// over from the rest of the file; every other line is a command for the
// system's shell.  An ECHO line that sends its text elsewhere ("ECHO x >
// FILE", "ECHO y | PROGRAM") is one for the shell too, as the shell's echo,
// which makes the redirection as DOS would; so is a CD line holding the
// shell's operators ("CD /tmp && ls"), as the shell's cd.
#pragma once

#include <string>
#include <string_view>

namespace korvel {

enum class BatchCommand {
    Nothing,          // an empty line or a label (":NAME")
    EchoState,        // ECHO alone: tells whether echo is on
    EchoOn,           // ECHO ON
    EchoOff,          // ECHO OFF
    EchoText,         // ECHO text, ECHO. (an empty line)
    Remark,           // REM
    ClearScreen,      // CLS
    Pause,            // PAUSE: waits for a key
    DriveChange,      // X:
    ChangeDirectory,  // CD or CHDIR, with or without a path (a shell word, see shell_word.h)
    StartMenu,        // MENU and its arguments
    ShellCommand,     // anything else
};

struct BatchLine {
    BatchCommand command = BatchCommand::Nothing;
    bool shown = true;     // false for a line that starts with "@", and for labels
    std::string text;      // the line as it is shown: leading blanks and "@" removed
    std::string argument;  // text to echo, drive letter, path, menu arguments, or the command
};

// A blank, which separates the words of a batch line: a space or a tab.
constexpr bool IsBatchBlank(char c) {
    return c == ' ' || c == '\t';
}

// What ends a command word, as DOS reads a line: a blank, ";", "," or "=".
// So "REM;note" is a remark and "CD;\TMP" changes to \TMP.
constexpr bool IsWordSeparator(char c) {
    return IsBatchBlank(c) || c == ';' || c == ',' || c == '=';
}

// Reads one line of a batch file.  Command words are matched without regard
// to case; a word ends at a word separator or at the end of the line, ECHO
// also at "." ("ECHO."), and CD also at "\", "/" or "." ("CD\MENU", "CD..").
BatchLine ClassifyBatchLine(std::string_view line);

}  // namespace korvel
