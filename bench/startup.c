/* Times the start of programs: each command runs RUNS times in a row (fork, execve,
 * wait) with standard input from INPUT and standard output to /dev/null, once in each
 * of ROUNDS rounds; a round runs every command in turn, starting with another one each
 * round, so that the machine's changing load falls on all alike. Prints, per command,
 * the median over the rounds of the time of one run in microseconds.
 *
 *   startup 400 11 one.txt -- ./least -- /bin/true -- ./TxWindow 1 5
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { kMaxCommands = 64, kMaxRounds = 101 };

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static int compare(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

/* Runs argv once; returns its exit status, or -1 when it could not run. */
static int run_once(char** argv, int in, int null) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        dup2(in, 0);
        dup2(null, 1);
        execve(argv[0], argv, environ);
        _exit(127);
    }
    int status;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int main(int argc, char** argv) {
    if (argc < 6 || strcmp(argv[4], "--") != 0) {
        fprintf(stderr, "usage: startup RUNS ROUNDS INPUT -- COMMAND [ARGS] [-- COMMAND ...]\n");
        return 2;
    }
    int runs = atoi(argv[1]), rounds = atoi(argv[2]);
    if (runs < 1 || rounds < 1 || rounds > kMaxRounds) return 2;
    char** commands[kMaxCommands];
    int count = 0;
    for (int i = 4; i < argc; ++i) {
        if (strcmp(argv[i], "--") != 0) continue;
        argv[i] = NULL; /* ends the command before it */
        if (i + 1 < argc && count < kMaxCommands) commands[count++] = &argv[i + 1];
    }
    int in = open(argv[3], O_RDONLY), null = open("/dev/null", O_WRONLY);
    if (in < 0 || null < 0) {
        perror("startup");
        return 2;
    }
    static double times[kMaxCommands][kMaxRounds];
    for (int r = 0; r <= rounds; ++r) { /* round 0 warms up */
        for (int k = 0; k < count; ++k) {
            int c = (k + r) % count;
            double start = now();
            for (int i = 0; i < runs; ++i) {
                lseek(in, 0, SEEK_SET);
                int status = run_once(commands[c], in, null);
                if (status < 0 || status >= 126) {
                    fprintf(stderr, "startup: %s ended with %d\n", commands[c][0], status);
                    return 1;
                }
            }
            if (r > 0) times[c][r - 1] = (now() - start) / runs * 1e6;
        }
    }
    for (int c = 0; c < count; ++c) {
        qsort(times[c], rounds, sizeof times[c][0], compare);
        double m = rounds % 2 ? times[c][rounds / 2]
                              : (times[c][rounds / 2 - 1] + times[c][rounds / 2]) / 2;
        printf("%.1f\n", m);
    }
    return 0;
}
