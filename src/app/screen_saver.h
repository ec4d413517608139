#pragma once
// The screen saver in the menu program: the forms it closes are the program's own, reached through
// the toolkit, and it draws on the toolkit's pixel screen.
#include <memory>
#include <string>

#include "forms/system.h"
#include "saver/services.h"
#include "toolkit/glyphs.h"

namespace app {

// The saver's view of the forms. Asking about a form never loads it, and a form that this build
// does not have is simply not open.
class SaverForms : public saver::Forms {
 public:
  explicit SaverForms(System& sys) : sys_(sys) {}
  void resetIdleTicks() override { sys_.idleTicks = 0; }
  bool isOpen(const std::string& form) override;
  void unload(const std::string& form) override;
  void hideDisplay() override { sys_.ui->hideDisplay(); }
  void showDisplay() override { sys_.ui->showDisplay(); }

 private:
  System& sys_;
};

// Runs the saver until a key, over sys.ui, its text drawn with `font` (boxes when null). On return
// the main menu is closed; the start-up cycle shows it afresh.
void runScreenSaver(System& sys, std::shared_ptr<const tk::Font> font);

// The idle seconds before the saver starts: kIdleVariable when it holds a whole number from 1 to
// 32767, else 500. A value that is not one is named in `problem`.
inline constexpr const char* kIdleVariable = "PLIXA_SAVER_SECONDS";
inline constexpr int kDefaultIdleSeconds = 500;
int saverIdleSeconds(const char* value, std::string& problem);

}  // namespace app
