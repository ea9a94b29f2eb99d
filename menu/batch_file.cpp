/*
 * Chooses the DOS path for TEMP.BAT or the selection record and writes that file. WriteLine and
 * CloseFiles name no file, so the order open, write, close is what ties the lines to the path.
 */
#include "menu/batch_file.h"

#include "menu/menu_model.h"
#include "menu/operation_numbers.h"
#include "screen/system.h"

namespace korvel {

namespace {

// A file in the folder the command line named.
std::string BatchFolderPath(const std::string& folder, const char* name) {
    // An empty folder means the root, giving C:\TEMP.BAT; the folder MENUS gives
    // C:\MENUS\TEMP.BAT.
    return "C:\\" + folder + (folder.empty() ? "" : "\\") + name;
}

// TEMP.BAT in the current directory, or in the folder the command line named.
std::string BatchFilePath(const Shell& shell) {
    const std::optional<std::string>& folder = shell.options.batchDirectory;
    // No folder is not the same as an empty one: the bare name stays in the current directory.
    if (!folder) return kBatchFileName;
    return BatchFolderPath(*folder, kBatchFileName);
}

}  // namespace

void WriteBatchFile(Shell& shell, const std::vector<std::string>& lines) {
    Pc& pc = shell.pc;
    OpenFile(pc, BatchFilePath(shell), 'O', operation::kOpenBatchFile);
    for (const std::string& line : lines) WriteLine(pc, line, operation::kWriteBatchLine);
    CloseFiles(pc, operation::kCloseBatchFile);
}

void WriteSelectionRecord(Shell& shell, int s) {
    const std::optional<std::string>& folder = shell.options.batchDirectory;
    if (!folder || !shell.options.syslog) return;
    Pc& pc = shell.pc;
    OpenFile(pc, BatchFolderPath(*folder, kSelectionRecordName), 'O', operation::kOpenSelectionRecord);
    WriteLine(pc, std::string(1, SelectionLetter(s)), operation::kWriteSelectionRecord);
    CloseFiles(pc, operation::kCloseSelectionRecord);
}

}  // namespace korvel
