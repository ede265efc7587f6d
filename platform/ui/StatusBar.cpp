// The status bar: who decides it, its time, and its drawing.

#include "platform/ui/StatusBar.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSelf.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

constexpr const char* kCarrierName = "Carrier";
constexpr const char* kBatteryCharge = "100%";  // the simulated device is always fully charged
constexpr const char* kTwentyFourHourKey = "TwentyFourHourTime";
constexpr const char* kControllerBasedKey = "UIViewControllerBasedStatusBarAppearance";

constexpr double kFontSize = 12;
constexpr double kEdgeInset = 6;
constexpr int kSignalDots = 5;
constexpr double kDotDiameter = 5.5;
constexpr double kDotStep = 6.5;
constexpr double kCarrierGap = 3.5;
constexpr double kBatteryWidth = 24;
constexpr double kBatteryHeight = 10;
constexpr double kBatteryCornerRadius = 2.5;
constexpr double kBatteryNubWidth = 1.5;
constexpr double kBatteryNubHeight = 4;
constexpr double kBatteryFillInset = 2;
constexpr double kBatteryTextGap = 3;
// Timers and the wall clock are read apart: at the change of the minute the wall clock may lag by
// a rounding error, which must not show the minute that has just ended.
constexpr double kClockToleranceSeconds = 0.001;
// How far the chain of deciding controllers is followed (a cycle is a programming error).
constexpr int kMostControllerSteps = 64;

bool controllerBasedAppearance() {
  const auto bundle = platform::Bundle::mainBundle();
  if (!bundle) return true;
  return bundle->objectForInfoDictionaryKey(kControllerBasedKey).boolean().value_or(true);
}

// The root controller of the frontmost visible window below the bar.
ViewController* decidingRoot() {
  const std::vector<Window*> windows = Window::windows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if ((*it)->windowLevel() < kStatusBarWindowLevel && (*it)->rootViewController()) {
      return (*it)->rootViewController().get();
    }
  }
  return nullptr;
}

ViewController* decidingController(ViewController* (ViewController::*child)() const) {
  if (!controllerBasedAppearance()) return nullptr;
  ViewController* controller = decidingRoot();
  for (int step = 0; controller && step < kMostControllerSteps; ++step) {
    if (const auto& presented = controller->presentedViewController()) {
      controller = presented.get();
      continue;
    }
    ViewController* next = (controller->*child)();
    if (!next || next == controller) break;
    controller = next;
  }
  return controller;
}

std::string currentTimeText() {
  const auto seconds =
      static_cast<std::time_t>(std::floor(platform::dispatch::wallNow() + kClockToleranceSeconds));
  std::tm local{};
  localtime_r(&seconds, &local);
  return StatusBar::timeText(local.tm_hour, local.tm_min, StatusBar::usesTwentyFourHourTime());
}

// The wall time at which the minute next changes.
double nextMinute() {
  const double wall = platform::dispatch::wallNow() + kClockToleranceSeconds;
  return wall - std::fmod(wall, 60) + 60;
}

// The host's locale does not change while the process runs: read once.
bool hostUsesTwentyFourHourTime() {
  static const bool twentyFour = [] {
    const QLocale host = QLocale::system();
    if (host.language() == QLocale::C) return false;
    return StatusBar::timeFormatIsTwentyFourHour(host.timeFormat(QLocale::ShortFormat).toStdString());
  }();
  return twentyFour;
}

}  // namespace

StatusBar& StatusBar::shared() {
  // Never destroyed: the renderer may draw it as long as the process runs.
  static auto* bar = new std::shared_ptr<StatusBar>(new StatusBar());
  return **bar;
}

StatusBar::StatusBar() : View(Rect{0, 0, Screen::main().bounds().width(), kStatusBarHeight}) {
  setUserInteractionEnabled(false);
  setBackgroundColor(Color::clear());
  carrier_ = kCarrierName;
  battery_ = kBatteryCharge;
}

ViewController* StatusBar::controllerForStatusBarStyle() {
  return decidingController(&ViewController::childViewControllerForStatusBarStyle);
}

ViewController* StatusBar::controllerForStatusBarHidden() {
  return decidingController(&ViewController::childViewControllerForStatusBarHidden);
}

bool StatusBar::update() {
  const Application& application = Application::shared();
  const ViewController* styleController = controllerForStatusBarStyle();
  const ViewController* hiddenController = controllerForStatusBarHidden();
  const StatusBarStyle style = styleController ? styleController->preferredStatusBarStyle() : application.statusBarStyle();
  const bool hidden = hiddenController ? hiddenController->prefersStatusBarHidden() : application.isStatusBarHidden();
  bool windowBelow = false;
  for (const Window* window : Window::windows()) windowBelow = windowBelow || window->windowLevel() < kStatusBarWindowLevel;
  const bool shows = !hidden && windowBelow && Device::current().systemVersionAtLeast("7.0");
  if (isHidden() != !shows) setHidden(!shows);
  if (!shows) {
    minuteTimer_.stop();
    minuteTimerFor_ = 0;
    return false;
  }
  const Rect frame{0, 0, Screen::main().bounds().width(), kStatusBarHeight};
  if (this->frame() != frame) setFrame(frame);
  std::string time = currentTimeText();
  if (style != style_ || time != time_) {
    style_ = style;
    time_ = std::move(time);
    setNeedsDisplay();
  }
  // One timer for each change of the minute, set by the first frame that shows the bar within the
  // minute before it (not on every frame: a new timer wakes the main loop).
  const double next = nextMinute();
  if (next != minuteTimerFor_) {
    minuteTimerFor_ = next;
    const auto weak = platform::weakSelf(*this);
    minuteTimer_.start(next - platform::dispatch::wallNow(), [weak] {
      if (auto self = weak.lock()) self->minuteChanged();
    });
  }
  return true;
}

void StatusBar::minuteChanged() {
  minuteTimerFor_ = 0;  // the next frame sets the next one
  time_ = currentTimeText();
  setNeedsDisplay();
}

std::string StatusBar::timeText(int hour, int minute, bool twentyFourHour) {
  char text[16];
  if (twentyFourHour) {
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
  } else {
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    std::snprintf(text, sizeof text, "%d:%02d %s", twelve, minute, hour < 12 ? "AM" : "PM");
  }
  return text;
}

bool StatusBar::usesTwentyFourHourTime() {
  if (const platform::Value* value = platform::DeviceProfile::current().raw.find(kTwentyFourHourKey)) {
    if (const auto on = value->boolean()) return *on;
    static platform::Value told;  // the unusable value last told of (asked on every frame)
    if (told != *value) {
      told = *value;
      platform::log(std::string("Device profile: ") + kTwentyFourHourKey +
                    " is no boolean; the host's locale chooses the clock's form");
    }
  }
  return hostUsesTwentyFourHourTime();
}

bool StatusBar::timeFormatIsTwentyFourHour(const std::string& format) {
  bool quoted = false, to23 = false, hours = false, dayPeriod = false;
  for (const char c : format) {
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    to23 = to23 || c == 'H';
    hours = hours || c == 'h';
    dayPeriod = dayPeriod || c == 'a' || c == 'A';
  }
  return to23 || (hours && !dayPeriod);
}

void StatusBar::drawRect(GraphicsContext& context, Rect rect) {
  (void)rect;
  const Color ink = style_ == StatusBarStyle::LightContent ? Color::white() : Color::black();
  const platform::Font regular = platform::Font::systemFont(kFontSize);
  const platform::Font bold = platform::Font::boldSystemFont(kFontSize);
  const Rect b = bounds();
  const double textTop = (kStatusBarHeight - regular.lineHeight()) / 2;
  const double textHeight = kStatusBarHeight - textTop;

  // Left: the signal and the carrier.
  double x = kEdgeInset;
  for (int i = 0; i < kSignalDots; ++i, x += kDotStep) {
    context.fillEllipse({x, (kStatusBarHeight - kDotDiameter) / 2, kDotDiameter, kDotDiameter}, ink);
  }
  x += kCarrierGap - (kDotStep - kDotDiameter);
  context.drawText(carrier_, {x, textTop, b.width() / 3 - x, textHeight}, regular, ink, platform::TextAlignment::Left,
                   platform::LineBreakMode::Clip);

  // Middle: the time.
  context.drawText(time_, {0, textTop, b.width(), textHeight}, bold, ink, platform::TextAlignment::Center,
                   platform::LineBreakMode::Clip);

  // Right: the charge and the battery, full.
  const double nubX = b.width() - kEdgeInset - kBatteryNubWidth;
  const Rect battery{nubX - kBatteryWidth, (kStatusBarHeight - kBatteryHeight) / 2, kBatteryWidth, kBatteryHeight};
  context.strokeRoundedRect(battery.insetBy(0.5, 0.5), kBatteryCornerRadius, ink, 1);
  context.fillRect(battery.insetBy(kBatteryFillInset, kBatteryFillInset), ink);
  context.fillRect({nubX, (kStatusBarHeight - kBatteryNubHeight) / 2, kBatteryNubWidth, kBatteryNubHeight}, ink);
  const double textRight = battery.minX() - kBatteryTextGap;
  context.drawText(battery_, {b.width() * 2 / 3, textTop, textRight - b.width() * 2 / 3, textHeight}, regular, ink,
                   platform::TextAlignment::Right, platform::LineBreakMode::Clip);
}

void StatusBar::describe(platform::Dictionary& into) const {
  View::describe(into);
  into.set("style", style_ == StatusBarStyle::LightContent ? "lightContent" : "default");
  into.set("carrier", carrier_);
  into.set("time", time_);
  into.set("battery", battery_);
}

}  // namespace ui
