// Reading batch file lines: DOS's own commands, MENU, and shell commands.
#include <gtest/gtest.h>

#include "caller/batch_line.h"

namespace korvel {
namespace {

// One batch line and what ClassifyBatchLine must make of it. A row that stops after the argument
// expects the line to be shown, with its own text unchanged.
struct Case {
    const char* line;
    BatchCommand command;
    const char* argument;
    // False for a label and for a line behind an @, whose text is still checked.
    bool shown = true;
    const char* text = nullptr;  // the shown text, when it is not the line itself
};

// The checks are EXPECT, not ASSERT, so a wrong row reports each field that differs and the loop
// goes on to the next row. The message quotes the line, which tells the rows apart and makes
// trailing blanks visible.
void ExpectClassified(const Case& c) {
    const BatchLine line = ClassifyBatchLine(c.line);
    EXPECT_EQ(line.command, c.command) << '"' << c.line << '"';
    EXPECT_EQ(line.argument, c.argument) << '"' << c.line << '"';
    EXPECT_EQ(line.shown, c.shown) << '"' << c.line << '"';
    // Only a null text falls back to the line. The row of three blanks gives an empty string
    // instead, so it does expect an empty text.
    EXPECT_EQ(line.text, c.text ? c.text : c.line) << '"' << c.line << '"';
}

TEST(BatchLine, CommandsAndTheirArguments) {
    using C = BatchCommand;
    const Case cases[] = {
        {"", C::Nothing, ""},
        {"   ", C::Nothing, "", true, ""},
        {":LOOP", C::Nothing, "", false},
        {"ECHO", C::EchoState, ""},
        {"echo   ", C::EchoState, ""},
        {"ECHO OFF", C::EchoOff, ""},
        {"Echo off  ", C::EchoOff, ""},
        {"ECHO ON", C::EchoOn, ""},
        {"@ECHO OFF", C::EchoOff, "", false, "ECHO OFF"},
        {"  @  echo on", C::EchoOn, "", false, "echo on"},
        {"ECHO Hello, world", C::EchoText, "Hello, world"},
        {"ECHO  two blanks", C::EchoText, " two blanks"},  // one separator is dropped
        {"ECHO OFF now", C::EchoText, "OFF now"},
        {"ECHO.", C::EchoText, ""},
        {"ECHO.OFF", C::EchoText, "OFF"},
        {"ECHO.   ", C::EchoText, "   "},
        {"ECHOED", C::ShellCommand, "ECHOED"},
        {"echo note >> NOTES.TXT", C::ShellCommand, "echo note >> NOTES.TXT"},
        {"ECHO done >> LOG", C::ShellCommand, "echo done >> LOG"},
        {"Echo y | del", C::ShellCommand, "echo y | del"},
        {"ECHO.>EMPTY", C::ShellCommand, "echo >EMPTY"},
        {"REM", C::Remark, ""},
        {"rem a note", C::Remark, ""},
        {"REMOVE x", C::ShellCommand, "REMOVE x"},
        {"CLS", C::ClearScreen, ""},
        {"cls ", C::ClearScreen, ""},
        {"C:", C::DriveChange, "C"},
        {"d:  ", C::DriveChange, "D"},
        {"C:\\BIN\\WP", C::ShellCommand, "C:\\BIN\\WP"},
        {"1:", C::ShellCommand, "1:"},
        {"CD", C::ChangeDirectory, ""},
        {"CD\\", C::ChangeDirectory, "\\"},
        {"CD\\LOTUS ", C::ChangeDirectory, "\\LOTUS"},
        {"cd ..", C::ChangeDirectory, ".."},
        {"CD..", C::ChangeDirectory, ".."},
        {"CD/tmp", C::ChangeDirectory, "/tmp"},
        {"chdir Menu\\Games", C::ChangeDirectory, "Menu\\Games"},
        {"CHDIR", C::ChangeDirectory, ""},
        {"CDROM", C::ShellCommand, "CDROM"},
        {"cd ~/work", C::ChangeDirectory, "~/work"},
        {"CD \"$HOME/my files\" ", C::ChangeDirectory, "\"$HOME/my files\""},
        {"CD \"a && b\"", C::ChangeDirectory, "\"a && b\""},  // quoted: a folder's name
        {"cd /tmp && ls", C::ShellCommand, "cd /tmp && ls"},
        {"CD /tmp; rm x", C::ShellCommand, "cd /tmp; rm x"},
        {"CD\\TMP|cat", C::ShellCommand, "cd \\TMP|cat"},
        {"chdir $(pwd)", C::ShellCommand, "cd $(pwd)"},
        {"@CD `pwd` ", C::ShellCommand, "cd `pwd` ", false, "CD `pwd` "},
        {"MENU MAIN.KAV", C::StartMenu, "MAIN.KAV"},
        {"menu games.kav ", C::StartMenu, "games.kav"},
        {"Menu", C::StartMenu, ""},
        {"@MENU  A.KAV  B", C::StartMenu, "A.KAV  B", false, "MENU  A.KAV  B"},
        {"MENUS", C::ShellCommand, "MENUS"},
        {"MENU.BAT", C::ShellCommand, "MENU.BAT"},
        {"printf '%s\\n' hi > out", C::ShellCommand, "printf '%s\\n' hi > out"},
        {"  ls -l", C::ShellCommand, "ls -l", true, "ls -l"},
    };
    for (const Case& c : cases) ExpectClassified(c);
}

// As DOS reads a line, ";", "," and "=" end a command word as a blank does,
// and are no part of what follows: "REM;rm x" is a remark, never a command
// for the shell, and the separator never reaches the shell's text.
TEST(BatchLine, SemicolonCommaAndEqualsEndTheCommandWord) {
    using C = BatchCommand;
    // Only the one separator behind the command word goes: "ECHO,hello, world" keeps its second
    // comma, and "CD;/tmp;ls" becomes "cd /tmp;ls", still a line for the shell. A separator with
    // nothing behind it leaves the bare command, so "ECHO=" asks for the echo state. Where the
    // word in front is not one of the batch commands, as in "REMARK;x" or "ls;touch x", the line
    // reaches the shell unchanged, separator included.
    const Case cases[] = {
        {"REM;touch INJ", C::Remark, ""},
        {"REM,touch INJ", C::Remark, ""},
        {"rem=touch INJ", C::Remark, ""},
        {"@REM;touch INJ", C::Remark, "", false, "REM;touch INJ"},
        {"REM;", C::Remark, ""},
        {"REMARK;x", C::ShellCommand, "REMARK;x"},
        {"ECHO;hello", C::EchoText, "hello"},
        {"ECHO,hello, world", C::EchoText, "hello, world"},
        {"ECHO=", C::EchoState, ""},
        {"ECHO;OFF", C::EchoOff, ""},
        {"ECHO;x > OUT", C::ShellCommand, "echo x > OUT"},
        {"ECHO,x|cat", C::ShellCommand, "echo x|cat"},
        {"CLS;touch INJ", C::ClearScreen, ""},
        {"cls,", C::ClearScreen, ""},
        {"CD;\\TMP", C::ChangeDirectory, "\\TMP"},
        {"CD,..", C::ChangeDirectory, ".."},
        {"CD=", C::ChangeDirectory, ""},
        {"CHDIR;Menu", C::ChangeDirectory, "Menu"},
        {"CD;/tmp;ls", C::ShellCommand, "cd /tmp;ls"},
        {"CDX;y", C::ShellCommand, "CDX;y"},
        {"MENU;GAMES.KAV", C::StartMenu, "GAMES.KAV"},
        {"menu,", C::StartMenu, ""},
        {"MENU=A.KAV B", C::StartMenu, "A.KAV B"},
        {"MENUS;x", C::ShellCommand, "MENUS;x"},
        {"ls;touch x", C::ShellCommand, "ls;touch x"},
    };
    for (const Case& c : cases) ExpectClassified(c);
}

}  // namespace
}  // namespace korvel
