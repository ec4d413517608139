/* The reference for the start-up benchmark: a bare ncursesw program in plain C that sets the
 * terminal up as the menu program's backend does and draws a menu screen of the same shape and
 * size (a shaded desktop, a frame of four buttons, 15 boxed items in three columns, a row of
 * labels), then waits for one key and ends. It has no data files, no C++ runtime and no forms:
 * whatever PLIXA takes beyond it is PLIXA's own. */
#define _XOPEN_SOURCE_EXTENDED 1
#include <curses.h>
#include <locale.h>
#include <stdio.h>
#include <wchar.h>

enum { ROWS = 25, COLS80 = 80 };

/* Colour pairs: 1 desktop, 2 frame and items, 3 access letters, 4 title, 5 highlighted button. */
static void colours(void) {
  start_color();
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  init_pair(1, 8, COLOR_WHITE);
  init_pair(2, COLOR_BLACK, 8);
  init_pair(3, 15, 8);
  init_pair(4, 15, COLOR_BLACK);
  init_pair(5, COLOR_BLACK, 14);
}

static void put(int row, int col, short pair, const wchar_t* text) {
  attr_set(A_NORMAL, pair, NULL);
  mvaddwstr(row, col, text);
}

/* A run of one character. */
static void run(int row, int col, short pair, wchar_t ch, int count) {
  wchar_t line[COLS80 + 1];
  int i;
  for (i = 0; i < count && i < COLS80; ++i) line[i] = ch;
  line[i] = 0;
  put(row, col, pair, line);
}

/* A single-line box of the given inner width and height with a caption centred on its middle line. */
static void boxed(int top, int left, int inner, int height, short pair, const wchar_t* caption) {
  wchar_t line[COLS80 + 1];
  int len = (int)wcslen(caption), pad = (inner - len) / 2, i, r;
  put(top, left, pair, L"\x250c");
  run(top, left + 1, pair, L'\x2500', inner);
  put(top, left + 1 + inner, pair, L"\x2510");
  for (r = 1; r <= height; ++r) {
    for (i = 0; i < inner; ++i) line[i] = L' ';
    line[inner] = 0;
    if (r == (height + 1) / 2)
      for (i = 0; i < len && pad + i < inner; ++i) line[pad + i] = caption[i];
    put(top + r, left, pair, L"\x2502");
    put(top + r, left + 1, pair, line);
    put(top + r, left + 1 + inner, pair, L"\x2502");
  }
  put(top + height + 1, left, pair, L"\x2514");
  run(top + height + 1, left + 1, pair, L'\x2500', inner);
  put(top + height + 1, left + 1 + inner, pair, L"\x2518");
}

static void draw(void) {
  static const wchar_t* const buttons[4] = {L"Edit Command", L"<\x2500\x2500\x2500\x2500\x2500",
                                            L"\x2500\x2500\x2500\x2500\x2500>", L"EXIT"};
  wchar_t caption[32];
  int r, c, i;
  for (r = 0; r < ROWS; ++r) run(r, 0, 1, L'\x2591', COLS80);
  run(0, 3, 4, L' ', 72);
  put(0, 4, 4, L"BARE NCURSES MENU  VERSION 1.0          15 ITEMS ON ONE SCREEN");
  run(1, 3, 4, L' ', 72);
  boxed(2, 3, 70, 3, 2, L"");
  for (i = 0; i < 4; ++i) boxed(3, 4 + 18 * i, 14, 1, i == 2 ? 5 : 2, buttons[i]);
  run(7, 3, 2, L' ', 72);
  put(7, 23, 2, L"ITEMS 1 TO 15");
  for (r = 8; r < 23; ++r) run(r, 3, 2, L' ', 72);
  for (c = 0; c < 3; ++c)
    for (r = 0; r < 5; ++r) {
      swprintf(caption, 32, L"ITEM %d", c * 5 + r + 1);
      boxed(8 + 3 * r, 4 + 24 * c, 20, 1, 2, caption);
    }
  run(23, 3, 2, L' ', 72);
  put(23, 6, 3, L"E");
  put(23, 7, 2, L"dit Title       Screen Saver  ON      Command Shell        ");
  put(23, 67, 3, L"H");
  put(23, 68, 2, L"elp");
}

int main(void) {
  setlocale(LC_CTYPE, ""); /* all ncursesw needs, as in the menu program */
  if (initscr() == NULL) return 1;
  set_escdelay(25);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  leaveok(stdscr, TRUE);
  curs_set(0);
  if (has_colors()) colours();
  mouseinterval(0);
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON4_PRESSED | BUTTON5_PRESSED, NULL);
  draw();
  refresh();
  getch();
  endwin();
  return 0;
}
