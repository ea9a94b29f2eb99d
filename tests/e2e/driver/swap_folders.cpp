// Swaps two names in one folder again and again with RENAME_EXCHANGE, as
// a user who may write that folder would to win a race against a program
// that checks one path and then opens it again.
//   swap_folders A B SECONDS
#include <fcntl.h>
#include <stdio.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: swap_folders A B SECONDS\n");
        return 2;
    }
    const time_t end = time(nullptr) + std::atol(argv[3]);
    long swaps = 0;
    while (time(nullptr) < end) {
        if (renameat2(AT_FDCWD, argv[1], AT_FDCWD, argv[2], RENAME_EXCHANGE) != 0) {
            std::perror("swap_folders: renameat2");
            return 1;
        }
        ++swaps;
    }
    std::printf("%ld\n", swaps);
    return 0;
}
