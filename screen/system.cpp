#include "screen/system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos_path.h"
#include "platform/host.h"
#include "screen/line_reader.h"

namespace korvel {

namespace {

constexpr int kFileAlreadyOpen = 55;
constexpr int kBadFileMode = 54;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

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

// A file that is not a regular file (a FIFO, a device, a socket, a
// directory) is refused without blocking and without a byte read from it.
// A file that is missing needs no reason: its own screen says so.
int OpenInput(FileChannel& channel, std::string_view name, const std::string& hostPath) {
    const OpenedText opened = OpenTextForReading(hostPath);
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
    if (mode == 'O') return CreateScratch(channel);
    channel.stream = std::fopen(path.hostPath.c_str(), "ab");
    return channel.stream ? 0 : DosErrorOf(errno, path.hostPath);
}

// Writes one line; a failed write is undone so that a retry writes it once.
// Every line goes to the end of the file (appended, or a new file written
// in order) and is flushed, so the file's size before the write is where
// to cut back to.  ftell is not asked: where an append stream starts is the
// C library's choice, some say 0 until the first write, and a cut there
// would empty the file.
int WriteOneLine(Pc& pc, FileChannel& channel, std::string_view text) {
    if (!channel.stream || channel.mode == 'I') return kBadFileMode;
    if (const int fault = pc.host.injectedFault(FileOp::Write, channel.hostPath)) return fault;
    struct stat before {};
    const bool sized = fstat(fileno(channel.stream), &before) == 0;
    std::fwrite(text.data(), 1, text.size(), channel.stream);
    std::fwrite("\r\n", 1, 2, channel.stream);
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
        // A file that cannot be made to reach the disk stays open, so that a
        // retry tries again and a stop drops it.
        if (std::fflush(channel.stream) != 0 || (channel.mode != 'I' && fsync(fileno(channel.stream)) != 0)) {
            const int error = errno;
            std::clearerr(channel.stream);
            return DosErrorOf(error, channel.hostPath);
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
