// SPDX-License-Identifier: MIT
/* Runs programs many times, in turn, with standard input from a file and
   standard output to a given path (a regular file, truncated at each run,
   or a device such as /dev/null), without a shell in between. Prints for
   each program the median wall time of one run (spawn to exit,
   microseconds); its median peak resident memory (KiB, from wait4;
   posix_spawn's child shares this small program's memory until exec, so
   both see the same addition); the median ratio of its wall time to the
   first program's in the same round; and its median processor time (user
   and system, microseconds, from wait4: less disturbed than the wall time
   when other work shares the machine); and its median count of page faults
   (minor ones, from wait4: each costs a start some microseconds, and how
   many a program takes follows how its code and data fall on pages). Taking
   the programs in turn spreads the machine's drift evenly over them.

   A PROGRAM may carry its arguments, separated by spaces ("node -e 0"); it
   is looked up on PATH when it names no folder.

   Usage: spawn_timer RUNS INPUT OUTPUT PROGRAM... */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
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

/* The words of `command`, separated by spaces, as an argument vector (at
   most 15 words); `room` keeps them. */
static char** words(const char* command, char* room, size_t size, char** argv) {
  snprintf(room, size, "%s", command);
  int n = 0;
  for (char* word = strtok(room, " "); word != NULL && n < 15; word = strtok(NULL, " "))
    argv[n++] = word;
  argv[n] = NULL;
  return argv;
}

/* One run of `command`: its wall time and processor time in microseconds,
   its peak RSS in KiB and its minor page faults. */
static int run_once(const char* input, const char* output, const char* command, double* wall,
                    double* cpu, double* rss, double* faults) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char room[4096], *argv[16];
  words(command, room, sizeof room, argv);
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, NULL, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  clock_gettime(CLOCK_MONOTONIC, &end);
  *wall = (double)(end.tv_sec - start.tv_sec) * 1e6 + (double)(end.tv_nsec - start.tv_nsec) / 1e3;
  *rss = (double)usage.ru_maxrss;
  *faults = (double)usage.ru_minflt;
  *cpu = (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
         (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: %s RUNS INPUT OUTPUT PROGRAM...\n", argv[0]);
    return 2;
  }
  const int runs = atoi(argv[1]), programs = argc - 4;
  double* wall = malloc(sizeof(double) * (size_t)(runs * programs));
  double* rss = malloc(sizeof(double) * (size_t)(runs * programs));
  double* cpu = malloc(sizeof(double) * (size_t)(runs * programs));
  double* faults = malloc(sizeof(double) * (size_t)(runs * programs));
  for (int i = 0; i < runs; ++i) {
    for (int p = 0; p < programs; ++p) {
      const int k = p * runs + i;
      if (run_once(argv[2], argv[3], argv[4 + p], &wall[k], &cpu[k], &rss[k], &faults[k]) != 0) {
        fprintf(stderr, "cannot run %s\n", argv[4 + p]);
        return 1;
      }
    }
  }
  /* Each run is paired with the first program's run of the same round, before
     the medians sort the times. */
  double* ratio = malloc(sizeof(double) * (size_t)(runs * programs));
  for (int p = 0; p < programs; ++p)
    for (int i = 0; i < runs; ++i) ratio[p * runs + i] = wall[p * runs + i] / wall[i];
  for (int p = 0; p < programs; ++p) {
    printf("%s %.1f %.0f %.3f %.1f %.1f\n", argv[4 + p], median(wall + p * runs, runs),
           median(rss + p * runs, runs), median(ratio + p * runs, runs),
           median(cpu + p * runs, runs), median(faults + p * runs, runs));
  }
  return 0;
}
