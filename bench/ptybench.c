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
 *   -q MS     gap that ends a burst of output (default 50)
 *   -s SEQ    what a Down key sends: "csi" (ESC [ B), "ss3" (ESC O B) or
 *             "auto": whatever an xterm would send, ESC O B while the
 *             program has switched the cursor keys to application mode
 *             (ESC [ ? 1 h) and ESC [ B otherwise (default auto)
 *   -P FILE   writes the first paint of the first run to FILE
 *   -D FILE   writes the answer to the first Down of the first run to FILE
 *             (it is also printed, escaped, as down_answer=)
 *
 * Every measurement reads the master side of the terminal, so bytes are
 * what the program wrote to its terminal.  A burst is output that goes
 * quiet for the gap (-q); its time is that of its last byte.
 *
 *   first paint  from just before the fork to the last byte of the first
 *                burst; its bytes.  The start is placed 50 ms after a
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
 *   peak RSS     VmHWM of /proc/PID/status at the end of each run.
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
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kColumns = 80, kRows = 25, kMaxRuns = 100, kMaxKeys = 100 };
enum { kCaptureSize = 1 << 20 };

static const double kStartOffset = 0.05;           /* s after a second begins */
static const double kKeyOffsets[] = {0.25, 0.60};  /* s after a second begins */
static const double kIdleOffset = 0.50;
static const double kFirstPaintWaitMs = 10000.0;
static const double kAnswerWaitMs = 300.0;
static const double kEndWaitMs = 2000.0;

struct options {
    const char* dir;
    int runs;
    int keys;
    double idle_s;
    double quiet_ms;
    const char* sequence;
    const char* paint_file;
    const char* down_file;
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

static double wall_fraction(void)
{
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_nsec / 1e9;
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

static void write_key(const char* sequence)
{
    const char* bytes;
    if (strcmp(sequence, "csi") == 0) bytes = "\033[B";
    else if (strcmp(sequence, "ss3") == 0) bytes = "\033OB";
    else bytes = cursor_keys_application ? "\033OB" : "\033[B";
    size_t n = strlen(bytes);
    if (write(master_fd, bytes, n) != (ssize_t)n) fail("write key");
}

static const char* key_name(const char* sequence)
{
    if (strcmp(sequence, "csi") == 0) return "ESC [ B";
    if (strcmp(sequence, "ss3") == 0) return "ESC O B";
    return cursor_keys_application ? "ESC O B (auto)" : "ESC [ B (auto)";
}

static void start_program(const struct options* o)
{
    struct winsize size = {kRows, kColumns, 0, 0};
    child_ended = 0;
    cursor_keys_application = 0;
    child_pid = forkpty(&master_fd, NULL, NULL, &size);
    if (child_pid < 0) fail("forkpty");
    if (child_pid == 0) {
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
        execvp(o->argv[0], o->argv);
        perror(o->argv[0]);
        _exit(127);
    }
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

/* utime + stime in clock ticks, from /proc/PID/stat. */
static long long cpu_ticks(pid_t pid)
{
    char path[64], text[4096];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = '\0';
    char* p = strrchr(text, ')');
    if (!p) return -1;
    ++p;
    /* Fields after the name start at 3 (state); utime is 14, stime 15. */
    long long utime = 0, stime = 0;
    for (int field = 3; field <= 15; ++field) {
        long long value = strtoll(p, &p, 10);
        if (field == 3) { /* state is a letter */
            while (*p == ' ') ++p;
            ++p;
            continue;
        }
        if (field == 14) utime = value;
        if (field == 15) stime = value;
    }
    return utime + stime;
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

/* A "Name:   value" field of /proc/PID/status, or -1. */
static long long status_field(pid_t pid, const char* name)
{
    char path[64], line[256];
    long long value = -1;
    size_t length = strlen(name);
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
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

static long long context_switches(pid_t pid)
{
    return status_field(pid, "voluntary_ctxt_switches") + status_field(pid, "nonvoluntary_ctxt_switches");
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

static void usage(void)
{
    fprintf(stderr, "usage: ptybench [-C dir] [-n runs] [-k keys] [-i idle_s] [-q quiet_ms]\n"
                    "                [-s auto|csi|ss3] [-P paint_file] [-D down_file] -- program [args...]\n");
    exit(2);
}

static struct options parse_options(int argc, char** argv)
{
    struct options o = {NULL, 5, 4, 10.0, 50.0, "auto", NULL, NULL, NULL};
    int c;
    while ((c = getopt(argc, argv, "+C:n:k:i:q:s:P:D:")) != -1) {
        switch (c) {
        case 'C': o.dir = optarg; break;
        case 'n': o.runs = atoi(optarg); break;
        case 'k': o.keys = atoi(optarg); break;
        case 'i': o.idle_s = atof(optarg); break;
        case 'q': o.quiet_ms = atof(optarg); break;
        case 's': o.sequence = optarg; break;
        case 'P': o.paint_file = optarg; break;
        case 'D': o.down_file = optarg; break;
        default: usage();
        }
    }
    if (optind >= argc || o.runs < 1 || o.runs > kMaxRuns || o.keys < 0 || o.keys > kMaxKeys ||
        o.quiet_ms <= 0 || o.idle_s < 0)
        usage();
    if (strcmp(o.sequence, "auto") && strcmp(o.sequence, "csi") && strcmp(o.sequence, "ss3")) usage();
    o.argv = argv + optind;
    return o;
}

int main(int argc, char** argv)
{
    struct options o = parse_options(argc, argv);
    static double paint_ms[kMaxRuns], paint_bytes[kMaxRuns], rss_kb[kMaxRuns];
    static double down_ms[kMaxRuns * kMaxKeys], down_first_ms[kMaxRuns * kMaxKeys];
    static double down_bytes[kMaxRuns * kMaxKeys];
    int paints = 0, downs = 0, rss_samples = 0, unanswered = 0, ended_early = 0, exit_status = -1;
    double idle_cpu_pct = NAN, idle_sched_pct = NAN, idle_bytes_per_s = NAN, idle_wakeups_per_s = NAN;
    const char* sent = "none";
    struct burst background = {0, 0, 0};
    static unsigned char first_answer[16384];
    size_t first_answer_length = 0;
    static unsigned char idle_sample[16384];
    size_t idle_sample_length = 0;

    signal(SIGPIPE, SIG_IGN);
    for (int run = 0; run < o.runs; ++run) {
        struct burst paint;
        drain_until_wall(kStartOffset, &background);
        capturing = run == 0 && o.paint_file;
        capture_length = 0;
        double start = monotonic_ms();
        start_program(&o);
        int got = read_burst(start, kFirstPaintWaitMs, o.quiet_ms, &paint);
        capturing = 0;
        if (run == 0 && o.paint_file) save_capture(o.paint_file);
        if (got > 0 || (got < 0 && paint.bytes > 0)) {
            paint_ms[paints] = paint.last_ms - start;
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
        if (run == o.runs - 1 && o.idle_s > 0 && !child_ended) {
            struct burst idle = {0, 0, 0};
            drain_until_wall(kIdleOffset, &background);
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
        if (!child_ended) rss_kb[rss_samples++] = (double)status_field(child_pid, "VmHWM");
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
    printf("idle_sched_cpu_pct=%.3f\n", idle_sched_pct);
    printf("idle_bytes_per_s=%.1f\n", idle_bytes_per_s);
    printf("idle_wakeups_per_s=%.1f\n", idle_wakeups_per_s);
    printf("peak_rss_kb=%.0f\n", median(rss_kb, rss_samples));
    printf("ended_early=%d\n", ended_early);
    printf("exit_status=%d\n", exit_status);
    return 0;
}
