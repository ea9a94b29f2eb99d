/*
 * floor_ideal: the least a menu of this kind could do, as a floor for the
 * benchmark.  It paints a pre-rendered screen in one write, then sleeps
 * until the next second of the clock, a key or a signal; each second it
 * writes only the clock's changed cells (row 2, columns 70-77, as the
 * measured menu shows its time), and a Down key moves a highlight over the
 * labels given (rows 9 on, column 6) with two cursor
 * moves, two combined colour sequences and the two labels.
 *
 *   floor_ideal SCREEN_FILE [LABEL...]
 */
#define _GNU_SOURCE
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

enum { kClockRow = 2, kClockColumn = 70, kFirstLabelRow = 9, kLabelColumn = 6 };
static const char kPlain[] = "\033[0;97;44m";
static const char kHighlight[] = "\033[0;34;47m";

static struct termios saved;

static void leave(int signal)
{
    (void)signal;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    _exit(0);
}

static void put(const char* bytes, size_t n)
{
    while (n > 0) {
        ssize_t done = write(STDOUT_FILENO, bytes, n);
        if (done <= 0) _exit(1);
        bytes += done;
        n -= (size_t)done;
    }
}

static void paint(const char* file)
{
    static char screen[1 << 20];
    FILE* f = fopen(file, "rb");
    if (!f) {
        perror(file);
        exit(2);
    }
    size_t n = fread(screen, 1, sizeof screen, f);
    fclose(f);
    put(screen, n);
}

/* Writes the clock's cells that differ from what was shown. */
static void show_clock(char shown[9])
{
    char now[9], out[128];
    size_t n = 0;
    time_t t = time(NULL);
    struct tm local;
    localtime_r(&t, &local);
    strftime(now, sizeof now, "%H:%M:%S", &local);
    int cursor = -1;
    for (int i = 0; i < 8; ++i) {
        if (now[i] == shown[i]) continue;
        if (cursor != i) n += (size_t)snprintf(out + n, sizeof out - n, "\033[%d;%dH", kClockRow, kClockColumn + i);
        out[n++] = now[i];
        cursor = i + 1;
    }
    memcpy(shown, now, 9);
    if (n) put(out, n);
}

static void move_highlight(char** labels, int count, int* at)
{
    char out[512];
    int from = *at, to = (*at + 1) % count;
    int n = snprintf(out, sizeof out, "\033[%d;%dH%s%s\033[%d;%dH%s%s", kFirstLabelRow + from, kLabelColumn, kPlain,
                     labels[from], kFirstLabelRow + to, kLabelColumn, kHighlight, labels[to]);
    put(out, (size_t)n);
    *at = to;
}

static int ms_to_next_second(void)
{
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (int)(1000 - t.tv_nsec / 1000000) + 1;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: floor_ideal SCREEN_FILE [LABEL...]\n");
        return 2;
    }
    tcgetattr(STDIN_FILENO, &saved);
    struct termios raw = saved;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    signal(SIGTERM, leave);
    signal(SIGHUP, leave);
    paint(argv[1]);
    char shown[9] = "";
    show_clock(shown);
    int at = 0;
    for (;;) {
        struct pollfd p = {STDIN_FILENO, POLLIN, 0};
        int ready = poll(&p, 1, ms_to_next_second());
        if (ready == 0) {
            show_clock(shown);
            continue;
        }
        if (ready < 0) continue;
        char keys[4096];
        ssize_t n = read(STDIN_FILENO, keys, sizeof keys);
        if (n <= 0) leave(0);
        for (ssize_t i = 0; i + 2 < n; ++i) {
            if (keys[i] == '\033' && (keys[i + 1] == '[' || keys[i + 1] == 'O') && keys[i + 2] == 'B') {
                if (argc > 2) move_highlight(argv + 2, argc - 2, &at);
                i += 2;
            }
        }
    }
}
