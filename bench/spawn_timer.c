/* Runs programs many times, in turn, with standard input from a file and
   standard output to /dev/null, without a shell in between, and prints for
   each the median wall time of one run (spawn to exit, microseconds) and its
   median peak resident memory (KiB, from wait4; posix_spawn's child shares
   this small program's memory until exec, so both see the same addition).
   Taking the programs in turn spreads the machine's drift evenly over them.
   Usage: spawn_timer RUNS INPUT PROGRAM... */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static int compare(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static double median(double* v, int n) {
  qsort(v, (size_t)n, sizeof *v, compare);
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/* One run of `program`: its wall time in microseconds, its peak RSS in KiB. */
static int run_once(const char* input, char* program, double* wall, double* rss) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char* argv[] = {program, NULL};
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid;
  const int spawned = posix_spawn(&pid, program, &actions, NULL, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  clock_gettime(CLOCK_MONOTONIC, &end);
  *wall = (double)(end.tv_sec - start.tv_sec) * 1e6 + (double)(end.tv_nsec - start.tv_nsec) / 1e3;
  *rss = (double)usage.ru_maxrss;
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: %s RUNS INPUT PROGRAM...\n", argv[0]);
    return 2;
  }
  const int runs = atoi(argv[1]), programs = argc - 3;
  double* wall = malloc(sizeof(double) * (size_t)(runs * programs));
  double* rss = malloc(sizeof(double) * (size_t)(runs * programs));
  for (int i = 0; i < runs; ++i) {
    for (int p = 0; p < programs; ++p) {
      if (run_once(argv[2], argv[3 + p], &wall[p * runs + i], &rss[p * runs + i]) != 0) {
        fprintf(stderr, "cannot run %s\n", argv[3 + p]);
        return 1;
      }
    }
  }
  for (int p = 0; p < programs; ++p) {
    printf("%s %.1f %.0f\n", argv[3 + p], median(wall + p * runs, runs), median(rss + p * runs, runs));
  }
  return 0;
}
