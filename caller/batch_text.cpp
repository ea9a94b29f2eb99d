/*
 * Turns batch file bytes into lines and directories into DOS display text; BatchFileLines feeds
 * bytes held in memory through ReadBatchLines, so both split lines alike.
 */
#include "caller/batch_text.h"

#include <algorithm>

#include "platform/dos_path.h"

namespace korvel {

BatchTextRead ReadBatchLines(const ByteSource& source, const std::function<bool(std::string_view)>& each) {
    LineReader reader;
    std::string_view line;
    ReadStatus status;
    while ((status = NextLine(reader, source, line)) == ReadStatus::Line)
        if (!each(line)) break;
    // A stop by each leaves status at Line, which counts as End here; utf8 then speaks just for
    // the text read so far.
    const bool ended = status != ReadStatus::Failed;
    return {ended ? ReadStatus::End : ReadStatus::Failed, ended && reader.encoding.IsUtf8()};
}

std::vector<std::string> BatchFileLines(std::string_view bytes) {
    const ByteSource source = [&bytes](char* into, std::size_t room) -> long {
        // Once bytes is used up, n is 0 and the source reports the end of its input.
        const std::size_t n = std::min(room, bytes.size());
        bytes.copy(into, n);
        bytes.remove_prefix(n);
        return static_cast<long>(n);
    };
    std::vector<std::string> lines;
    ReadBatchLines(source, [&lines](std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

std::string DosDirectoryText(char drive, std::string_view dosDirectory) {
    return std::string{DosUpper(drive), ':', '\\'} + DosUpper(std::string(dosDirectory));
}

}  // namespace korvel
