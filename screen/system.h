// The system services: one sequential text file at a time on channel 1,
// directory creation, the drive-change command, the command tail, program
// end and the error trap.  The files are the host's drive's; these services
// keep the channel's rules and the retry.  A failing operation never
// returns its failure (an error number, platform/dos_errors.h):
// it stores the error code and the number of the call and enters the
// installed handler; when the handler returns, the operation runs again
// from its start.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/dos_errors.h"
#include "platform/pc.h"

namespace korvel {

// Which call of an operation failed, as the error screen shows it ("in
// line number N"): every call in the program has a fixed number of its own
// (menu/operation_numbers.h), which no edit of the code around it moves.
struct Here {
    int number;
};

// mode 'I' input, 'O' output (a new, empty file), 'A' append.  Appended
// lines go where the text ends, before an end-of-text mark (Ctrl+Z), which
// stays after them; a last line without its line end gets one first, so
// each appended line is a line of its own.  Written lines reach the file
// when it is closed; until then, and after any failure, the file is as it
// was.
void OpenFile(Pc& pc, std::string_view name, char mode, Here here);
// The next line without its CR LF (a lone CR or LF ends a line too), at
// most kLineCap bytes of it; valid until the next read.
std::string_view ReadLine(Pc& pc, Here here);
bool AtEndOfFile(Pc& pc);
void WriteLine(Pc& pc, std::string_view text, Here here);
// Whether the file open for appending holds UTF-8 text (valid UTF-8 with a
// multi-byte sequence up to its end-of-text mark), so that what is appended
// can go in in the same encoding.
bool AppendingToUtf8Text(const Pc& pc);
// Closes channel 1; an output file replaces its target only now.
void CloseFiles(Pc& pc, Here here);
void MakeDirectory(Pc& pc, std::string_view path, Here here);
// The command interpreter: understands a drive change "X:" and nothing else.
void RunCommand(Pc& pc, std::string_view text);

// The program's arguments, leading blanks dropped, a-z raised to capitals.
std::string CommandTail(const Pc& pc);

// Closes all files and ends the program with this exit status.
[[noreturn]] void EndProgram(Pc& pc, int status);

void SetErrorHandler(Pc& pc, std::function<void()> handler);
int ErrorCode(const Pc& pc);
int ErrorLocation(const Pc& pc);

// Stores a failure and enters the handler (ends the program when none is
// set).  Returns when the handler asks for the operation to be retried.
void RaiseError(Pc& pc, int code, Here here);

}  // namespace korvel
