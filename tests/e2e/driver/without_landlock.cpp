// Runs a command as on a kernel without Landlock, for end-to-end tests of
// what the programs do there: a seccomp filter makes the three Landlock
// system calls fail with ENOSYS, as an older kernel's do, for the command
// and everything it starts.  The filter needs no privilege once the process
// has given up gaining any (no_new_privs), which the command keeps.
//   without_landlock PROGRAM [ARGUMENT...]
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>

namespace {

#if defined(__x86_64__)
constexpr unsigned kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kAuditArch = AUDIT_ARCH_AARCH64;
#else
#error "without_landlock: no audit architecture for this machine"
#endif

constexpr sock_filter Statement(unsigned short code, unsigned value) {
    return sock_filter{code, 0, 0, value};
}

constexpr sock_filter Jump(unsigned short code, unsigned value, unsigned char if_true, unsigned char if_false) {
    return sock_filter{code, if_true, if_false, value};
}

// A call from another architecture's table (a 32-bit call on a 64-bit
// kernel) is let through: the three numbers below hold for this one only.
const std::array<sock_filter, 9> kFilter = {
    Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
    Jump(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 0, 6),
    Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    Jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_landlock_create_ruleset, 3, 0),
    Jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_landlock_add_rule, 2, 0),
    Jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_landlock_restrict_self, 1, 0),
    Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    Statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
    Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: without_landlock PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    sock_fprog program{static_cast<unsigned short>(kFilter.size()), const_cast<sock_filter*>(kFilter.data())};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        std::perror("without_landlock");
        return 1;
    }
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "without_landlock: %s: ", argv[1]);
    std::perror(nullptr);
    return 127;
}
