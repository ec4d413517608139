#include "app/startup.h"

#include <optional>
#include <stdexcept>
#include <system_error>

#include "app/launch_batch.h"
#include "forms/names.h"
#include "menu/buttons.h"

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

bool commandChosen(const System& sys) { return !menu::isNoCommand(sys.runDirectory); }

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
  if (!trapped(sys, [&] { menu::writeAdminRecord(*sys.machine, drive, sys.menuRecord); })) {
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
  // Each data file, and C:\plixa, looked up once while the files are read (not while a form waits).
  std::optional<dos::Machine::KeptResolutions> round(std::in_place, *sys.machine);
  const bool opened = trapped(sys, [&] {
    drive = sys.machine->currentDirectory()[0];
    // The file must exist: a missing one would otherwise read as a record of zeros.
    dos::RecordFile store(*sys.machine, data::menuStorePath(drive), data::MenuRecord::kSize);
    sys.menuRecord = data::MenuRecord::fromBytes(store.read(menu::kAdminRecord));
  });
  if (!opened) return StartResult::ConfigurationError;
  // New digests are made with the drive's salt; a drive without one keeps the fixed salt.
  data::usePasswordSalt(data::readPasswordSalt(*sys.machine, drive));

  if (menu::passwordState(sys.menuRecord.password) == menu::PasswordState::Marker) {
    round.reset();
    if (const StartResult created = firstRun(sys, drive); created != StartResult::Ready) return created;
    round.emplace(*sys.machine);
  } else {
    sys.adminPassword = data::trimSpaces(sys.menuRecord.password);
  }

  long configBytes = 0;
  const bool configured = trapped(sys, [&] {
    const dos::RecordFile config(*sys.machine, data::menuConfigPath(drive), data::ConfigRecord::kSize);
    sys.configRecord = data::ConfigRecord::fromBytes(config.readWithFileLength(1, configBytes));
  });
  if (!configured) return StartResult::ConfigurationError;
  // A record that installation cannot have written is found, not missing: a run-time error that
  // says what is wrong, rather than a drive letter of NUL failing later as "Access denied".
  if (const std::string fault = data::configRecordFault(sys.configRecord, configBytes); !fault.empty())
    throw std::runtime_error(fault + " (" + data::menuConfigPath(drive) + ")");
  return StartResult::Ready;
}

void menuCycle(System& sys) {
  do {
    sys.exitFlag = 0;
    sys.ui->form(formname::kMainmenu).show();
  } while (!commandChosen(sys));
}

std::string runTimeErrorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const dos::DosError& e) {
    return e.report();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

int runMenuProgram(System& sys) {
  // The start looks each name up once (the data files, C:\plixa) until it first waits for the
  // user, who may change the files meanwhile.
  std::optional<dos::Machine::KeptResolutions> starting(std::in_place, *sys.machine);
  sys.ui->beforeWaiting = [&starting] { starting.reset(); };
  struct Unhook {
    tk::Toolkit& ui;
    ~Unhook() { ui.beforeWaiting = nullptr; }
  } unhook{*sys.ui};
  switch (startUp(sys)) {
    case StartResult::ConfigurationError:
      return 1;
    case StartResult::Cancelled:
      return 0;
    case StartResult::Ready:
      break;
  }
  menuCycle(sys);
  // A cancelled parameter box brings the menu back, freshly loaded, with nothing chosen.
  while (!writeLaunchBatch(sys)) {
    sys.runDirectory.clear();
    menuCycle(sys);
  }
  return 0;
}

}  // namespace app
