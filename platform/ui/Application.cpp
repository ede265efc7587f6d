// The application object: start-up, the life cycle, URLs and background tasks.

#include "platform/ui/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/ui/WindowOptions.h"
#include "platform/ui/host/DesktopWindow.h"
#include "platform/ui/host/EventLoop.h"
#include "platform/ui/host/HeadlessScreen.h"
#include "platform/ui/host/ScriptDriver.h"

// Declared here because posix_spawnp below takes it, so the opener's child gets this process's
// environment.
extern char** environ;

namespace ui {

namespace {

constexpr const char* kOpenedURLsLog = "/var/mobile/Library/Logs/openedURLs.log";
// Seconds on the dispatch clock that a backgrounded app gets before the expiry handlers run;
// backgroundTimeRemaining counts down from it.
constexpr double kBackgroundTime = 600;

// expired is set when the expiry timer takes the handler and is never cleared, so each task's
// handler is taken by at most one expiry, even over several trips to the background.
struct BackgroundTask {
  std::function<void()> expirationHandler;
  bool expired = false;
};

// Kept outside the Application object so launch, the timer and tests share one copy; delegate,
// display and desktop are used without the mutex.
struct State {
  std::shared_ptr<ApplicationDelegate> delegate;
  bool display = false;
  std::unique_ptr<host::DesktopWindow> desktop;

  std::mutex mutex;  // guards what follows: URLs and background tasks may come from any thread
  std::vector<std::string> openedURLs;
  std::map<Application::BackgroundTaskIdentifier, BackgroundTask> tasks;
  // Identifiers start at 1 and only grow, so none equals kInvalidBackgroundTask (0).
  // resetForTesting does not reset them.
  Application::BackgroundTaskIdentifier nextTask = 1;
  double backgroundSince = 0;
  // Set by the expiry timer and cleared on entering the background or foreground and on reset;
  // while it is set in the background, beginBackgroundTask refuses.
  bool backgroundTimeOver = false;
  platform::dispatch::OwnedTimer expiryTimer;
};

State& state() {
  static State* s = new State();  // lives until the process ends
  return *s;
}

void post(const char* name) { platform::NotificationCenter::defaultCenter().post(name, &Application::shared()); }

std::string schemeOf(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

// Hands a link to the desktop's opener, without a shell; the child is reaped by a helper thread.
void openOnDesktop(const std::string& url) {
  // argv needs writable char pointers, so both the program name and the URL are copied into local
  // buffers.
  char program[] = "xdg-open";
  std::string argument = url;
  char* argv[] = {program, argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
    platform::log("Cannot start xdg-open for " + url);
    return;
  }
  // The detached thread waits for the child so it does not linger as a zombie and openURL does not
  // block.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}

// The start as the platform does it: the delegate's launch, then the first activation.
void launch(Application& application) {
  State& s = state();
  if (s.delegate) s.delegate->didFinishLaunching(application);
  post(ApplicationDidFinishLaunchingNotification);
  if (s.delegate) s.delegate->didBecomeActive(application);
  post(ApplicationDidBecomeActiveNotification);
}

}  // namespace

Application& Application::shared() {
  static Application* application = new Application();  // lives until the process ends
  return *application;
}

ApplicationDelegate* Application::delegate() const { return state().delegate.get(); }

bool Application::hasDisplay() const { return state().display; }

int Application::main(int argc, char** argv, std::function<std::shared_ptr<ApplicationDelegate>()> makeDelegate) {
  std::optional<std::string> script;
  WindowOptions windowOptions;
  // Unknown arguments are skipped, and an option given as the last argument has no value and is
  // ignored.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--script" && i + 1 < argc) {
      script = argv[++i];
    } else if (isWindowOption(argument) && i + 1 < argc) {
      readWindowOption(argument, argv[++i], windowOptions);  // the program has refused what is wrong
    }
  }
  // A script that cannot be read ends the program before anything starts: a scripted run that
  // ran nothing must not pass.
  std::optional<std::string> scriptText;
  if (script) {
    scriptText = host::ScriptDriver::readScript(*script);
    if (!scriptText) return 1;
  }
  State& s = state();
  // The result decides, below, between a desktop window and the headless screen.
  s.display = platform::gui::ensureApplication();
  host::integrateMainLoop();
  // However the program ends, its background tasks end first: they may be drawing text with the
  // window system's fonts, which go with the program's static objects.
  struct FinishBackgroundWork {
    ~FinishBackgroundWork() { platform::dispatch::finishBackgroundWork(); }
  } finishBackgroundWork;
  // A null factory or a null delegate ends the program with status 1 after the GUI has been set
  // up.
  s.delegate = makeDelegate ? makeDelegate() : nullptr;
  if (!s.delegate) {
    platform::log("Application: no application delegate");
    return 1;
  }
  Application& application = shared();
  launch(application);
  if (s.display) {
    s.desktop = std::make_unique<host::DesktopWindow>();
    s.desktop->show(windowOptions);
  } else if (!script) {
    host::startHeadlessScreen();
  }
  if (script) {
    host::runEventLoopFor(0);
    host::ScriptDriver driver;
    const bool ok = driver.runScript(*script, *scriptText);
    // A scripted run returns without willTerminate or the terminate notification, dropping the
    // window first.
    s.desktop.reset();
    return ok ? 0 : 1;
  }
  const int status = host::execEventLoop();
  // Reached only when the event loop returns; the delegate hears willTerminate before the
  // notification goes out.
  if (s.delegate) s.delegate->willTerminate(application);
  post(ApplicationWillTerminateNotification);
  s.desktop.reset();
  return status;
}

void Application::launchForTesting(std::shared_ptr<ApplicationDelegate> delegate) {
  platform::gui::ensureApplication();
  State& s = state();
  // The state is forced to Active before launch, so the delegate sees an active app; no window or
  // event loop is started.
  s.display = false;
  s.delegate = std::move(delegate);
  shared().state_ = ApplicationState::Active;
  launch(shared());
}

void Application::resetForTesting() {
  State& s = state();
  std::shared_ptr<ApplicationDelegate> delegate;
  {
    std::lock_guard lock(s.mutex);
    s.expiryTimer.stop();
    s.tasks.clear();
    s.openedURLs.clear();
    s.backgroundTimeOver = false;
    // The delegate is moved out under the lock but hidden and released after it, so its window and
    // destructor run without the mutex held.
    delegate = std::move(s.delegate);
  }
  if (delegate) {
    if (auto window = delegate->window()) window->setHidden(true);
  }
  delegate.reset();
  s.desktop.reset();
  s.display = false;
  Application& application = shared();
  application.state_ = ApplicationState::Active;
  application.statusBarHidden_ = false;
  application.statusBarStyle_ = StatusBarStyle::Default;
  application.idleTimerDisabled_ = false;
}

// The life cycle.
void Application::enterBackground() {
  // Calling it while already in the background does nothing. From Active it resigns first; from
  // Inactive it skips willResignActive.
  if (state_ == ApplicationState::Background) return;
  State& s = state();
  if (state_ == ApplicationState::Active) {
    if (s.delegate) s.delegate->willResignActive(*this);
    post(ApplicationWillResignActiveNotification);
  }
  state_ = ApplicationState::Background;
  {
    std::lock_guard lock(s.mutex);
    s.backgroundSince = platform::dispatch::now();
    s.backgroundTimeOver = false;
    // Each entry restarts the timer. The handler collects the handlers under the lock and calls
    // them after releasing it, so a handler can call endBackgroundTask or beginBackgroundTask
    // without locking the non-recursive mutex twice.
    s.expiryTimer.start(kBackgroundTime, [] {
      State& st = state();
      std::vector<std::function<void()>> handlers;
      {
        std::lock_guard inner(st.mutex);
        st.backgroundTimeOver = true;
        for (auto& [identifier, task] : st.tasks) {
          if (task.expired) continue;
          task.expired = true;
          if (task.expirationHandler) handlers.push_back(task.expirationHandler);
        }
      }
      for (const auto& handler : handlers) handler();
    });
  }
  if (s.delegate) s.delegate->didEnterBackground(*this);
  post(ApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground() {
  // Only a backgrounded app comes forward. It passes through Inactive for willEnterForeground,
  // then becomes Active. Registered tasks stay, along with their expired flags.
  if (state_ != ApplicationState::Background) return;
  State& s = state();
  {
    std::lock_guard lock(s.mutex);
    s.expiryTimer.stop();
    s.backgroundTimeOver = false;
  }
  state_ = ApplicationState::Inactive;
  if (s.delegate) s.delegate->willEnterForeground(*this);
  post(ApplicationWillEnterForegroundNotification);
  state_ = ApplicationState::Active;
  if (s.delegate) s.delegate->didBecomeActive(*this);
  post(ApplicationDidBecomeActiveNotification);
}

// The status bar.
void Application::setStatusBarHidden(bool hidden) {
  statusBarHidden_ = hidden;
  StatusBar::shared().setNeedsDisplay();
}

void Application::setStatusBarStyle(StatusBarStyle style) {
  statusBarStyle_ = style;
  StatusBar::shared().setNeedsDisplay();
}

// URLs.
bool Application::openURL(std::string_view url) {
  // Every URL is recorded, in memory and appended to the log, before its scheme is checked, so
  // unsupported ones are recorded too. A failed write is only logged.
  State& s = state();
  const std::string text(url);
  {
    std::lock_guard lock(s.mutex);
    s.openedURLs.push_back(text);
    const std::string path = platform::DevicePath::resolve(kOpenedURLsLog);
    std::error_code error;
    // Errors go to error, not an exception; a missing folder then shows as a failed stream below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text << '\n';
    if (!out) platform::log("Cannot record the opened URL in " + path);
  }
  if (!canOpenURL(url)) return false;
  const std::string scheme = schemeOf(url);
  if (hasDisplay() && (scheme == "mailto" || scheme == "http" || scheme == "https")) openOnDesktop(text);
  return true;
}

bool Application::canOpenURL(std::string_view url) const {
  static const char* const schemes[] = {"http", "https", "mailto", "tel", "sms"};
  const std::string scheme = schemeOf(url);
  return std::any_of(std::begin(schemes), std::end(schemes), [&](const char* known) { return scheme == known; });
}

std::vector<std::string> Application::openedURLs() const {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.openedURLs;
}

// Background tasks.
Application::BackgroundTaskIdentifier Application::beginBackgroundTask(std::function<void()> expirationHandler) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Refused, with 0, only in the background after the time ran out; otherwise the handler is
  // stored and not called now.
  if (state_ == ApplicationState::Background && s.backgroundTimeOver) return kInvalidBackgroundTask;
  const BackgroundTaskIdentifier identifier = s.nextTask++;
  s.tasks.emplace(identifier, BackgroundTask{std::move(expirationHandler), false});
  return identifier;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier identifier) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Erasing an unknown identifier, or 0, does nothing.
  s.tasks.erase(identifier);
}

double Application::backgroundTimeRemaining() const {
  if (state_ != ApplicationState::Background) return std::numeric_limits<double>::max();
  State& s = state();
  std::lock_guard lock(s.mutex);
  // For example, entering the background at 100 and asking at 250 gives 600 - 150 = 450; from 700
  // on it gives 0.
  return std::max(0.0, kBackgroundTime - (platform::dispatch::now() - s.backgroundSince));
}

}  // namespace ui
