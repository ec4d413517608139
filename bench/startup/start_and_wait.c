/* Starts the program named by its arguments, waits for it and ends with its status: the least a
 * launcher that runs its menu as a program of its own can do. Linked statically, so that its
 * time in the benchmark is the floor of that design (one more fork, exec and wait). */
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv) {
  pid_t pid;
  int status;
  if (argc < 2) {
    fputs("usage: start_and_wait PROGRAM [ARGUMENT]...\n", stderr);
    return 2;
  }
  if (posix_spawn(&pid, argv[1], NULL, NULL, argv + 1, environ) != 0) return 127;
  if (waitpid(pid, &status, 0) < 0) return 127;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
