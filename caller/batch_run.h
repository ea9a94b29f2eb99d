// korvel-batch: carries out the TEMP.BAT that the menu left, as DOS would
// run that batch file, for the calling program `menu`, which runs it in a
// process of its own without starting the program korvel-batch.  ECHO, REM, CLS, PAUSE,
// drive changes and CD keep their DOS meanings, with DOS paths mapped onto the
// file system as the menu program maps them, and CD also reads its path as
// a shell word (see shell_word.h); a CD that fails skips the lines up to the
// next MENU line, so nothing runs in the wrong folder.  A MENU line passes
// control back to the menu, so lines after it are not run; every other line
// is run by /bin/sh in the current directory, its exit status ignored as DOS
// ignores it.  The lines start in the current directory wherever TEMP.BAT is.
// Under --contained no shell runs: korvel-batch starts the lines' programs
// itself, under a rule set that lets them start nothing else (see
// contained_run.h).
// Ctrl+C and Ctrl+\ stop the program of a line, never the companion.
//
// The batch file's text is code page 437, shown as UTF-8 on a UTF-8
// terminal, unless it is UTF-8 itself (made from a UTF-8 menu file): then it
// is shown as it stands.  Only a regular file is read, line by line as the
// menu reads a menu file, so memory stays bounded.  The options are in
// kUsage; exit status 0 when the batch file was carried out, 1 when it is
// not a regular file or could not be read, or it cannot run contained (no
// Landlock, no rule set), 2 for a wrong command line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvel {

// korvel-batch with the words that follow its name: its exit status.
int RunBatchProgram(const std::vector<std::string>& words);

// What korvel-batch's options say of the run.
struct BatchRunOptions {
    std::optional<std::string> batchDirectory;  // where TEMP.BAT is; the current folder when not given
    bool contained = false;
    std::vector<std::string> allowExec;
};

// Where a line's program and a PAUSE run.  korvel-batch waits for a
// program itself; menu, which carries a batch file out within its own
// process, starts each program in the selection's process group and
// serves signals while it waits.
struct LineHost {
    // Starts argv (argv[0] the program's path) with Ctrl+C and Ctrl+\ at
    // their default meaning and waits for it: 0, or the errno of a start
    // that failed.
    std::function<int(const std::vector<std::string>& argv)> runProgram;
    std::function<void()> pause;  // shows the PAUSE prompt and waits for a key
};

struct BatchResult {
    bool carriedOut = false;  // false: a message said why (korvel-batch's status 1)
    std::string directory;    // the folder the lines ended in
    std::optional<std::string> menuArguments;  // a MENU line's text, when one was reached
};

// Carries out the TEMP.BAT of options.batchDirectory, as korvel-batch does
// once it has read its command line.  Under options.contained the lines'
// programs are started by the run itself, never through host.runProgram,
// and the calling process enters the rule set: only a process of its own
// may do that.
BatchResult CarryOutBatch(const BatchRunOptions& options, const LineHost& host);

}  // namespace korvel
