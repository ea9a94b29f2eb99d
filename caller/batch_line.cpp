#include "caller/batch_line.h"

#include "caller/shell_word.h"
#include "platform/dos_path.h"

namespace korvel {

namespace {

std::string_view WithoutLeadingBlanks(std::string_view text) {
    while (!text.empty() && IsBatchBlank(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view Trimmed(std::string_view text) {
    text = WithoutLeadingBlanks(text);
    while (!text.empty() && IsBatchBlank(text.back())) text.remove_suffix(1);
    return text;
}

// When line starts with the command word and the word ends there (at the end
// of the line, a word separator, or one of extraEnds), the text after the
// word.
bool StartsWithWord(std::string_view line, std::string_view word, std::string_view& rest,
                    std::string_view extraEnds = {}) {
    if (line.size() < word.size() || !SameIgnoringCase(line.substr(0, word.size()), word)) return false;
    rest = line.substr(word.size());
    return rest.empty() || IsWordSeparator(rest.front()) || extraEnds.find(rest.front()) != std::string_view::npos;
}

// The text after a command word without the ";", "," or "=" that ended the
// word, which separates as a blank does and is no part of the argument.
std::string_view WithoutSeparator(std::string_view rest) {
    if (!rest.empty() && IsWordSeparator(rest.front()) && !IsBatchBlank(rest.front())) rest.remove_prefix(1);
    return rest;
}

// ECHO's argument: after the word comes one separator, a word separator or
// a dot; the
// text after it is echoed unless it is empty, ON or OFF.
void ReadEcho(std::string_view rest, BatchLine& line) {
    if (rest.empty()) {
        line.command = BatchCommand::EchoState;
        return;
    }
    const bool dot = rest.front() == '.';
    rest.remove_prefix(1);
    const std::string_view word = Trimmed(rest);
    if (!dot && word.empty())
        line.command = BatchCommand::EchoState;
    else if (!dot && SameIgnoringCase(word, "ON"))
        line.command = BatchCommand::EchoOn;
    else if (!dot && SameIgnoringCase(word, "OFF"))
        line.command = BatchCommand::EchoOff;
    else {
        line.command = BatchCommand::EchoText;
        line.argument = std::string(rest);
    }
}

// "<", ">" or "|": input or output taken elsewhere, which the shell does.
bool HasRedirection(std::string_view text) {
    return text.find_first_of("<>|") != std::string_view::npos;
}

// An ECHO whose text goes elsewhere becomes the shell's own echo, whose
// name is in small letters, with the same text and redirection; the
// separator after ECHO (a blank, a dot, ";", "," or "=") becomes a blank,
// so that "ECHO;x > F" cannot start a second command.
std::string ShellEcho(std::string_view rest) {
    return "echo " + std::string(rest.substr(1));
}

// A CD with the shell's operators ("cd /tmp && ls") is the shell's own cd,
// in small letters, with its argument as written.
std::string ShellChangeDirectory(std::string_view argument) {
    return "cd" + std::string(!argument.empty() && IsBatchBlank(argument.front()) ? "" : " ") + std::string(argument);
}

bool IsDriveChange(std::string_view word) {
    return word.size() == 2 && word[1] == ':' && DosUpper(word[0]) >= 'A' && DosUpper(word[0]) <= 'Z';
}

bool IsChangeDirectory(std::string_view text, std::string_view& rest) {
    return StartsWithWord(text, "CD", rest, "\\/.") || StartsWithWord(text, "CHDIR", rest, "\\/.");
}

}  // namespace

BatchLine ClassifyBatchLine(std::string_view text) {
    BatchLine line;
    text = WithoutLeadingBlanks(text);
    if (!text.empty() && text.front() == '@') {
        line.shown = false;
        text = WithoutLeadingBlanks(text.substr(1));
    }
    line.text = std::string(text);
    std::string_view rest;
    if (Trimmed(text).empty()) {
        line.command = BatchCommand::Nothing;
    } else if (text.front() == ':') {
        line.command = BatchCommand::Nothing;
        line.shown = false;
    } else if (StartsWithWord(text, "ECHO", rest, ".") && HasRedirection(rest)) {
        line.command = BatchCommand::ShellCommand;
        line.argument = ShellEcho(rest);
    } else if (StartsWithWord(text, "ECHO", rest, ".")) {
        ReadEcho(rest, line);
    } else if (StartsWithWord(text, "REM", rest)) {
        line.command = BatchCommand::Remark;
    } else if (StartsWithWord(text, "CLS", rest)) {
        line.command = BatchCommand::ClearScreen;
    } else if (StartsWithWord(text, "PAUSE", rest)) {
        line.command = BatchCommand::Pause;
    } else if (IsDriveChange(Trimmed(text))) {
        line.command = BatchCommand::DriveChange;
        line.argument = std::string(1, DosUpper(text.front()));
    } else if (IsChangeDirectory(text, rest)) {
        const std::string_view argument = WithoutSeparator(rest);
        const bool forShell = HasShellOperator(argument);
        line.command = forShell ? BatchCommand::ShellCommand : BatchCommand::ChangeDirectory;
        line.argument = forShell ? ShellChangeDirectory(argument) : std::string(Trimmed(argument));
    } else if (StartsWithWord(text, "MENU", rest)) {
        line.command = BatchCommand::StartMenu;
        line.argument = std::string(Trimmed(WithoutSeparator(rest)));
    } else {
        line.command = BatchCommand::ShellCommand;
        line.argument = std::string(text);
    }
    return line;
}

}  // namespace korvel
