#include "screen/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "platform/descriptor_write.h"
#include "platform/dos_path.h"
#include "platform/host.h"
#include "platform/line_reader.h"
#include "platform/text_encoding.h"

namespace korvel {

namespace {

constexpr int kFileAlreadyOpen = 55;
constexpr int kBadFileMode = 54;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
constexpr const char* kLineEnd = "\r\n";
// Appending reads the file in blocks, as every text is read; what follows
// the end-of-text mark is kept in memory, up to the longest line's length.
constexpr std::size_t kMaxTextTail = kLineCap;
// An unnamed file is linked into place through its descriptor's name here.
constexpr const char* kOwnDescriptors = "/proc/self/fd/";
constexpr int kScratchNameTries = 100;
constexpr int kScratchNameLetters = 6;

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

bool ParentExists(const std::string& hostPath) {
    const auto slash = hostPath.find_last_of('/');
    const std::string parent = slash == 0 ? "/" : hostPath.substr(0, slash);
    struct stat info {};
    return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The error number a failed system call stands for.
int DosErrorOf(int error, const std::string& hostPath) {
    switch (error) {
        case ENOENT: return ParentExists(hostPath) ? dos_error::kFileNotFound : dos_error::kPathNotFound;
        case ENOTDIR: return dos_error::kPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS: return dos_error::kPermissionDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return dos_error::kDiskFull;  // EFBIG is 27, which would read "out of paper"
        case EIO: return dos_error::kDeviceIo;
        case ENXIO:
        case ENODEV: return dos_error::kDiskNotReady;
        case EEXIST:
        case EISDIR: return dos_error::kPathFileAccess;
        default: return error;
    }
}

ResolvedPath Resolve(const Pc& pc, std::string_view dosPath) {
    return ResolveDosPath(pc.host.driveRoot(), DosLocation{pc.dos.currentDrive, pc.dos.currentDirectory}, dosPath);
}

FileOp OpenOperation(char mode) {
    return mode == 'I' ? FileOp::OpenRead : mode == 'O' ? FileOp::OpenWrite : FileOp::OpenAppend;
}

// Whether the name stands for a directory.  An output file replaces what
// stands at its name, so for it a link is not followed: only a directory
// itself blocks it.
bool IsDirectory(const std::string& hostPath, char mode) {
    struct stat info {};
    const int found = mode == 'O' ? lstat(hostPath.c_str(), &info) : stat(hostPath.c_str(), &info);
    return found == 0 && S_ISDIR(info.st_mode);
}

// An output file is made beside its target under a scratch name.
int CreateScratch(FileChannel& channel) {
    std::string scratch = channel.hostPath + ".XXXXXX";
    const int fd = mkstemp(scratch.data());
    if (fd < 0) return DosErrorOf(errno, channel.hostPath);
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, kNewFileMode & ~mask);
    channel.stream = fdopen(fd, "wb");
    if (!channel.stream) {
        const int error = errno;
        close(fd);
        unlink(scratch.c_str());
        return DosErrorOf(error, channel.hostPath);
    }
    channel.scratchPath = scratch;
    return 0;
}

std::string FolderOf(const std::string& hostPath) {
    const auto slash = hostPath.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : hostPath.substr(0, slash);
}

// An unnamed file in the target's folder, which a kill or a crash cannot
// leave behind: it gets its name only when it is closed.  False where the
// file system, the system or the host refuses it.
bool CreateUnnamed(Pc& pc, FileChannel& channel) {
#ifdef O_TMPFILE
    if (pc.host.injectedFault(FileOp::CreateUnnamed, channel.hostPath) != 0) return false;
    if (access(kOwnDescriptors, X_OK) != 0) return false;  // no way to link it in
    const int fd = open(FolderOf(channel.hostPath).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
    if (fd < 0) return false;
    channel.stream = fdopen(fd, "wb");
    if (!channel.stream) {
        close(fd);
        return false;
    }
    channel.unnamed = true;
    return true;
#else
    (void)pc;
    (void)channel;
    return false;
#endif
}

int CreateOutput(Pc& pc, FileChannel& channel) {
    return CreateUnnamed(pc, channel) ? 0 : CreateScratch(channel);
}

// A name beside the target that no file has yet, for a link that is
// renamed over the target at once.
std::string ScratchNameFor(const std::string& hostPath) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::minstd_rand random(static_cast<unsigned>(getpid()) ^ static_cast<unsigned>(time(nullptr)));
    std::string name = hostPath + ".";
    for (int k = 0; k < kScratchNameLetters; ++k) name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

// Gives the unnamed file the target's name.  Where nothing stands at the
// name the file is linked there directly; else it is linked under a
// scratch name and renamed over the target in one step, so that a link
// planted at the target is replaced, never followed.
int LinkIntoPlace(FileChannel& channel) {
    const std::string descriptor = kOwnDescriptors + std::to_string(fileno(channel.stream));
    if (linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, channel.hostPath.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != EEXIST) return DosErrorOf(errno, channel.hostPath);
    for (int tries = 0; tries < kScratchNameTries; ++tries) {
        const std::string scratch = ScratchNameFor(channel.hostPath);
        if (linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, scratch.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            return DosErrorOf(errno, channel.hostPath);
        }
        if (std::rename(scratch.c_str(), channel.hostPath.c_str()) == 0) return 0;
        const int error = errno;
        unlink(scratch.c_str());
        return DosErrorOf(error, channel.hostPath);
    }
    return dos_error::kPathFileAccess;
}

// Reads the file once, in blocks: where its text ends (the first
// end-of-text mark, else the end of the file), whether the text's last
// line lacks its line end, what follows the mark, and whether the text is
// UTF-8.
int ScanTextEnd(int fd, FileChannel& channel) {
    std::string block(kReadBlockBytes, '\0');
    const ByteSource source = DescriptorSource(fd);
    Utf8Scan scan;
    std::int64_t offset = 0;
    char lastTextByte = '\n';
    bool atEnd = false;
    for (;;) {
        const long got = source(block.data(), block.size());
        if (got < 0) return DosErrorOf(errno, channel.hostPath);
        if (got == 0) break;
        std::string_view bytes(block.data(), static_cast<std::size_t>(got));
        if (!atEnd) {
            const std::size_t mark = bytes.find(kEndOfTextMark);
            const std::string_view text = bytes.substr(0, mark);
            scan.Feed(text);
            if (!text.empty()) lastTextByte = text.back();
            if (mark != std::string_view::npos) {
                atEnd = true;
                channel.textEnd = offset + static_cast<std::int64_t>(mark);
                bytes.remove_prefix(mark);
            }
        }
        if (atEnd) {
            if (channel.textTail.size() + bytes.size() > kMaxTextTail) return dos_error::kPathFileAccess;
            channel.textTail += bytes;
        }
        offset += got;
    }
    if (!atEnd) channel.textEnd = offset;
    channel.lineEndDue = lastTextByte != '\n' && lastTextByte != '\r';
    channel.utf8Text = scan.IsUtf8();
    return 0;
}

// A file to append to, made when it is missing.  Only a regular file is
// taken; a FIFO or a device would block or never end.
int OpenForAppend(FileChannel& channel) {
    const OpenedText opened = OpenRegularText(channel.hostPath, OpenFor::Appending);
    if (opened.notRegular) return dos_error::kPathFileAccess;
    if (opened.fd < 0) return DosErrorOf(opened.error, channel.hostPath);
    const int fd = opened.fd;
    int code = ScanTextEnd(fd, channel);
    if (code == 0) channel.stream = fdopen(fd, "r+b");
    if (code == 0 && !channel.stream) code = DosErrorOf(errno, channel.hostPath);
    if (code != 0) {
        close(fd);
        channel.textTail.clear();
    }
    return code;
}

// A file that is not a regular file (a FIFO, a device, a socket, a
// directory) is refused without blocking and without a byte read from it.
// A file that is missing needs no reason: its own screen says so.
int OpenInput(FileChannel& channel, std::string_view name, const std::string& hostPath) {
    const OpenedText opened = OpenRegularText(hostPath);
    if (opened.fd < 0) {
        const bool missing = !opened.notRegular && (opened.error == ENOENT || opened.error == ENOTDIR);
        channel.readFailure = missing ? std::string() : OpenFailureReason(opened);
        return opened.notRegular ? dos_error::kPathFileAccess : DosErrorOf(opened.error, hostPath);
    }
    channel.stream = fdopen(opened.fd, "rb");
    if (!channel.stream) {
        const int error = errno;
        close(opened.fd);
        channel.readFailure = ReadFailureReason(error);
        return DosErrorOf(error, hostPath);
    }
    channel.dosName = std::string(name);
    channel.hostPath = hostPath;
    channel.mode = 'I';
    channel.readFailure.clear();
    return 0;
}

// The lines of an input file come straight from its descriptor, a block at
// a time; the stream only holds the descriptor for closing.
ReadStatus NextInputLine(FileChannel& channel, std::string_view& line) {
    return NextLine(channel.input, DescriptorSource(fileno(channel.stream)), line);
}

int OpenChannel(Pc& pc, FileChannel& channel, std::string_view name, char mode) {
    if (channel.stream || !channel.scratchPath.empty()) return kFileAlreadyOpen;
    if (mode != 'I' && mode != 'O' && mode != 'A') return kBadFileMode;
    channel.readFailure.clear();
    const ResolvedPath path = Resolve(pc, name);
    if (path.error) return path.error;
    if (const int fault = pc.host.injectedFault(OpenOperation(mode), path.hostPath)) return fault;
    if (mode == 'I') return OpenInput(channel, name, path.hostPath);
    if (IsDirectory(path.hostPath, mode)) return dos_error::kPathFileAccess;
    channel.dosName = std::string(name);
    channel.hostPath = path.hostPath;
    channel.mode = mode;
    if (mode == 'O') return CreateOutput(pc, channel);
    return OpenForAppend(channel);
}

// Puts the file back as it was before a line went in: cut at the text's
// end, and the end-of-text mark and what followed it written again.
void UndoAppend(const FileChannel& channel) {
    const int fd = fileno(channel.stream);
    if (ftruncate(fd, channel.textEnd) != 0) return;
    if (!channel.textTail.empty() && lseek(fd, channel.textEnd, SEEK_SET) >= 0) WriteAll(fd, channel.textTail);
}

// Appends one line where the text ends: a line end first when the last
// line has none, so the new line stays a line of its own, and the
// end-of-text mark after it.  Written straight to the descriptor (no
// buffer left holding part of it); a failed write is undone, so that a
// retry adds the line once.
int AppendOneLine(Pc& pc, FileChannel& channel, std::string_view text) {
    if (const int fault = pc.host.injectedFault(FileOp::Write, channel.hostPath)) return fault;
    std::string line = channel.lineEndDue ? kLineEnd : "";
    line += text;
    line += kLineEnd;
    const int fd = fileno(channel.stream);
    if (lseek(fd, channel.textEnd, SEEK_SET) < 0 || !WriteAll(fd, line + channel.textTail)) {
        const int error = errno;
        UndoAppend(channel);
        return DosErrorOf(error, channel.hostPath);
    }
    channel.textEnd += static_cast<std::int64_t>(line.size());
    channel.lineEndDue = false;
    return 0;
}

// Writes one line of a new file; a failed write is undone so that a retry
// writes it once.  Every line goes to the end of the file, written in
// order, and is flushed, so the file's size before the write is where to
// cut back to.
int WriteOneLine(Pc& pc, FileChannel& channel, std::string_view text) {
    if (!channel.stream || channel.mode == 'I') return kBadFileMode;
    if (channel.mode == 'A') return AppendOneLine(pc, channel, text);
    if (const int fault = pc.host.injectedFault(FileOp::Write, channel.hostPath)) return fault;
    struct stat before {};
    const bool sized = fstat(fileno(channel.stream), &before) == 0;
    std::fwrite(text.data(), 1, text.size(), channel.stream);
    std::fwrite(kLineEnd, 1, 2, channel.stream);
    if (std::fflush(channel.stream) == 0) return 0;
    const int error = errno;
    std::clearerr(channel.stream);
    if (sized && ftruncate(fileno(channel.stream), before.st_size) == 0)
        std::fseek(channel.stream, before.st_size, SEEK_SET);
    return DosErrorOf(error, channel.hostPath);
}

// Drops an unfinished output file without touching its target.
void AbandonChannel(FileChannel& channel) {
    if (channel.stream) std::fclose(channel.stream);
    if (!channel.scratchPath.empty()) unlink(channel.scratchPath.c_str());
    channel = FileChannel{};
}

// Closes the channel; an output file then replaces its target in one step,
// so a link planted at the target is replaced, never followed.
int CloseChannel(Pc& pc, FileChannel& channel) {
    if (!channel.stream && channel.scratchPath.empty()) return 0;
    if (const int fault = pc.host.injectedFault(FileOp::Close, channel.hostPath)) return fault;
    if (channel.stream) {
        // A file that cannot be made to reach the disk, or be given its
        // name, stays open, so that a retry tries again and a stop drops it.
        // Only an append changes a file the user keeps (a menu file); a new
        // output file is TEMP.BAT, which the calling program reads at once
        // and which lives no longer than the run, so it is not waited for
        // on its way to the disk (on the way back to the menu that wait
        // cost more than all the rest of the program's end).
        if (std::fflush(channel.stream) != 0 || (channel.mode == 'A' && fsync(fileno(channel.stream)) != 0)) {
            const int error = errno;
            std::clearerr(channel.stream);
            return DosErrorOf(error, channel.hostPath);
        }
        if (channel.unnamed) {
            if (const int code = LinkIntoPlace(channel)) return code;
        }
        std::fclose(channel.stream);
        channel.stream = nullptr;
    }
    if (!channel.scratchPath.empty() && std::rename(channel.scratchPath.c_str(), channel.hostPath.c_str()) != 0) {
        return DosErrorOf(errno, channel.hostPath);
    }
    channel = FileChannel{};
    return 0;
}

}  // namespace

void RaiseError(Pc& pc, int code, Here here) {
    pc.trap.code = code;
    pc.trap.location = static_cast<int>(here.line());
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
        if (!channel.stream || channel.mode != 'I') return kBadFileMode;
        if (const int fault = pc.host.injectedFault(FileOp::Read, channel.hostPath)) {
            channel.readFailure = "cannot be read (error " + std::to_string(fault) + ")";
            return fault;
        }
        switch (NextInputLine(channel, line)) {
            case ReadStatus::Line: return 0;
            case ReadStatus::End: return dos_error::kInputPastEnd;
            case ReadStatus::Failed: break;
        }
        channel.readFailure = ReadFailureReason(errno);
        return dos_error::kDeviceIo;
    });
    return line;
}

// A read that fails is no end: the next ReadLine reports the failure
// instead of the file seeming shorter than it is.
bool AtEndOfFile(Pc& pc) {
    FileChannel& channel = pc.dos.channel;
    if (!channel.stream || channel.mode != 'I') return true;
    return PeekText(channel.input, DescriptorSource(fileno(channel.stream))) == ReadStatus::End;
}

void WriteLine(Pc& pc, std::string_view text, Here here) {
    RunTrapped(pc, here, pc.dos.channel.dosName, [&] { return WriteOneLine(pc, pc.dos.channel, text); });
}

bool AppendingToUtf8Text(const Pc& pc) {
    const FileChannel& channel = pc.dos.channel;
    return channel.stream && channel.mode == 'A' && channel.utf8Text;
}

void CloseFiles(Pc& pc, Here here) {
    RunTrapped(pc, here, pc.dos.channel.dosName, [&] { return CloseChannel(pc, pc.dos.channel); });
}

void MakeDirectory(Pc& pc, std::string_view path, Here here) {
    RunTrapped(pc, here, std::string(path), [&] {
        const ResolvedPath resolved = Resolve(pc, path);
        if (resolved.error) return resolved.error;
        if (const int fault = pc.host.injectedFault(FileOp::MakeDirectory, resolved.hostPath)) return fault;
        return mkdir(resolved.hostPath.c_str(), 0777) == 0 ? 0 : DosErrorOf(errno, resolved.hostPath);
    });
}

void RunCommand(Pc& pc, std::string_view text, Here /*here*/) {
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
    AbandonChannel(pc.dos.channel);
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
