/* Runs a program, waits for it, writes the peak resident memory of what it ran (in KiB) to the
 * file named first, and ends with the program's status. Linked statically and small: the kernel
 * counts the memory a process had before its exec into its peak, so a program started straight
 * from the benchmark would be charged the benchmark's memory; started from here it is charged
 * this program's few hundred KiB at most. */
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv) {
  pid_t pid;
  int status;
  struct rusage usage;
  FILE* out;
  if (argc < 3) {
    fputs("usage: peak_memory FIGURE-FILE PROGRAM [ARGUMENT]...\n", stderr);
    return 2;
  }
  if (posix_spawn(&pid, argv[2], NULL, NULL, argv + 2, environ) != 0) return 127;
  if (waitpid(pid, &status, 0) < 0) return 127;
  getrusage(RUSAGE_CHILDREN, &usage);
  out = fopen(argv[1], "w");
  if (out) {
    fprintf(out, "%ld\n", usage.ru_maxrss);
    fclose(out);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
