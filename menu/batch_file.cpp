#include "menu/batch_file.h"

#include "menu/operation_numbers.h"
#include "screen/system.h"

namespace korvel {

namespace {

// TEMP.BAT in the current directory, or in the folder the command line named.
std::string BatchFilePath(const Shell& shell) {
    const std::optional<std::string>& folder = shell.options.batchDirectory;
    if (!folder) return kBatchFileName;
    return "C:\\" + *folder + (folder->empty() ? "" : "\\") + kBatchFileName;
}

}  // namespace

void WriteBatchFile(Shell& shell, const std::vector<std::string>& lines) {
    Pc& pc = shell.pc;
    OpenFile(pc, BatchFilePath(shell), 'O', operation::kOpenBatchFile);
    for (const std::string& line : lines) WriteLine(pc, line, operation::kWriteBatchLine);
    CloseFiles(pc, operation::kCloseBatchFile);
}

}  // namespace korvel
