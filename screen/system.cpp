#include "screen/system.h"

#include <string>

#include "platform/dos_path.h"
#include "platform/drive.h"
#include "platform/host.h"
#include "platform/line_reader.h"
#include "platform/text_encoding.h"

namespace korvel {

namespace {

constexpr int kFileAlreadyOpen = 55;
constexpr int kBadFileMode = 54;
constexpr const char* kLineEnd = "\r\n";

// Runs one attempt of an operation until it succeeds; each failure enters
// the error handler, whose return asks for the attempt to be made again.
template <class Attempt>
void RunTrapped(Pc& pc, Here here, std::string fileName, Attempt attempt) {
    for (;;) {
        const int code = attempt();
        if (code == 0) return;
        pc.trap.fileName = fileName;
        RaiseError(pc, code, here);
    }
}

ResolvedPath Resolve(const Pc& pc, std::string_view dosPath) {
    return pc.host.drive().resolve(DosLocation{pc.dos.currentDrive, pc.dos.currentDirectory}, dosPath);
}

// A file that is not a regular file (a FIFO, a device, a socket, a
// directory) is refused by the drive without blocking and without a byte
// read from it.  A file that is missing needs no reason: its own screen
// says so.
int OpenInput(Drive& drive, FileChannel& channel, const std::string& hostPath) {
    const int code = drive.openRead(hostPath, channel.file);
    if (code == 0) return 0;
    const bool missing = code == dos_error::kFileNotFound || code == dos_error::kPathNotFound;
    channel.readFailure = missing ? std::string() : channel.file.failure;
    return code;
}

// Copies the text of the file appended to, up to its first end-of-text
// mark, into the new file, learning on the way whether its last line lacks
// its line end and whether it is UTF-8.  What the block held from the mark
// on waits in pending, the rest of the file in the original, for the close.
int CopyText(Drive& drive, FileChannel& channel) {
    std::string block(kReadBlockBytes, '\0');
    Utf8Scan scan;
    char lastTextByte = '\n';
    while (channel.original.isOpen()) {
        const long got = drive.read(channel.original, block.data(), block.size());
        if (got < 0) return channel.original.error;
        if (got == 0) {
            drive.close(channel.original);
            break;
        }
        const std::string_view bytes(block.data(), static_cast<std::size_t>(got));
        const std::size_t mark = bytes.find(kEndOfTextMark);
        const std::string_view text = bytes.substr(0, mark);
        scan.Feed(text);
        if (!text.empty()) lastTextByte = text.back();
        if (const int code = drive.write(channel.file, text)) return code;
        if (mark != std::string_view::npos) {
            channel.pending = bytes.substr(mark);
            break;
        }
    }
    channel.lineEndDue = lastTextByte != '\n' && lastTextByte != '\r';
    channel.utf8Text = scan.IsUtf8();
    return 0;
}

// Writes what followed the text: the end-of-text mark and the rest of the
// file appended to, a block at a time, each block once.
int CopyRest(Drive& drive, FileChannel& channel) {
    std::string block(kReadBlockBytes, '\0');
    for (;;) {
        if (!channel.pending.empty()) {
            if (const int code = drive.write(channel.file, channel.pending)) return code;
            channel.pending.clear();
        }
        if (!channel.original.isOpen()) return 0;
        const long got = drive.read(channel.original, block.data(), block.size());
        if (got < 0) return channel.original.error;
        if (got == 0) drive.close(channel.original);
        else channel.pending.assign(block.data(), static_cast<std::size_t>(got));
    }
}

// Drops whatever the channel holds open; a new file that was not put in
// place leaves nothing, and its target stays as it was.
void AbandonChannel(Drive& drive, FileChannel& channel) {
    drive.close(channel.file);
    drive.close(channel.original);
    channel = FileChannel{};
}

// An append opens the file to read its text and a new file that will take
// its place, then copies the text across.
int OpenForAppend(Drive& drive, FileChannel& channel, const std::string& hostPath) {
    int code = drive.append(hostPath, channel.original, channel.file);
    if (code == 0) code = CopyText(drive, channel);
    if (code != 0) AbandonChannel(drive, channel);
    return code;
}

int OpenChannel(Pc& pc, FileChannel& channel, std::string_view name, char mode) {
    if (channel.mode != 0) return kFileAlreadyOpen;
    if (mode != 'I' && mode != 'O' && mode != 'A') return kBadFileMode;
    channel.readFailure.clear();
    const ResolvedPath path = Resolve(pc, name);
    if (path.error) return path.error;
    Drive& drive = pc.host.drive();
    const int code = mode == 'I'   ? OpenInput(drive, channel, path.hostPath)
                     : mode == 'O' ? drive.createReplace(path.hostPath, channel.file)
                                   : OpenForAppend(drive, channel, path.hostPath);
    if (code != 0) return code;
    channel.dosName = std::string(name);
    channel.mode = mode;
    return 0;
}

// Writes one line; a line appended to a text whose last line has no line
// end gets one first, so the new line stays a line of its own.  The drive
// writes all of it or nothing, so that a retry writes it once.
int WriteOneLine(Drive& drive, FileChannel& channel, std::string_view text) {
    if (channel.mode != 'O' && channel.mode != 'A') return kBadFileMode;
    std::string line = channel.lineEndDue ? kLineEnd : "";
    line += text;
    line += kLineEnd;
    if (const int code = drive.write(channel.file, line)) return code;
    channel.lineEndDue = false;
    return 0;
}

// Closes the channel; a new file then takes its target's place in one
// step.  A file that cannot be finished stays open, so that a retry tries
// again and a stop drops it.
int CloseChannel(Drive& drive, FileChannel& channel) {
    if (channel.mode == 'A') {
        if (const int code = CopyRest(drive, channel)) return code;
    }
    if (channel.mode == 'O' || channel.mode == 'A') {
        if (const int code = drive.commit(channel.file)) return code;
    }
    AbandonChannel(drive, channel);
    return 0;
}

}  // namespace

void RaiseError(Pc& pc, int code, Here here) {
    pc.trap.code = code;
    pc.trap.location = here.number;
    if (!pc.trap.handler) EndProgram(pc, kExitFailure);  // which drops an unfinished output file
    pc.trap.handler();
}

void OpenFile(Pc& pc, std::string_view name, char mode, Here here) {
    RunTrapped(pc, here, std::string(name), [&] { return OpenChannel(pc, pc.dos.channel, name, mode); });
}

std::string_view ReadLine(Pc& pc, Here here) {
    std::string_view line;
    RunTrapped(pc, here, pc.dos.channel.dosName, [&] {
        FileChannel& channel = pc.dos.channel;
        if (channel.mode != 'I') return kBadFileMode;
        switch (NextLine(channel.input, ReadingFrom(pc.host.drive(), channel.file), line)) {
            case ReadStatus::Line: return 0;
            case ReadStatus::End: return dos_error::kInputPastEnd;
            case ReadStatus::Failed: break;
        }
        channel.readFailure = channel.file.failure;
        return channel.file.error;
    });
    return line;
}

// A read that fails is no end: the next ReadLine reports the failure
// instead of the file seeming shorter than it is.
bool AtEndOfFile(Pc& pc) {
    FileChannel& channel = pc.dos.channel;
    if (channel.mode != 'I') return true;
    return PeekText(channel.input, ReadingFrom(pc.host.drive(), channel.file)) == ReadStatus::End;
}

void WriteLine(Pc& pc, std::string_view text, Here here) {
    RunTrapped(pc, here, pc.dos.channel.dosName, [&] { return WriteOneLine(pc.host.drive(), pc.dos.channel, text); });
}

bool AppendingToUtf8Text(const Pc& pc) {
    const FileChannel& channel = pc.dos.channel;
    return channel.mode == 'A' && channel.utf8Text;
}

void CloseFiles(Pc& pc, Here here) {
    RunTrapped(pc, here, pc.dos.channel.dosName, [&] { return CloseChannel(pc.host.drive(), pc.dos.channel); });
}

void MakeDirectory(Pc& pc, std::string_view path, Here here) {
    RunTrapped(pc, here, std::string(path), [&] {
        const ResolvedPath resolved = Resolve(pc, path);
        if (resolved.error) return resolved.error;
        return pc.host.drive().makeFolder(resolved.hostPath);
    });
}

void RunCommand(Pc& pc, std::string_view text) {
    // A drive change to a drive that exists; the interpreter answers
    // anything else with a message of its own and changes nothing.
    if (text.size() == 2 && text[1] == ':') {
        const char drive = DosUpper(text[0]);
        if (Resolve(pc, std::string{drive, ':'}).error == 0) pc.dos.currentDrive = drive;
    }
}

std::string CommandTail(const Pc& pc) {
    const std::string& tail = pc.dos.commandTail;
    const std::size_t first = tail.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : DosUpper(tail.substr(first));
}

void EndProgram(Pc& pc, int status) {
    AbandonChannel(pc.host.drive(), pc.dos.channel);
    throw ProgramEnd{status};
}

void SetErrorHandler(Pc& pc, std::function<void()> handler) {
    pc.trap.handler = std::move(handler);
}

int ErrorCode(const Pc& pc) {
    return pc.trap.code;
}

int ErrorLocation(const Pc& pc) {
    return pc.trap.location;
}

}  // namespace korvel
