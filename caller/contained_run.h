// Running a selection contained (korvel-batch --contained): before any line
// runs, the batch file's command lines are read (contained_line.h) and the
// programs they name are looked up as they resolve at that moment, on PATH
// and from the folder the selection starts in; korvel-batch then puts itself
// under a rule set that allows executing only those files and the
// --allow-exec paths (exec_containment.h), so that every program it starts,
// and everything those start, gets "Permission denied" for any other.  It
// starts each line's programs itself, with their pipes and redirections:
// there is no shell in between that a contained program could start again.
#pragma once

#include <string>
#include <vector>

#include "caller/batch_line.h"
#include "caller/contained_line.h"

namespace korvel {

struct ContainedSelection {
    std::vector<std::string> allowExec;  // the --allow-exec paths
    std::vector<std::string> programs;   // the program files the lines name
    std::string refusal;                 // the first line that cannot run contained, and why
    bool menuReached = false;            // the lines after a MENU line never run
};

// Takes in line number of the batch file: notes the programs of a command
// line, or why it cannot run contained, up to the first MENU line.
void NoteContainedLine(ContainedSelection& selection, long number, const BatchLine& line);

// The environment variables that name a program to start, each set so that
// it starts nothing the selection does not allow: kept where it names an
// allowed program, else /bin/false (PAGER: less, where that is allowed);
// less is told to be secure (LESSSECURE=1: no shell, no editor, no other
// file opened from within it).
void SetContainedEnvironment(const ContainedSelection& selection);

// Puts korvel-batch under the selection's rule set; "" on success, else
// why it cannot (then nothing of the selection may run).
std::string EnterContainment(const ContainedSelection& selection);

// Runs one command line that NoteContainedLine accepted, and waits for it.
void RunContainedLine(const ContainedLine& line);

}  // namespace korvel
