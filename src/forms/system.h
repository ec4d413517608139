#pragma once
// The menu system's shared values: one instance for the program, handed to every form module.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "data/records.h"
#include "dos/dos.h"
#include "menu/pages.h"
#include "toolkit/toolkit.h"

struct System {
  tk::Toolkit* ui = nullptr;
  dos::Machine* machine = nullptr;

  // Record buffers.
  data::MenuRecord menuRecord;
  data::ConfigRecord configRecord;
  data::PageTitleRecord pageTitleRecord;

  // The chosen command.
  std::string runDirectory;
  std::string runProgram;
  std::string runPrompt;
  std::int16_t pauseFlag = 0;
  std::int16_t exitFlag = 0;

  // Passwords. adminPassword holds the administrator password's stored form (its digest, as in
  // record 376); passwordEntry is what the password form leaves behind.
  std::string adminPassword;
  std::string passwordEntry;

  std::string homeDrive;  // one letter
  std::int16_t currentPage = 1;
  std::int16_t pageBase = 0;
  std::int16_t currentButton = 1;
  std::array<std::string, menu::kPageCount + 1> pageTitles{};  // 1..25 used
  std::int16_t idleTicks = 0;
  std::int16_t backColour = -1;
  std::int16_t foreColour = -1;

  // Filled in by the program; the idle timer calls it after saverTicks idle seconds (500 unless
  // the user's environment shortens them).
  std::function<void()> runScreenSaver;
  std::int16_t saverTicks = 500;

  char drive() const { return homeDrive.empty() ? 'C' : homeDrive[0]; }
};
