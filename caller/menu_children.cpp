#include "caller/menu_children.h"

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

extern char** environ;

namespace korvel {

namespace {

// How often a group that is ending is looked at, and the longest wait for
// one that got SIGKILL (a process in an uninterruptible wait may take
// long; menu then goes on).
constexpr std::chrono::milliseconds kGroupPoll{10};
// A child that could not join its group ends so, as a program that could not start.
constexpr int kStatusNotStarted = 126;
constexpr std::chrono::milliseconds kKilledGroupLimit{5000};
// Without an idle limit a wait wakes only for signals.
constexpr std::chrono::milliseconds kNoLimit{std::chrono::hours(24)};

int ExitStatusOf(int waitStatus) {
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

// A stop of the program: passed up to the shell above, which continues
// menu with `fg`, or undone when there is none; a SIGSTOP from outside is
// left to whoever sent it when no shell is above.
void ServeStop(const Program& program, int stopSignal, const TerminalHold& hold) {
    if (!UnderJobControl()) {
        if (stopSignal != SIGSTOP) killpg(program.group, SIGCONT);
        return;
    }
    termios programModes{};
    const bool modes = hold.held && tcgetattr(STDIN_FILENO, &programModes) == 0;
    TakeTerminalBack(hold);
    kill(getpid(), SIGSTOP);
    // Continued in the foreground (fg) the program gets the terminal back;
    // continued in the background (bg) it runs without it, as a job does.
    if (hold.held && tcgetpgrp(STDIN_FILENO) == getpgrp()) {
        if (modes) tcsetattr(STDIN_FILENO, TCSANOW, &programModes);
        tcsetpgrp(STDIN_FILENO, program.group);
    }
    killpg(program.group, SIGCONT);
}

// Reaps every child that has ended (the program, and orphans of its
// group); the program's exit status once it has ended.
std::optional<int> ReapChildren(const Program& program, const TerminalHold* hold) {
    std::optional<int> ended;
    int status = 0;
    pid_t pid = 0;
    while ((pid = waitpid(-1, &status, WNOHANG | WUNTRACED)) > 0) {
        if (pid != program.pid) continue;
        if (WIFSTOPPED(status)) {
            if (hold != nullptr) ServeStop(program, WSTOPSIG(status), *hold);
        } else {
            ended = ExitStatusOf(status);
        }
    }
    return ended;
}

std::chrono::milliseconds IdleTimeLeft(const IdleLimit& idle) {
    if (idle.seconds <= 0) return kNoLimit;
    WallClock::time_point lastInput = idle.started;
    if (const auto input = TerminalInputTime()) lastInput = std::max(lastInput, *input);
    const auto left = lastInput + std::chrono::seconds(idle.seconds) - WallClock::now();
    return std::min(kNoLimit, std::chrono::ceil<std::chrono::milliseconds>(left));
}

}  // namespace

bool GroupAlive(pid_t group) { return kill(-group, 0) == 0; }

void AdoptOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

Program StartProgram(const ProgramStart& start, const SignalWatch& watch, const TerminalHold& hold) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (hold.held) posix_spawn_file_actions_addtcsetpgrp_np(&actions, STDIN_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, start.group);
    posix_spawnattr_setsigmask(&attributes, &watch.original);
    sigset_t keyboard;
    sigemptyset(&keyboard);
    sigaddset(&keyboard, SIGINT);
    sigaddset(&keyboard, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &keyboard);
    std::vector<char*> argv;
    for (const std::string& word : start.argv) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    Program program;
    const int error = posix_spawn(&program.pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        program.pid = -1;
        errno = error;
    }
    program.group = start.group != 0 ? start.group : program.pid;
    return program;
}

Program StartChild(const std::function<int()>& body, pid_t group, const SignalWatch& watch,
                   const TerminalHold& hold) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    Program program{pid, group != 0 ? group : pid};
    if (program.pid == 0) {
        if (setpgid(0, group) != 0) _exit(kStatusNotStarted);
        if (hold.held) tcsetpgrp(STDIN_FILENO, getpgrp());
        sigprocmask(SIG_SETMASK, &watch.original, nullptr);
        const int status = body();
        std::fflush(nullptr);
        _exit(status);
    }
    // Set on both sides, so that the group is there whichever runs first.
    if (program.pid > 0) setpgid(program.pid, program.group);
    return program;
}

Waited WaitForProgram(const Program& program, const SignalWatch& watch, const TerminalHold& hold, IdleLimit idle) {
    while (true) {
        if (const std::optional<int> status = ReapChildren(program, &hold)) return {WaitOutcome::Ended, *status, 0};
        const std::chrono::milliseconds left = IdleTimeLeft(idle);
        if (left <= std::chrono::milliseconds(0)) return {WaitOutcome::Idle, 0, 0};
        const int signal = NextSignal(watch, left);
        if (signal != 0 && IsEndingSignal(watch, signal)) return {WaitOutcome::Signal, 0, signal};
    }
}

GroupEnd EndGroup(const Program& program, bool programReaped, int signal, const SignalWatch& watch) {
    GroupEnd end;
    bool reaped = programReaped;
    auto reap = [&] {
        if (const std::optional<int> status = ReapChildren(program, nullptr); status && !reaped) {
            end.status = *status;
            reaped = true;
        }
    };
    auto waitWhileAlive = [&](std::chrono::milliseconds limit) {
        const Clock::time_point until = Clock::now() + limit;
        for (reap(); GroupAlive(program.group) && Clock::now() < until; reap()) {
            const int arrived = NextSignal(watch, kGroupPoll);
            if (arrived != 0 && IsEndingSignal(watch, arrived) && end.signal == 0) end.signal = arrived;
        }
    };
    reap();
    if (!GroupAlive(program.group)) return end;
    killpg(program.group, signal);
    killpg(program.group, SIGCONT);
    waitWhileAlive(kGroupHangupGrace);
    if (GroupAlive(program.group)) {
        killpg(program.group, SIGKILL);
        waitWhileAlive(kKilledGroupLimit);
    }
    return end;
}

}  // namespace korvel
