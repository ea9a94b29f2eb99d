#include "menu/batch_file.h"

#include "menu/menu_model.h"
#include "screen/system.h"

namespace korvel {

namespace {

// A file in the folder the command line named.
std::string BatchFolderPath(const std::string& folder, const char* name) {
    return "C:\\" + folder + (folder.empty() ? "" : "\\") + name;
}

// TEMP.BAT in the current directory, or in the folder the command line named.
std::string BatchFilePath(const Shell& shell) {
    const std::optional<std::string>& folder = shell.options.batchDirectory;
    if (!folder) return kBatchFileName;
    return BatchFolderPath(*folder, kBatchFileName);
}

}  // namespace

void WriteBatchFile(Shell& shell, const std::vector<std::string>& lines) {
    Pc& pc = shell.pc;
    OpenFile(pc, BatchFilePath(shell), 'O');
    for (const std::string& line : lines) WriteLine(pc, line);
    CloseFiles(pc);
}

void WriteSelectionRecord(Shell& shell, int s) {
    const std::optional<std::string>& folder = shell.options.batchDirectory;
    if (!folder || !shell.options.syslog) return;
    Pc& pc = shell.pc;
    OpenFile(pc, BatchFolderPath(*folder, kSelectionRecordName), 'O');
    WriteLine(pc, std::string(1, SelectionLetter(s)));
    CloseFiles(pc);
}

}  // namespace korvel
