#pragma once
// The application object: start-up (the platform's UIApplicationMain), the delegate, URLs,
// background tasks, life-cycle notifications and the status bar.
//
// Application::main decides how the app is shown: with a display configured in the device
// profile ("Display", for example ":0") it opens a phone-sized desktop window (mouse = touches, a
// key = shake), sized and placed on the desktop by the window options ("--window-origin X,Y",
// "--window-scale S", "--window-column I/N": WindowOptions.h; by default 2 desktop pixels a point
// where that fits the desktop, else 1); without one it runs headless and renders offscreen, writing
// the screen about once a second to the device's "/var/mobile/Media/Screenshots/<name>.png" (the
// main bundle's name). With "--script FILE" it runs the script's commands (host/ScriptDriver.h) and
// exits when they end, with status 1 when one fails; a FILE that cannot be read as a script (a
// folder, a FIFO, missing) ends it at once with status 1 and a console line naming it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"

namespace ui {

class Application;

// Names of the life-cycle notifications posted on platform::NotificationCenter.
inline constexpr const char* ApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* ApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* ApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* ApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* ApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* ApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
inline constexpr const char* ApplicationSignificantTimeChangeNotification = "UIApplicationSignificantTimeChangeNotification";

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual bool didFinishLaunching(Application& application) = 0;
  virtual void willResignActive(Application&) {}
  virtual void didEnterBackground(Application&) {}
  virtual void willEnterForeground(Application&) {}
  virtual void didBecomeActive(Application&) {}
  virtual void willTerminate(Application&) {}
  // The delegate's window, shown and rendered by the application.
  virtual std::shared_ptr<Window> window() const = 0;
};

enum class ApplicationState { Active, Inactive, Background };

class Application {
 public:
  static Application& shared();

  // Runs the application: makes the delegate, calls didFinishLaunching, then the main loop, as
  // described above. Returns the process's exit status.
  static int main(int argc, char** argv, std::function<std::shared_ptr<ApplicationDelegate>()> makeDelegate);

  // For tests: sets up the application headless with the delegate, calls didFinishLaunching and
  // returns; the test drives the main queue (ManualClock) and the ScriptDriver itself.
  static void launchForTesting(std::shared_ptr<ApplicationDelegate> delegate);
  // Forgets the application, its windows and records (between tests).
  static void resetForTesting();

  ApplicationDelegate* delegate() const;
  ApplicationState applicationState() const { return state_; }
  // Moves through the life cycle (posting the notifications and calling the delegate).
  void enterBackground();
  void enterForeground();

  // URLs: every URL opened is recorded under the device root
  // ("/var/mobile/Library/Logs/openedURLs.log", one line each). On a desktop with a display,
  // "mailto:" and web links also go to the desktop's opener (xdg-open). canOpenURL answers for
  // the schemes http, https, mailto, tel and sms.
  bool openURL(std::string_view url);
  bool canOpenURL(std::string_view url) const;
  std::vector<std::string> openedURLs() const;

  // Background tasks: an expiry handler runs on the main queue when the background time
  // (600 seconds on the dispatch clock, counted from entering the background) runs out.
  using BackgroundTaskIdentifier = std::uint64_t;
  static constexpr BackgroundTaskIdentifier kInvalidBackgroundTask = 0;
  BackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler);
  void endBackgroundTask(BackgroundTaskIdentifier identifier);
  double backgroundTimeRemaining() const;

  // The application's own status-bar values: the bar shows them where no view controller decides
  // (StatusBar.h). A change shows at the next frame.
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden);
  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(StatusBarStyle style);
  bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
  void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

  // Whether a desktop window shows the app (false headless).
  bool hasDisplay() const;

 private:
  Application() = default;
  ApplicationState state_ = ApplicationState::Active;
  bool statusBarHidden_ = false;
  StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
  bool idleTimerDisabled_ = false;
};

}  // namespace ui
