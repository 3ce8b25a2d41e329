// SPDX-License-Identifier: GPL-3.0-or-later
// exec_stamp STAMP-FILE PROGRAM [ARG...]
//
// Writes "<pid> <monotonic seconds>" to STAMP-FILE and then replaces itself with PROGRAM. The pid
// stays the same across exec, and Qt's "%{time boot}" log stamps read the same monotonic clock,
// so the program's own log lines can be measured from this instant.
#include <cstdio>
#include <ctime>
#include <unistd.h>

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fputs("usage: exec_stamp STAMP-FILE PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    std::FILE* stamp = std::fopen(argv[1], "w");
    if (stamp == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stamp, "%ld %lld.%09ld\n", static_cast<long>(getpid()),
                 static_cast<long long>(now.tv_sec), now.tv_nsec);
    std::fclose(stamp);
    execvp(argv[2], &argv[2]);
    std::perror(argv[2]);
    return 127;
}
