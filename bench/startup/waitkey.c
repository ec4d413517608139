/* The program a run button starts in the "program ends, menu back" benchmark: it says that it
 * runs, waits for one line (or one key, in a raw terminal) and ends at once. The benchmark times
 * from the key that ends it to the menu's whole frame again. */
#include <unistd.h>

int main(void) {
  static const char ready[] = "WAITKEY READY\r\n";
  char byte;
  if (write(STDOUT_FILENO, ready, sizeof ready - 1) < 0) return 2;
  return read(STDIN_FILENO, &byte, 1) == 1 ? 0 : 1;
}
