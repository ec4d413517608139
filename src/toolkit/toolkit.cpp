// The toolkit object: forms, the event loop and its timers, screen-wide settings and services.
#include <algorithm>
#include <cstdio>

#include "toolkit_internal.h"

namespace tk {

using namespace detail;

namespace detail {

namespace {

// Timers of every loaded form that are running and not inside their own handler.
std::vector<Control*> activeTimers(Toolkit& tk) {
  std::vector<Control*> out;
  for (auto& f : tk.state().forms) {
    if (!f->isLoaded()) continue;
    for (auto& c : f->state().controls) {
      const auto& st = c->state();
      if (c->kind() == Kind::Timer && st.cur.enabled && st.cur.interval > 0 && !st.kept.ticking) out.push_back(c.get());
    }
  }
  return out;
}

void fireDueTimers(Toolkit& tk) {
  std::int64_t now = nowMs(tk);
  for (Control* c : activeTimers(tk)) {
    auto& st = c->state();
    // An earlier handler may have stopped, reset or unloaded this one.
    if (!c->form().isLoaded() || !st.cur.enabled || st.cur.interval <= 0 || st.kept.ticking || st.nextDue > now) continue;
    st.nextDue += st.cur.interval;
    if (st.nextDue <= now) st.nextDue = now + st.cur.interval;  // late: no burst of ticks
    st.kept.ticking = true;
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{st.kept.ticking};
    if (auto* h = handlersOf(*c); h && h->timer) h->timer(c->index());
    now = nowMs(tk);
  }
}

std::int64_t timeoutUntilNextTimer(Toolkit& tk) {
  std::int64_t now = nowMs(tk);
  std::int64_t best = -1;
  for (Control* c : activeTimers(tk)) {
    std::int64_t left = std::max<std::int64_t>(0, c->state().nextDue - now);
    if (best < 0 || left < best) best = left;
  }
  return best;
}

}  // namespace

void runModal(Toolkit& tk, Form& f, std::uint64_t token) {
  auto& ts = tk.state();
  auto open = [&] { return f.state().closeCount == token; };
  ++ts.sceneChanges;
  while (open()) {
    fireDueTimers(tk);
    if (!open()) break;  // a timer handler closed this showing (the saver unloading the menu)
    tk.refresh();
    InputSource& input = ts.devices.input;
    input.waitingFor(ts.zorder.empty() ? f.name() : ts.zorder.back()->name());
    if (tk.beforeWaiting) tk.beforeWaiting();
    InputEvent e = input.waitEvent(timeoutUntilNextTimer(tk));
    if (e.type == InputEvent::Type::None) continue;
    if (e.type == InputEvent::Type::Resize) {
      ts.forcePresent = true;
      continue;
    }
    if (ts.zorder.empty()) continue;
    if (tk.onUserInput) tk.onUserInput();
    if (!open() || ts.zorder.empty()) continue;
    Form& top = *ts.zorder.back();
    if (e.type == InputEvent::Type::Key) {
      dispatchKey(top, e);
      continue;
    }
    // When the first press opened or closed a form (or stepped aside for the console, or chose
    // from a drop-down list), the second would land on something the user never aimed at.
    if (e.type == InputEvent::Type::DoubleClick && (ts.pressForm != &top || ts.pressScene != ts.sceneChanges))
      continue;
    if (e.type == InputEvent::Type::Click) {
      ts.pressForm = &top;
      ts.pressScene = ts.sceneChanges;
    }
    dispatchMouse(top, e);
  }
}

}  // namespace detail

Toolkit::Toolkit(Backend& backend) : Toolkit(backend.devices()) {}

Toolkit::Toolkit(Devices devices) : state_(std::make_unique<State>(devices)) {}

Toolkit::~Toolkit() = default;

Form& Toolkit::addForm(FormSpec spec, const std::vector<ControlSpec>& controls) {
  state_->forms.push_back(std::make_unique<Form>(*this, std::move(spec)));
  Form& f = *state_->forms.back();
  f.addTable(controls);
  return f;
}

void Toolkit::addFormLater(FormSpec spec, std::function<void(Form&)> builder) {
  state_->forms.push_back(std::make_unique<Form>(*this, std::move(spec)));
  state_->forms.back()->state().builder = std::move(builder);
}

namespace {
// The form of that name in any letter case, as it stands (not built, not loaded); null when none.
Form* findForm(const std::vector<std::unique_ptr<Form>>& forms, const std::string& name) {
  const std::string want = lower(name);
  for (const auto& f : forms)
    if (f->lowerName() == want) return f.get();
  return nullptr;
}
}  // namespace

Form& Toolkit::form(const std::string& name) {
  Form* f = findForm(state_->forms, name);
  if (f == nullptr) throw formNotFound(name);
  ensureBuilt(*f);
  return *f;
}

bool Toolkit::hasForm(const std::string& name) const { return findForm(state_->forms, name) != nullptr; }

bool Toolkit::isShowing(const std::string& name) const {
  const Form* f = findForm(state_->forms, name);
  return f != nullptr && f->isVisible();
}

namespace {
void checkColour(int c) {
  if (c < 0 || c > 15) throw RuntimeError(Error::InvalidPropertyValue);
}
}  // namespace

void Toolkit::setAccessKeyColour(int c) {
  checkColour(c);
  accessKeyColour = c;
}

void Toolkit::setButtonCaptionColour(int c) {
  checkColour(c);
  buttonCaptionColour = c;
}

void Toolkit::setDesktop(std::uint8_t fill, int back, int fore) {
  checkColour(back);
  checkColour(fore);
  desktopFill = fill;
  desktopBack = back;
  desktopFore = fore;
}

void Toolkit::beep() { state_->devices.cells.beep(); }

Toolkit::ScreenMode Toolkit::screenMode() const { return state_->mode; }

void Toolkit::hideDisplay() {
  if (state_->mode == ScreenMode::Console) return;
  closeDropDown(*this, false);
  ++state_->sceneChanges;
  state_->devices.console.suspend();
  state_->mode = ScreenMode::Console;
}

void Toolkit::showDisplay() {
  if (state_->mode == ScreenMode::Forms) return;
  if (state_->mode == ScreenMode::Pixels) leavePixels();
  state_->devices.console.resume();
  state_->mode = ScreenMode::Forms;
  state_->forcePresent = true;
  refresh();
}

void Toolkit::enterPixels() {
  auto& ts = *state_;
  if (ts.mode == ScreenMode::Pixels) return;
  if (ts.devices.pixels == nullptr)
    throw RuntimeError(Error::Unknown, "This display cannot show the graphics screen");
  hideDisplay();
  ts.devices.pixels->enterPixels();
  ts.mode = ScreenMode::Pixels;
  if (ts.pixels) ts.pixels->clear();
  else ts.pixels = std::make_unique<PixelSurface>();
  ts.pixelsOwed = false;
  ts.pixelFrameShown = false;
  ts.keyHeld = false;
}

void Toolkit::leavePixels() {
  auto& ts = *state_;
  if (ts.mode != ScreenMode::Pixels) return;
  ts.devices.pixels->leavePixels();
  ts.mode = ScreenMode::Console;
  ts.pixelsOwed = false;
  ts.keyHeld = false;  // a key that ended a pause was meant for the pixel screen alone
}

namespace {

// Shows the newest picture when it is owed and its frame is due.
void showOwedPixels(Toolkit::State& ts) {
  if (!ts.pixelsOwed || ts.mode != Toolkit::ScreenMode::Pixels) return;
  const std::int64_t t = ts.devices.clock.nowMs();
  if (ts.pixelFrameShown && t - ts.lastPixelFrameMs < Toolkit::kPixelFrameMs) return;
  ts.devices.pixels->presentPixels(*ts.pixels);
  ts.pixelsOwed = false;
  ts.pixelFrameShown = true;
  ts.lastPixelFrameMs = t;
}

bool endsPixelScreen(const InputEvent& e) {
  using T = InputEvent::Type;
  return e.type == T::Key || e.type == T::Click || e.type == T::DoubleClick || e.type == T::WheelUp ||
         e.type == T::WheelDown;
}

}  // namespace

void Toolkit::presentPixels(const PixelSurface& surface) {
  auto& ts = *state_;
  if (ts.mode != ScreenMode::Pixels) return;
  *ts.pixels = surface;
  ts.pixelsOwed = true;
  showOwedPixels(ts);
}

bool Toolkit::takeKey() {
  auto& ts = *state_;
  if (ts.keyHeld) {
    ts.keyHeld = false;
    return true;
  }
  for (;;) {
    InputEvent e = ts.devices.input.pollEvent();
    if (e.type == InputEvent::Type::None) return false;
    if (endsPixelScreen(e)) return true;
  }
}

bool Toolkit::pauseUntilKey(double seconds) {
  auto& ts = *state_;
  Clock& clock = ts.devices.clock;
  const std::int64_t deadline = clock.nowMs() + std::max<std::int64_t>(0, static_cast<std::int64_t>(seconds * 1000.0 + 0.5));
  if (ts.keyHeld) return true;
  for (;;) {
    showOwedPixels(ts);
    const std::int64_t now = clock.nowMs();
    if (now >= deadline) return false;
    std::int64_t until = deadline;
    if (ts.pixelsOwed) until = std::min(until, ts.lastPixelFrameMs + kPixelFrameMs);
    InputEvent e = ts.devices.input.waitEvent(std::max<std::int64_t>(0, until - now));
    if (endsPixelScreen(e)) {
      ts.keyHeld = true;
      return true;
    }
  }
}

void Toolkit::refresh() {
  auto& ts = *state_;
  if (ts.mode != ScreenMode::Forms) return;
  compose(*this, ts.composed);
  if (ts.everPresented && !ts.forcePresent && ts.composed == ts.presented) return;
  ts.devices.cells.present(ts.composed);
  ts.presented = ts.composed;
  ts.everPresented = true;
  ts.forcePresent = false;
}

const ScreenBuffer& Toolkit::screen() const {
  compose(const_cast<Toolkit&>(*this), state_->composed);
  return state_->composed;
}

void Toolkit::pause(double seconds) {
  refresh();
  if (seconds > 0) state_->devices.clock.sleepMs(static_cast<std::int64_t>(seconds * 1000.0 + 0.5));
}

double Toolkit::timer() { return static_cast<double>(state_->devices.clock.msSinceMidnight()) / 1000.0; }

void Toolkit::timeOfDay(int& hours, int& minutes, int& seconds) {
  std::int64_t s = state_->devices.clock.msSinceMidnight() / 1000;
  hours = static_cast<int>(s / 3600);
  minutes = static_cast<int>(s / 60 % 60);
  seconds = static_cast<int>(s % 60);
}

std::string Toolkit::longDate() { return formatLongDate(state_->devices.clock.localTime()); }

std::string Toolkit::formatLongDate(const std::tm& t) {
  static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s,  %s %02d,  %04d", kDays[((t.tm_wday % 7) + 7) % 7],
                kMonths[((t.tm_mon % 12) + 12) % 12], t.tm_mday, t.tm_year + 1900);
  return buf;
}

double Toolkit::rnd() {
  // splitmix64: small, fast and uniform enough for a menu.
  std::uint64_t z = (state_->rngState += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

void Toolkit::randomize() {
  state_->rngState = 0x853c49e6748fea9bULL ^ (static_cast<std::uint64_t>(state_->devices.clock.msSinceMidnight()) * 0x9e3779b97f4a7c15ULL);
}

}  // namespace tk
