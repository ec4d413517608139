#include "app/startup.h"

#include <system_error>

#include "app/launch_batch.h"
#include "forms/names.h"

namespace app {

namespace {


// The start-up error trap: a failing file operation shows the configuration message.
template <typename Fn>
bool trapped(System& sys, Fn&& fn) {
  try {
    fn();
    return true;
  } catch (const dos::DosError&) {
  } catch (const tk::RuntimeError&) {
  } catch (const std::system_error&) {
  }
  sys.ui->msgBox(kConfigurationError, tk::MsgButtons::Ok, "PLIXA");
  return false;
}

bool commandChosen(const System& sys) { return !sys.runDirectory.empty() && sys.runDirectory[0] != '\0'; }

// Record 376 still holds the marker: create the administrator password.
StartResult firstRun(System& sys, char drive) {
  tk::Toolkit& ui = *sys.ui;
  ui.msgBox(kFirstRunMessage, tk::MsgButtons::Ok, "PLIXA 2.2");
  ui.form(formname::kPassword).control("LABEL1").setCaption(kAdminPrompt);
  ui.form(formname::kPassword).show();
  std::string typed = data::trimSpaces(sys.passwordEntry);
  sys.passwordEntry.clear();
  if (typed.empty()) return StartResult::Cancelled;

  const std::string stored = data::trimSpaces(data::codePassword(1, typed));
  sys.menuRecord.password = data::fixedField(stored, 20);
  if (!trapped(sys, [&] { data::writeMenuRecord(*sys.machine, drive, data::kAdminRecord, sys.menuRecord); })) {
    return StartResult::ConfigurationError;
  }
  sys.adminPassword = stored;

  // The one moment the password is shown: it was typed just now.
  if (ui.msgBox(kViewPasswordQuestion, tk::MsgButtons::YesNo, "PLIXA 2.2") == tk::MsgYes) {
    ui.msgBox("You have chosen " + typed + " as your administrator password. Record it and press O.K.",
              tk::MsgButtons::Ok, "PLIXA 2.2");
  }
  typed.assign(typed.size(), '\0');
  return StartResult::Ready;
}

}  // namespace

StartResult startUp(System& sys) {
  char drive = 'C';
  const bool opened = trapped(sys, [&] {
    drive = sys.machine->currentDirectory()[0];
    // The file must exist: a missing one would otherwise read as a record of zeros.
    dos::RecordFile store(*sys.machine, data::menuStorePath(drive), data::MenuRecord::kSize);
    sys.menuRecord = data::MenuRecord::fromBytes(store.read(data::kAdminRecord));
  });
  if (!opened) return StartResult::ConfigurationError;

  if (sys.menuRecord.password == data::kNoPasswordMarker) {
    if (const StartResult created = firstRun(sys, drive); created != StartResult::Ready) return created;
  } else {
    sys.adminPassword = data::trimSpaces(sys.menuRecord.password);
  }

  const bool configured = trapped(sys, [&] { sys.configRecord = data::readConfigRecord(*sys.machine, drive); });
  return configured ? StartResult::Ready : StartResult::ConfigurationError;
}

void menuCycle(System& sys) {
  do {
    sys.exitFlag = 0;
    sys.ui->form(formname::kMainmenu).show();
  } while (!commandChosen(sys));
}

int runMenuProgram(System& sys) {
  switch (startUp(sys)) {
    case StartResult::ConfigurationError:
      return 1;
    case StartResult::Cancelled:
      return 0;
    case StartResult::Ready:
      break;
  }
  menuCycle(sys);
  writeLaunchBatch(sys);
  return 0;
}

}  // namespace app
