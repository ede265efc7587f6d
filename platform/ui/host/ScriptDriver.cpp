// The script driver: commands that drive the application as a user (and a test) would.

#include "platform/ui/host/ScriptDriver.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/motion/Accelerometer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"
#include "platform/ui/facilities/ProgressHUD.h"
#include "platform/ui/host/EventLoop.h"
#include "platform/ui/host/ScreenInput.h"

namespace ui::host {

namespace {

constexpr int kScriptTouch = 100;  // the script's finger (the desktop's mouse is another)
// The sampling rate of a pan: a 0.5 s pan becomes lround(30) = 30 moves, one after each 1/60 s.
constexpr double kPanStepsPerSecond = 60;

// Lets the application run for the time: the manual clock moves when one is in force, else the
// real main loop runs.
void letTimePass(double seconds) {
  if (auto* clock = platform::dispatch::ManualClock::current()) {
    clock->advance(seconds);
  } else {
    runEventLoopFor(seconds);
  }
}

// Runs what the last input queued on the main queue, without moving time.
void settle() {
  if (auto* clock = platform::dispatch::ManualClock::current()) {
    clock->runPending();
  } else {
    runEventLoopFor(0);
  }
}

// Accepts only a word that strtod consumes entirely and that is finite: "12" and "-3.5e2" pass,
// while "12px", "inf" and "nan" fail.
bool parseNumber(const std::string& word, double& out) {
  if (word.empty()) return false;
  char* end = nullptr;
  out = std::strtod(word.c_str(), &end);
  return end == word.c_str() + word.size() && std::isfinite(out);
}

const char* hudStateName(ProgressHUD::State state) {
  switch (state) {
    case ProgressHUD::State::Hidden: return "hidden";
    case ProgressHUD::State::Spinning: return "spinning";
    case ProgressHUD::State::Progress: return "progress";
    case ProgressHUD::State::Success: return "success";
    case ProgressHUD::State::Error: return "error";
  }
  // Reached only for a value outside the named enumerators, such as an integer cast to State.
  return "hidden";
}

platform::Value describeTree(const View& view, bool isWindow) {
  platform::Dictionary entry;
  entry.set("class", view.className());
  // A window reports its frame as it stands. Any other view converts its bounds with a null target
  // view, which the header's dump description gives as window points.
  const Rect frame = isWindow ? view.frame() : view.convertRectToView(view.bounds(), nullptr);
  entry.set("frame", platform::Array{frame.x(), frame.y(), frame.width(), frame.height()});
  entry.set("hidden", view.isHidden());
  entry.set("alpha", view.alpha());
  // Each view class adds its own keys here, after the four common ones.
  view.describe(entry);
  platform::Array subviews;
  for (const auto& subview : view.subviews()) {
    // A hidden subview is left out with its whole subtree. A view with alpha 0 still appears.
    if (!subview->isHidden()) subviews.push_back(describeTree(*subview, false));
  }
  entry.set("subviews", std::move(subviews));
  return entry;
}

std::map<std::string, ScriptDriver::Command>& programCommands() {
  static auto* commands = new std::map<std::string, ScriptDriver::Command>();  // lives until the process ends
  return *commands;
}

bool writeText(const std::string& path, const std::string& text) {
  std::error_code error;
  const auto parent = std::filesystem::path(path).parent_path();
  // An error while creating the folders is ignored here; it shows up as a stream that cannot be
  // opened.
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

// Scans one character at a time. Outside quotes, whitespace ends a word and '#' ends the line.
// Inside quotes, a backslash takes the next character literally, and a closing quote ends the
// grouping but not the word. Example: tap "a b"c # x gives the two words tap and a bc.
std::vector<std::string> splitScriptLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, inQuotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inQuotes) {
      // A lone backslash at the very end fails this test and is kept as itself.
      if (c == '\\' && i + 1 < line.size()) {
        word += line[++i];
      } else if (c == '"') {
        inQuotes = false;
      } else {
        word += c;
      }
      continue;
    }
    if (c == '#') break;
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else if (c == '"') {
      // Setting inWord here makes "" an empty argument instead of no argument.
      inQuotes = inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  // An unclosed quote still yields its word, holding the rest of the line.
  if (inWord) words.push_back(std::move(word));
  return words;
}

ScriptDriver::ScriptDriver() = default;

bool ScriptDriver::run(std::string_view command) {
  const std::vector<std::string> words = splitScriptLine(command);
  // Blank lines and comment-only lines succeed without doing anything.
  if (words.empty()) return true;
  const std::string& name = words.front();
  const std::size_t argumentCount = words.size() - 1;
  // Every failure path logs the whole command line with its reason and returns false.
  auto fail = [&](const std::string& why) {
    platform::log("Script: " + std::string(command) + ": " + why);
    return false;
  };
  auto arguments = [&](std::size_t count) {
    if (argumentCount == count) return true;
    return fail(name + " takes " + std::to_string(count) + (count == 1 ? " argument" : " arguments"));
  };
  // Checks the argument count first, then parses each argument into out[i], stopping at the first
  // bad one.
  auto numbers = [&](std::size_t count, double* out) {
    if (!arguments(count)) return false;
    for (std::size_t i = 0; i < count; ++i) {
      if (!parseNumber(words[i + 1], out[i])) return fail("not a number: " + words[i + 1]);
    }
    return true;
  };
  auto filePath = [&](const std::string& file) {
    // With no base folder set, or with an absolute name, the name is used as given, so it is
    // resolved against the working folder.
    if (base_.empty() || std::filesystem::path(file).is_absolute()) return file;
    return (std::filesystem::path(base_) / file).string();
  };

  if (name == "tap") {
    double v[2];
    if (!numbers(2, v)) return false;
    if (Window::keyWindow() == nullptr) return fail("no window on screen");
    // Each command gets a fresh router, so the script finger's routing never lasts beyond the
    // command.
    TouchRouter touches;
    touches.began(kScriptTouch, {v[0], v[1]});
    // Settling between down and up lets whatever the began queued run before the ended arrives.
    settle();
    touches.ended(kScriptTouch, {v[0], v[1]});
    settle();
    return true;
  }
  if (name == "pan") {
    double v[5];
    if (!numbers(5, v)) return false;
    if (v[4] < 0) return fail("negative duration");
    if (Window::keyWindow() == nullptr) return fail("no window on screen");
    // At least one step, so a zero-second pan still makes one move to the end point. Example: 0.1
    // s gives lround(6) = 6 steps of 1/60 s each.
    const int steps = std::max(1, static_cast<int>(std::lround(v[4] * kPanStepsPerSecond)));
    TouchRouter touches;
    touches.began(kScriptTouch, {v[0], v[1]});
    settle();
    for (int i = 1; i <= steps; ++i) {
      letTimePass(v[4] / steps);
      // t runs from 1/steps up to exactly 1, so the last move lands on (x2, y2).
      const double t = static_cast<double>(i) / steps;
      touches.moved(kScriptTouch, {v[0] + (v[2] - v[0]) * t, v[1] + (v[3] - v[1]) * t});
    }
    // The ended event, sent at the end point, comes only after the effects of the last move have
    // run.
    settle();
    touches.ended(kScriptTouch, {v[2], v[3]});
    settle();
    return true;
  }
  if (name == "shake") {
    if (!arguments(0)) return false;
    sendShake();
    // On the manual clock the sample's handlers run before what they hand to the main queue is
    // settled, so that the command's effects are all there when it returns.
    if (platform::dispatch::ManualClock::current()) platform::motion::Accelerometer::shared().waitUntilDelivered();
    settle();
    return true;
  }
  if (name == "wait") {
    double seconds = 0;
    if (!numbers(1, &seconds)) return false;
    if (seconds < 0) return fail("negative time");
    letTimePass(seconds);
    return true;
  }
  if (name == "alert-tap") {
    if (!arguments(1)) return false;
    if (!AlertView::tapButtonOfVisibleAlert(words[1])) return fail("no alert button \"" + words[1] + "\" on screen");
    settle();
    return true;
  }
  if (name == "screenshot") {
    if (!arguments(1)) return false;
    const std::string path = filePath(words[1]);
    const auto image = renderScreen();
    std::error_code error;
    const auto parent = std::filesystem::path(path).parent_path();
    // A folder error is ignored here; writePng then reports the failure.
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    if (!image || !image->writePng(path)) return fail("cannot write " + path);
    return true;
  }
  if (name == "dump") {
    if (!arguments(1)) return false;
    const std::string path = filePath(words[1]);
    std::string error;
    const auto json = platform::toJson(dumpScreen(), true, &error);
    // toJson gives its reason in error, and that reason goes into the console line.
    if (!json) return fail("cannot describe the screen: " + error);
    if (!writeText(path, *json + "\n")) return fail("cannot write " + path);
    return true;
  }
  // Built-in names are tested first, so a program command named like one of them, such as tap, is
  // never reached.
  if (const auto own = programCommands().find(name); own != programCommands().end()) {
    const ScriptDriver::Command handler = own->second;  // it may replace itself
    std::string why;
    // The handler sees only the words after the name; its why becomes the reason in the console
    // line.
    if (!handler(std::vector<std::string>(words.begin() + 1, words.end()), why)) return fail(why);
    settle();
    return true;
  }
  return fail("unknown command");
}

void ScriptDriver::addCommand(const std::string& name, Command command) {
  // An empty std::function means removal. Erasing a name that is not registered does nothing.
  if (command) {
    programCommands()[name] = std::move(command);
  } else {
    programCommands().erase(name);
  }
}

std::optional<std::string> ScriptDriver::readScript(const std::string& path) {
  std::string why;
  auto text = platform::fs::readTextFile(path, platform::fs::kTextFileLimit, &why);
  if (!text) platform::log("Script: cannot read " + path + ": it is " + why);
  return text;
}

bool ScriptDriver::runFile(const std::string& path) {
  const auto text = readScript(path);
  // A file that cannot be read fails before any line runs.
  return text && runScript(path, *text);
}

bool ScriptDriver::runScript(const std::string& path, std::string_view text) {
  const std::string savedBase = base_;
  // For the length of the script, the base becomes the script's absolute folder, so relative names
  // resolve against the folder the script is in. The caller's base is restored at the end.
  base_ = std::filesystem::absolute(std::filesystem::path(path)).parent_path().string();
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  bool ok = true;
  while (ok && std::getline(in, line)) {
    ++number;
    // Drops the carriage return left by CRLF line endings before the line is run or logged.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!run(line)) {
      // Line numbers start at 1 and count blank and comment lines, so they match the file as a
      // text editor shows it.
      platform::log("Script: " + path + " stopped at line " + std::to_string(number));
      ok = false;
    }
  }
  base_ = savedBase;
  return ok;
}

platform::Value ScriptDriver::dumpScreen() {
  platform::Array windows;
  for (Window* window : Window::windows()) {
    // Windows appear in the order Window::windows() lists them. A hidden window is left out
    // together with its tree.
    if (!window->isHidden()) windows.push_back(describeTree(*window, true));
  }
  platform::Dictionary screen;
  screen.set("windows", std::move(windows));
  StatusBar& bar = StatusBar::shared();
  // When update() is false, statusBar is written as null. Alert and hud are likewise null rather
  // than absent, so a reader can rely on every key being present.
  if (bar.update()) {
    screen.set("statusBar", describeTree(bar, true));
  } else {
    screen.set("statusBar", nullptr);
  }

  if (auto alert = AlertView::visibleAlert()) {
    platform::Array buttons;
    // A button without a title is listed as an empty string, so the array's indices match the
    // alert's button indices.
    for (int i = 0; i < alert->numberOfButtons(); ++i) buttons.push_back(alert->buttonTitleAtIndex(i).value_or(""));
    screen.set("alert", platform::Dictionary{
                            {"title", alert->title()}, {"message", alert->message()}, {"buttons", std::move(buttons)}});
  } else {
    screen.set("alert", nullptr);
  }
  if (ProgressHUD::isVisible()) {
    screen.set("hud", platform::Dictionary{{"status", ProgressHUD::status()},
                                           {"state", hudStateName(ProgressHUD::state())},
                                           {"progress", ProgressHUD::progress()}});
  } else {
    screen.set("hud", nullptr);
  }
  return screen;
}

}  // namespace ui::host
