/* Times whole processes: runs a command REPS times, one after the other,
 * each with standard input from INPUT and its output thrown away, and
 * prints the mean wall time of one run in microseconds.
 *
 *   spawn_time REPS INPUT COMMAND [ARG...]
 *
 * The command is started with posix_spawnp, not through a shell: a shell
 * that forks itself for every run adds a millisecond or more to each, which
 * would swamp a run as short as one word's. Exits 1 (and prints nothing)
 * when the command cannot be started or a run fails. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static long long now_us(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: %s REPS INPUT COMMAND [ARG...]\n", argv[0]);
    return 2;
  }
  char* end;
  long reps = strtol(argv[1], &end, 10);
  if (*end || reps < 1) {
    fprintf(stderr, "spawn_time: bad count '%s'\n", argv[1]);
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, argv[2], O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  long long t0 = now_us();
  for (long i = 0; i < reps; ++i) {
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[3], &actions, NULL, argv + 3, environ);
    if (rc != 0) {
      fprintf(stderr, "spawn_time: cannot start %s: %s\n", argv[3], strerror(rc));
      return 1;
    }
    int status;
    while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) {
        fprintf(stderr, "spawn_time: waiting for %s: %s\n", argv[3], strerror(errno));
        return 1;
      }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      fprintf(stderr, "spawn_time: %s failed\n", argv[3]);
      return 1;
    }
  }
  long long t1 = now_us();
  posix_spawn_file_actions_destroy(&actions);
  printf("%lld\n", (t1 - t0) / reps);
  return 0;
}
