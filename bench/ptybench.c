/*
 * ptybench: runs a full-screen terminal program under a pseudo-terminal of
 * 80 x 25 and measures what a person at that terminal would feel.
 *
 *   ptybench [options] -- PROGRAM [ARGS...]
 *
 *   -C DIR    working directory of the program (default: the current one)
 *   -n RUNS   how many times the program is started (default 5)
 *   -k KEYS   Down keys typed in each run (default 4)
 *   -i SECS   idle measurement, in the last run (default 10; 0 skips it)
 *   -w SECS   before the idle measurement, lets the program alone that
 *             long (default 0): a screen that blanks itself after a few
 *             minutes is then measured blanked
 *   -q MS     gap that ends a burst of output (default 50)
 *   -s SEQ    what a Down key sends: "csi" (ESC [ B), "ss3" (ESC O B) or
 *             "auto": whatever an xterm would send, ESC O B while the
 *             program has switched the cursor keys to application mode
 *             (ESC [ ? 1 h) and ESC [ B otherwise (default auto)
 *   -P FILE   writes the first paint of the first run to FILE
 *   -D FILE   writes the answer to the first Down of the first run to FILE
 *             (it is also printed, escaped, as down_answer=)
 *   -p KEYS   after the single keys of each run, pastes KEYS Down keys in
 *             one write (default 0: none)
 *   -S FILE   during the idle time, traces the program's system calls with
 *             strace into FILE and counts them
 *   -M COUNT  instead of all that: starts COUNT copies of the program, each
 *             in a pty of its own, waits for every first paint and measures
 *             their CPU time together over the idle time (-i)
 *
 * Every measurement reads the master side of the terminal, so bytes are
 * what the program wrote to its terminal.  A burst is output that goes
 * quiet for the gap (-q); its time is that of its last byte.
 *
 *   first paint  from the exec (the child reads the clock as the last thing
 *                before it calls execve) to the last byte of the first
 *                burst; its bytes; and the page faults that the program
 *                had made from its execve on when the first bytes of it
 *                were read (a perf counter enabled on the exec; without
 *                one, minflt + majflt of /proc/PID/stat less the child's
 *                faults before the exec).  The start is placed 50 ms after a
 *                second of the wall clock begins, so that a program that
 *                shows the time has no clock change inside the first paint.
 *   Down         from writing the key to the last byte of the answer (and
 *                to its first byte); the answer's bytes.  Keys are typed
 *                250 ms and 600 ms after a second begins, away from the
 *                once-a-second clock updates.
 *   idle         over -i seconds, from mid-second to mid-second: CPU time
 *                (utime + stime of /proc/PID/stat, in clock ticks; and the
 *                run time of /proc/PID/schedstat, in ns, where the kernel
 *                has it), bytes written, context switches (wakeups).
 *                After it, the next burst of idle output is printed,
 *                escaped, as idle_sample=.
 *   paste        from writing -p Down keys at once to the last byte of the
 *                output they cause (until quiet): how fast keys are taken
 *                when they come faster than a person types; and the read
 *                system calls the program made meanwhile (syscr of
 *                /proc/PID/io), how many reads the paste took.
 *   idle calls   system calls per second while idle, as strace counts them
 *                (-S; strace slows the program, so run it apart).
 *   peak RSS     VmHWM of /proc/PID/status at the end of each run.
 *   PSS          Pss of /proc/PID/smaps_rollup at the end of each run: the
 *                memory the program costs, shared pages divided among their
 *                users.
 *   first paint  first_paint_end_epoch is the wall-clock time (s) of the last
 *   end          byte of the first run's first paint, for matching a trace
 *                made with strace -ttt.
 *
 * The results are printed as KEY=VALUE lines, medians over the runs (over
 * every key of every run for the Down figures); run.sh makes the table.
 * The program is ended with SIGTERM (SIGKILL after 2 s).
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kColumns = 80, kRows = 25, kMaxRuns = 100, kMaxKeys = 100, kMaxPaste = 1000, kMaxMany = 1000 };
enum { kCaptureSize = 1 << 20 };

static const double kStartOffset = 0.05;           /* s after a second begins */
static const double kKeyOffsets[] = {0.25, 0.60};  /* s after a second begins */
static const double kIdleOffset = 0.50;
static const double kFirstPaintWaitMs = 10000.0;
static const double kAnswerWaitMs = 300.0;
static const double kEndWaitMs = 2000.0;
static const double kPasteQuietMs = 300.0;
static const double kStraceAttachMs = 500.0;
static const double kManyPaintWaitMs = 20000.0;
static const double kManySettleMs = 1000.0;

struct options {
    const char* dir;
    int runs;
    int keys;
    double idle_s;
    double alone_s;
    double quiet_ms;
    const char* sequence;
    const char* paint_file;
    const char* down_file;
    int paste_keys;
    const char* strace_file;
    int many;
    char** argv;
};

struct burst {
    size_t bytes;
    double first_ms; /* absolute, monotonic */
    double last_ms;
};

/* The session with the running program. */
static int master_fd = -1;
static pid_t child_pid = -1;
static int child_ended;
static int cursor_keys_application; /* DECCKM as the program last set it */
static double exec_ms;              /* monotonic time of the program's execve */
static long long exec_faults;       /* page faults the child made before it */
static int fault_counter = -1;      /* the kernel's count of the program's page faults */
static int sampling_faults;         /* the next output read samples the faults */
static long long faults_at_output;

/* Bytes of the current burst, kept when a dump is asked for. */
static unsigned char capture[kCaptureSize];
static size_t capture_length;
static int capturing;

static void fail(const char* what)
{
    perror(what);
    exit(2);
}

static double monotonic_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static double wall_seconds(void)
{
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (double)t.tv_sec + t.tv_nsec / 1e9;
}

static double wall_fraction(void)
{
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_nsec / 1e9;
}

/* Fields 4 to 3 + count of /proc/PID/stat (those after the name and the
   state) into values; 0 when the process is gone. */
static int stat_fields(pid_t pid, long long* values, int count)
{
    char path[64], text[4096];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return 0;
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = '\0';
    char* p = strrchr(text, ')');
    if (!p || !(p = strchr(p + 2, ' '))) return 0; /* past the state */
    for (int i = 0; i < count; ++i) values[i] = strtoll(p, &p, 10);
    return 1;
}

/* minflt + majflt (fields 10 and 12), or -1. */
static long long page_faults(pid_t pid)
{
    long long fields[9];
    return stat_fields(pid, fields, 9) ? fields[10 - 4] + fields[12 - 4] : -1;
}

/* A counter of the child's page faults from its execve on, as perf counts
   them; -1 where the kernel has none for us (then /proc/PID/stat, less
   the faults of the child before the exec, is read instead). */
static int open_fault_counter(pid_t pid)
{
    struct perf_event_attr attr;
    memset(&attr, 0, sizeof attr);
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_SOFTWARE;
    attr.config = PERF_COUNT_SW_PAGE_FAULTS;
    attr.disabled = 1;
    attr.enable_on_exec = 1;
    return (int)syscall(SYS_perf_event_open, &attr, pid, -1, -1, PERF_FLAG_FD_CLOEXEC);
}

static long long counted_faults(void)
{
    unsigned long long count = 0;
    if (fault_counter >= 0 && read(fault_counter, &count, sizeof count) == (ssize_t)sizeof count) return (long long)count;
    return page_faults(child_pid) - exec_faults;
}

/* Follows ESC [ ? Pn ; ... h / l in the output for mode 1 (cursor keys). */
static void track_modes(const unsigned char* bytes, size_t n)
{
    static int state; /* 0 text, 1 after ESC, 2 in CSI */
    static char params[64];
    static size_t length;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = bytes[i];
        if (state == 0) {
            state = c == 0x1b;
        } else if (state == 1) {
            state = c == '[' ? 2 : c == 0x1b;
            length = 0;
        } else if (c >= 0x30 && c <= 0x3f) {
            if (length + 1 < sizeof params) params[length++] = (char)c;
        } else if (c < 0x20 || c > 0x2f) {
            params[length] = '\0';
            if (params[0] == '?' && (c == 'h' || c == 'l')) {
                for (char* p = params + 1; *p;) {
                    if (strtol(p, &p, 10) == 1) cursor_keys_application = c == 'h';
                    if (*p == ';') ++p; else break;
                }
            }
            state = c == 0x1b;
        }
    }
}

/* Waits up to timeout_ms for output and reads it; 0 when none came, -1 when
   the program has ended. */
static int read_output(double timeout_ms, struct burst* b)
{
    struct pollfd p = {master_fd, POLLIN, 0};
    if (timeout_ms < 0) timeout_ms = 0;
    struct timespec t = {(time_t)(timeout_ms / 1e3), (long)(fmod(timeout_ms, 1e3) * 1e6)};
    int ready = ppoll(&p, 1, &t, NULL);
    if (ready < 0) {
        if (errno == EINTR) return 0;
        fail("ppoll");
    }
    if (ready == 0) return 0;
    unsigned char buffer[65536];
    ssize_t n = read(master_fd, buffer, sizeof buffer);
    if (n <= 0) {
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
        child_ended = 1;
        return -1;
    }
    double now = monotonic_ms();
    if (sampling_faults) {
        faults_at_output = counted_faults();
        sampling_faults = 0;
    }
    if (b->bytes == 0) b->first_ms = now;
    b->last_ms = now;
    b->bytes += (size_t)n;
    track_modes(buffer, (size_t)n);
    if (capturing) {
        size_t room = sizeof capture - capture_length;
        size_t keep = (size_t)n < room ? (size_t)n : room;
        memcpy(capture + capture_length, buffer, keep);
        capture_length += keep;
    }
    return 1;
}

/* Reads one burst: output that starts within max_wait_ms of start_ms and
   then goes quiet for quiet_ms.  Returns 1 for a burst, 0 when nothing came,
   -1 when the program ended. */
static int read_burst(double start_ms, double max_wait_ms, double quiet_ms, struct burst* b)
{
    memset(b, 0, sizeof *b);
    for (;;) {
        double now = monotonic_ms();
        double timeout = b->bytes == 0 ? start_ms + max_wait_ms - now : b->last_ms + quiet_ms - now;
        if (timeout <= 0) return b->bytes > 0;
        if (read_output(timeout, b) < 0) return -1;
    }
}

/* Reads (and counts in b) whatever comes until deadline_ms. */
static int drain_until(double deadline_ms, struct burst* b)
{
    for (;;) {
        double timeout = deadline_ms - monotonic_ms();
        if (timeout <= 0) return 0;
        if (read_output(timeout, b) < 0) return -1;
    }
}

/* Reads output until the wall clock is offset seconds into a second. */
static int drain_until_wall(double offset, struct burst* b)
{
    double wait = offset - wall_fraction();
    if (wait < 0.002) wait += 1.0;
    return drain_until(monotonic_ms() + wait * 1e3, b);
}

/* The bytes of one Down key: as asked, or as the program's cursor key mode
   last set. */
static const char* down_bytes(const char* sequence)
{
    if (strcmp(sequence, "csi") == 0) return "\033[B";
    if (strcmp(sequence, "ss3") == 0) return "\033OB";
    return cursor_keys_application ? "\033OB" : "\033[B";
}

static void write_key(const char* sequence)
{
    const char* bytes = down_bytes(sequence);
    size_t n = strlen(bytes);
    if (write(master_fd, bytes, n) != (ssize_t)n) fail("write key");
}

/* Writes count Down keys in one write, as a paste arrives. */
static void write_keys(const char* sequence, int count)
{
    static char bytes[kMaxPaste * 3];
    const char* one = down_bytes(sequence);
    for (int i = 0; i < count; ++i) memcpy(bytes + 3 * i, one, 3);
    size_t n = (size_t)count * 3;
    if (write(master_fd, bytes, n) != (ssize_t)n) fail("write paste");
}

static const char* key_name(const char* sequence)
{
    if (strcmp(sequence, "csi") == 0) return "ESC [ B";
    if (strcmp(sequence, "ss3") == 0) return "ESC O B";
    return cursor_keys_application ? "ESC O B (auto)" : "ESC [ B (auto)";
}

/* What the child tells before it calls execve: when, and the page faults
   it had made by then (the counts go on across the exec). */
struct exec_note {
    double at_ms;
    long long faults;
};

/* Starts the program under a new pty; its master side goes to *fd. */
static pid_t spawn_program(const struct options* o, int* fd, double* exec_at)
{
    struct winsize size = {kRows, kColumns, 0, 0};
    int clock_pipe[2], go_pipe[2];
    if (pipe2(clock_pipe, O_CLOEXEC) != 0 || pipe2(go_pipe, O_CLOEXEC) != 0) fail("pipe");
    pid_t pid = forkpty(fd, NULL, NULL, &size);
    if (pid < 0) fail("forkpty");
    if (pid > 0) {
        close(clock_pipe[1]);
        close(go_pipe[0]);
        /* The counter is in place before the child may exec. */
        if (exec_at) {
            if (fault_counter >= 0) close(fault_counter);
            fault_counter = open_fault_counter(pid);
        }
        if (write(go_pipe[1], "g", 1) != 1) fail("write go");
        close(go_pipe[1]);
        struct exec_note note = {monotonic_ms(), 0};
        if (read(clock_pipe[0], &note, sizeof note) != (ssize_t)sizeof note) note.at_ms = monotonic_ms();
        close(clock_pipe[0]);
        if (exec_at) *exec_at = note.at_ms;
        exec_faults = note.faults;
        return pid;
    }
    {
        char go;
        close(clock_pipe[0]);
        close(go_pipe[1]);
        if (read(go_pipe[0], &go, 1) != 1) _exit(126);
        if (o->dir && chdir(o->dir) != 0) {
            perror(o->dir);
            _exit(126);
        }
        setenv("TERM", "xterm-256color", 1);
        if (!getenv("LC_ALL")) setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("NO_COLOR");
        unsetenv("LINES");
        unsetenv("COLUMNS");
        unsetenv("ESCDELAY");
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        struct exec_note note = {0, usage.ru_minflt + usage.ru_majflt};
        note.at_ms = monotonic_ms();
        if (write(clock_pipe[1], &note, sizeof note) != (ssize_t)sizeof note) _exit(126);
        execvp(o->argv[0], o->argv);
        perror(o->argv[0]);
        _exit(127);
    }
    return pid;
}

static void start_program(const struct options* o)
{
    child_ended = 0;
    cursor_keys_application = 0;
    child_pid = spawn_program(o, &master_fd, &exec_ms);
}

/* Ends the program; returns its exit status (128 + signal for a signal). */
static int end_program(void)
{
    struct burst ignored = {0, 0, 0};
    int status = 0;
    if (!child_ended) kill(child_pid, SIGTERM);
    double deadline = monotonic_ms() + kEndWaitMs;
    while (!child_ended && monotonic_ms() < deadline) read_output(deadline - monotonic_ms(), &ignored);
    if (waitpid(child_pid, &status, WNOHANG) == 0) {
        kill(child_pid, SIGKILL);
        waitpid(child_pid, &status, 0);
    }
    close(master_fd);
    master_fd = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/* utime + stime (fields 14 and 15) in clock ticks, or -1. */
static long long cpu_ticks(pid_t pid)
{
    long long fields[12];
    return stat_fields(pid, fields, 12) ? fields[14 - 4] + fields[15 - 4] : -1;
}

/* Run time on a CPU in ns, from /proc/PID/schedstat, or -1. */
static long long cpu_ns(pid_t pid)
{
    char path[64];
    long long ns = -1;
    snprintf(path, sizeof path, "/proc/%d/schedstat", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    if (fscanf(f, "%lld", &ns) != 1) ns = -1;
    fclose(f);
    return ns;
}

/* A "Name:   value" field of /proc/PID/FILE (status, or smaps_rollup, whose
   values are in kB), or -1. */
static long long proc_field(pid_t pid, const char* file, const char* name)
{
    char path[64], line[256];
    long long value = -1;
    size_t length = strlen(name);
    snprintf(path, sizeof path, "/proc/%d/%s", (int)pid, file);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, name, length) == 0 && line[length] == ':') {
            value = strtoll(line + length + 1, NULL, 10);
            break;
        }
    }
    fclose(f);
    return value;
}

/* Starts strace on a running program, writing its trace to file. */
static pid_t start_strace(pid_t traced, const char* file)
{
    char pid_text[32];
    snprintf(pid_text, sizeof pid_text, "%d", (int)traced);
    pid_t pid = fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execlp("strace", "strace", "-f", "-qq", "-o", file, "-p", pid_text, (char*)NULL);
        _exit(127);
    }
    return pid;
}

/* The system calls in a trace of strace: its lines, less the second
   halves of calls that another thread's line interrupted. */
static long long count_calls(const char* file)
{
    char line[4096];
    long long calls = 0;
    FILE* f = fopen(file, "r");
    if (!f) return -1;
    while (fgets(line, sizeof line, f))
        if (strchr(line, '(') && !strstr(line, "resumed>")) ++calls;
    fclose(f);
    return calls;
}

static long long context_switches(pid_t pid)
{
    return proc_field(pid, "status", "voluntary_ctxt_switches") + proc_field(pid, "status", "nonvoluntary_ctxt_switches");
}

static int compare_doubles(const void* a, const void* b)
{
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double median(double* values, int n)
{
    if (n == 0) return NAN;
    qsort(values, (size_t)n, sizeof *values, compare_doubles);
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

static void print_list(const char* key, const double* values, int n, const char* format)
{
    printf("%s=", key);
    for (int i = 0; i < n; ++i) {
        if (i) putchar(',');
        printf(format, values[i]);
    }
    printf("\n");
}

static void save_capture(const char* file)
{
    FILE* f = fopen(file, "wb");
    if (!f) fail(file);
    fwrite(capture, 1, capture_length, f);
    fclose(f);
}

/* The captured bytes as one line: ESC as \e, other controls and bytes
   outside printable ASCII as \xNN, the backslash doubled. */
static void print_capture(const char* key)
{
    printf("%s=", key);
    for (size_t i = 0; i < capture_length; ++i) {
        unsigned char c = capture[i];
        if (c == 0x1b) fputs("\\e", stdout);
        else if (c == '\\') fputs("\\\\", stdout);
        else if (c < 0x20 || c > 0x7e) printf("\\x%02x", c);
        else putchar(c);
    }
    putchar('\n');
}

/* -M: copies of the program idle side by side; their output is read (and
   dropped) all the time, as a terminal would. */
static int run_many(const struct options* o)
{
    static pid_t pids[kMaxMany];
    static struct pollfd fds[kMaxMany];
    static int painted[kMaxMany];
    unsigned char buffer[65536];
    int count = o->many, started = 0;
    for (int i = 0; i < count; ++i) {
        pids[i] = spawn_program(o, &fds[i].fd, NULL);
        fds[i].events = POLLIN;
        fcntl(fds[i].fd, F_SETFL, fcntl(fds[i].fd, F_GETFL) | O_NONBLOCK);
    }
    /* Reads whatever the copies wrote until deadline_ms; after the last
       first paint, until settle_ms has passed without a new one. */
    double last_paint = monotonic_ms(), deadline = last_paint + kManyPaintWaitMs;
    long long ticks0 = 0, ns0 = 0, ticks1 = 0, ns1 = 0, pss = 0, anon = 0, pss_min = -1, pss_max = -1;
    double t0 = 0, seconds = 0;
    for (int phase = 0; phase < 2; ++phase) {
        for (;;) {
            double now = monotonic_ms();
            if (now >= deadline) break;
            if (phase == 0 && started == count && now >= last_paint + kManySettleMs) break;
            double until = deadline;
            if (phase == 0 && started == count && last_paint + kManySettleMs < until) until = last_paint + kManySettleMs;
            int ready = poll(fds, (nfds_t)count, (int)(until - now) + 1);
            if (ready < 0 && errno != EINTR) fail("poll");
            for (int i = 0; i < count && ready > 0; ++i) {
                if (!fds[i].revents) continue;
                ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0) fds[i].fd = -fds[i].fd - 1; /* ended: not polled again */
                else if (!painted[i]) {
                    painted[i] = 1;
                    ++started;
                    last_paint = monotonic_ms();
                }
            }
        }
        if (phase == 0) {
            for (int i = 0; i < count; ++i) {
                ticks0 += cpu_ticks(pids[i]);
                ns0 += cpu_ns(pids[i]);
            }
            t0 = monotonic_ms();
            deadline = t0 + o->idle_s * 1e3;
        }
    }
    seconds = (monotonic_ms() - t0) / 1e3;
    for (int i = 0; i < count; ++i) {
        ticks1 += cpu_ticks(pids[i]);
        ns1 += cpu_ns(pids[i]);
        long long one = proc_field(pids[i], "smaps_rollup", "Pss");
        pss += one;
        if (pss_min < 0 || one < pss_min) pss_min = one;
        if (one > pss_max) pss_max = one;
        anon += proc_field(pids[i], "smaps_rollup", "Pss_Anon");
    }
    /* All are asked to end at once; what has not ended after the wait is killed. */
    for (int i = 0; i < count; ++i) kill(pids[i], SIGTERM);
    int left = count;
    double end = monotonic_ms() + kEndWaitMs;
    while (left > 0 && monotonic_ms() < end) {
        for (int i = 0; i < count; ++i) {
            if (pids[i] > 0 && waitpid(pids[i], NULL, WNOHANG) == pids[i]) {
                pids[i] = -pids[i];
                --left;
            }
            /* Output not read could hold a copy in a write. */
            if (fds[i].fd >= 0 && read(fds[i].fd, buffer, sizeof buffer) <= 0 && errno != EAGAIN)
                fds[i].fd = -fds[i].fd - 1;
        }
        usleep(1000);
    }
    for (int i = 0; i < count; ++i) {
        if (pids[i] <= 0) continue;
        kill(pids[i], SIGKILL);
        waitpid(pids[i], NULL, 0);
    }
    for (int i = 0; i < count; ++i) close(fds[i].fd >= 0 ? fds[i].fd : -fds[i].fd - 1);
    printf("program=%s\n", o->argv[0]);
    printf("many_count=%d\n", count);
    printf("many_painted=%d\n", started);
    printf("many_cpu_pct=%.2f\n", 100.0 * (double)(ticks1 - ticks0) / (double)sysconf(_SC_CLK_TCK) / seconds);
    printf("many_sched_cpu_pct=%.5f\n", 100.0 * (double)(ns1 - ns0) / 1e9 / seconds);
    printf("many_pss_kb_each=%.0f\n", (double)pss / count);
    printf("many_pss_kb_least=%lld\nmany_pss_kb_most=%lld\n", pss_min, pss_max);
    printf("many_anon_kb_each=%.0f\n", (double)anon / count);
    return 0;
}

static void usage(void)
{
    fprintf(stderr, "usage: ptybench [-C dir] [-n runs] [-k keys] [-i idle_s] [-w alone_s] [-q quiet_ms]\n"
                    "                [-s auto|csi|ss3] [-P paint_file] [-D down_file] [-p paste_keys]\n"
                    "                [-S strace_file] [-M copies] -- program [args...]\n");
    exit(2);
}

static struct options parse_options(int argc, char** argv)
{
    struct options o = {NULL, 5, 4, 10.0, 0.0, 50.0, "auto", NULL, NULL, 0, NULL, 0, NULL};
    int c;
    while ((c = getopt(argc, argv, "+C:n:k:i:w:q:s:P:D:p:S:M:")) != -1) {
        switch (c) {
        case 'C': o.dir = optarg; break;
        case 'n': o.runs = atoi(optarg); break;
        case 'k': o.keys = atoi(optarg); break;
        case 'i': o.idle_s = atof(optarg); break;
        case 'w': o.alone_s = atof(optarg); break;
        case 'q': o.quiet_ms = atof(optarg); break;
        case 's': o.sequence = optarg; break;
        case 'P': o.paint_file = optarg; break;
        case 'D': o.down_file = optarg; break;
        case 'p': o.paste_keys = atoi(optarg); break;
        case 'S': o.strace_file = optarg; break;
        case 'M': o.many = atoi(optarg); break;
        default: usage();
        }
    }
    if (optind >= argc || o.runs < 1 || o.runs > kMaxRuns || o.keys < 0 || o.keys > kMaxKeys ||
        o.quiet_ms <= 0 || o.idle_s < 0 || o.alone_s < 0 || o.paste_keys < 0 || o.paste_keys > kMaxPaste || o.many < 0 ||
        o.many > kMaxMany)
        usage();
    if (strcmp(o.sequence, "auto") && strcmp(o.sequence, "csi") && strcmp(o.sequence, "ss3")) usage();
    o.argv = argv + optind;
    return o;
}

int main(int argc, char** argv)
{
    struct options o = parse_options(argc, argv);
    static double paint_ms[kMaxRuns], paint_bytes[kMaxRuns], paint_faults[kMaxRuns], rss_kb[kMaxRuns];
    static double down_ms[kMaxRuns * kMaxKeys], down_first_ms[kMaxRuns * kMaxKeys];
    static double down_bytes[kMaxRuns * kMaxKeys];
    int paints = 0, downs = 0, rss_samples = 0, unanswered = 0, ended_early = 0, exit_status = -1;
    double idle_cpu_pct = NAN, idle_sched_pct = NAN, idle_bytes_per_s = NAN, idle_wakeups_per_s = NAN;
    double idle_calls_per_s = NAN, first_paint_end_epoch = NAN;
    static double paste_ms[kMaxRuns], paste_bytes[kMaxRuns], paste_reads[kMaxRuns], pss_kb[kMaxRuns];
    int pastes = 0, paste_unanswered = 0, pss_samples = 0;
    const char* sent = "none";
    struct burst background = {0, 0, 0};
    static unsigned char first_answer[16384];
    size_t first_answer_length = 0;
    static unsigned char idle_sample[16384];
    size_t idle_sample_length = 0;

    signal(SIGPIPE, SIG_IGN);
    if (o.many > 0) return run_many(&o);
    for (int run = 0; run < o.runs; ++run) {
        struct burst paint;
        drain_until_wall(kStartOffset, &background);
        capturing = run == 0 && o.paint_file;
        capture_length = 0;
        start_program(&o);
        double start = exec_ms;
        sampling_faults = 1;
        faults_at_output = -1;
        int got = read_burst(start, kFirstPaintWaitMs, o.quiet_ms, &paint);
        sampling_faults = 0;
        capturing = 0;
        if (run == 0 && o.paint_file) save_capture(o.paint_file);
        if (run == 0 && paint.bytes > 0) first_paint_end_epoch = wall_seconds() - (monotonic_ms() - paint.last_ms) / 1e3;
        if (got > 0 || (got < 0 && paint.bytes > 0)) {
            paint_ms[paints] = paint.last_ms - start;
            paint_faults[paints] = (double)faults_at_output;
            paint_bytes[paints++] = (double)paint.bytes;
        }
        for (int k = 0; k < o.keys && !child_ended; ++k) {
            struct burst answer;
            if (drain_until_wall(kKeyOffsets[k % 2], &background) < 0) break;
            capturing = run == 0 && k == 0;
            capture_length = 0;
            sent = key_name(o.sequence);
            double typed = monotonic_ms();
            write_key(o.sequence);
            got = read_burst(typed, kAnswerWaitMs, o.quiet_ms, &answer);
            capturing = 0;
            if (run == 0 && k == 0) {
                if (o.down_file) save_capture(o.down_file);
                first_answer_length = capture_length;
                memcpy(first_answer, capture, capture_length < sizeof first_answer ? capture_length : sizeof first_answer);
            }
            if (answer.bytes > 0) {
                down_ms[downs] = answer.last_ms - typed;
                down_first_ms[downs] = answer.first_ms - typed;
                down_bytes[downs++] = (double)answer.bytes;
            } else {
                ++unanswered;
            }
        }
        if (o.paste_keys > 0 && !child_ended && drain_until_wall(kKeyOffsets[0], &background) == 0) {
            struct burst answer;
            long long reads0 = proc_field(child_pid, "io", "syscr");
            double typed = monotonic_ms();
            write_keys(o.sequence, o.paste_keys);
            /* A program that answers each key late leaves gaps; a longer
               quiet gap keeps them in one answer. */
            got = read_burst(typed, kAnswerWaitMs, kPasteQuietMs, &answer);
            long long reads1 = proc_field(child_pid, "io", "syscr");
            if (answer.bytes > 0) {
                paste_ms[pastes] = answer.last_ms - typed;
                paste_reads[pastes] = reads0 >= 0 && reads1 >= 0 ? (double)(reads1 - reads0) : NAN;
                paste_bytes[pastes++] = (double)answer.bytes;
            } else {
                ++paste_unanswered;
            }
        }
        if (run == o.runs - 1 && o.idle_s > 0 && !child_ended) {
            struct burst idle = {0, 0, 0};
            pid_t tracer = -1;
            if (o.strace_file) {
                unlink(o.strace_file);
                tracer = start_strace(child_pid, o.strace_file);
                drain_until(monotonic_ms() + kStraceAttachMs, &background);
            }
            if (o.alone_s > 0) drain_until(monotonic_ms() + o.alone_s * 1e3, &background);
            drain_until_wall(kIdleOffset, &background);
            long long calls0 = o.strace_file ? count_calls(o.strace_file) : 0;
            long long ticks0 = cpu_ticks(child_pid), ns0 = cpu_ns(child_pid);
            long long switches0 = context_switches(child_pid);
            double t0 = monotonic_ms();
            drain_until(t0 + o.idle_s * 1e3, &idle);
            double seconds = (monotonic_ms() - t0) / 1e3;
            if (!child_ended) {
                long long ticks1 = cpu_ticks(child_pid), ns1 = cpu_ns(child_pid);
                idle_cpu_pct = 100.0 * (double)(ticks1 - ticks0) / (double)sysconf(_SC_CLK_TCK) / seconds;
                if (ns0 >= 0 && ns1 >= 0) idle_sched_pct = 100.0 * (double)(ns1 - ns0) / 1e9 / seconds;
                idle_bytes_per_s = (double)idle.bytes / seconds;
                idle_wakeups_per_s = (double)(context_switches(child_pid) - switches0) / seconds;
                if (o.strace_file) idle_calls_per_s = (double)(count_calls(o.strace_file) - calls0) / seconds;
            }
            if (tracer > 0) {
                kill(tracer, SIGINT);
                waitpid(tracer, NULL, 0);
            }
            /* One more second of idle output, kept to show what it is. */
            capturing = 1;
            capture_length = 0;
            struct burst sample;
            read_burst(monotonic_ms(), 1100.0, o.quiet_ms, &sample);
            capturing = 0;
            idle_sample_length = capture_length < sizeof idle_sample ? capture_length : sizeof idle_sample;
            memcpy(idle_sample, capture, idle_sample_length);
        }
        if (!child_ended) {
            rss_kb[rss_samples++] = (double)proc_field(child_pid, "status", "VmHWM");
            pss_kb[pss_samples++] = (double)proc_field(child_pid, "smaps_rollup", "Pss");
        }
        else ended_early = 1;
        exit_status = end_program();
        if (ended_early) break;
    }

    capture_length = first_answer_length < sizeof first_answer ? first_answer_length : sizeof first_answer;
    memcpy(capture, first_answer, capture_length);
    printf("program=%s\n", o.argv[0]);
    printf("runs=%d\n", paints);
    printf("first_paint_ms=%.3f\n", median(paint_ms, paints));
    printf("first_paint_bytes=%.0f\n", median(paint_bytes, paints));
    printf("first_paint_faults=%.0f\n", median(paint_faults, paints));
    printf("down_sent=%s\n", sent);
    printf("down_count=%d\n", downs);
    printf("down_unanswered=%d\n", unanswered);
    print_list("down_ms_all", down_ms, downs, "%.3f");
    printf("down_ms=%.3f\n", median(down_ms, downs));
    printf("down_first_ms=%.3f\n", median(down_first_ms, downs));
    printf("down_bytes=%.0f\n", median(down_bytes, downs));
    print_capture("down_answer");
    capture_length = idle_sample_length;
    memcpy(capture, idle_sample, capture_length);
    print_capture("idle_sample");
    printf("idle_cpu_pct=%.2f\n", idle_cpu_pct);
    printf("idle_sched_cpu_pct=%.6f\n", idle_sched_pct);
    printf("idle_bytes_per_s=%.1f\n", idle_bytes_per_s);
    printf("idle_wakeups_per_s=%.1f\n", idle_wakeups_per_s);
    printf("peak_rss_kb=%.0f\n", median(rss_kb, rss_samples));
    printf("pss_kb=%.0f\n", median(pss_kb, pss_samples));
    printf("paste_keys=%d\n", o.paste_keys);
    printf("paste_ms=%.3f\n", median(paste_ms, pastes));
    printf("paste_bytes=%.0f\n", median(paste_bytes, pastes));
    printf("paste_reads=%.0f\n", median(paste_reads, pastes));
    printf("paste_unanswered=%d\n", paste_unanswered);
    printf("idle_calls_per_s=%.1f\n", idle_calls_per_s);
    printf("first_paint_end_epoch=%.6f\n", first_paint_end_epoch);
    printf("ended_early=%d\n", ended_early);
    printf("exit_status=%d\n", exit_status);
    return 0;
}
