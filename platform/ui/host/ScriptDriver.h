#pragma once
// Drives the application by commands, from a file (--script FILE) or from tests. One command a
// line; "#" starts a comment; arguments are separated by spaces, a quoted argument may hold
// spaces:
//
//   tap x y                     a touch down and up at a point of the screen (points)
//   pan x1 y1 x2 y2 seconds     a drag from one point to another over the time, in 1/60 s steps
//   shake                       a shake of the device: motionEnded to the key window, and one
//                               accelerometer sample of 2 g to every running motion manager (on
//                               the manual clock, handled before the command returns)
//   wait seconds                lets the main loop (and the clock) run for the time
//   alert-tap "button title"    taps the button of that title on the alert on screen
//   screenshot file.png         renders the screen into a PNG file
//   dump file.json              writes the visible view tree as JSON: per view its class, frame
//                               (in window points), hidden, alpha, text, image resource name and
//                               subviews; "statusBar" (StatusBar.h: frame, style, carrier, time,
//                               battery) when it shows; plus "alert" (title, message, buttons) and
//                               "hud" (status, state) when one is on screen
//
// A program adds commands of its own with addCommand (the home screen's "strip show|hide").
// Relative file names are taken from the script's folder (or the working folder for tests).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace ui::host {

class ScriptDriver {
 public:
  // A time source: with a ManualClock in force `wait` advances it; otherwise it runs the real
  // main loop for the time.
  ScriptDriver();

  // Runs one command; false (and a console line) when it is unknown or fails.
  bool run(std::string_view command);
  // Runs every line of a script file; stops at the first failure; false then, and when the file
  // cannot be read (readScript).
  bool runFile(const std::string& path);
  // The text of a script file: a regular file of at most fs::kTextFileLimit bytes (fs::readFile);
  // nullopt, with a console line naming the file and why, for anything else (a folder, a FIFO, a
  // file that is missing or cannot be read).
  static std::optional<std::string> readScript(const std::string& path);
  // Runs the lines of a script read from `path` (file names in it are taken from its folder).
  bool runScript(const std::string& path, std::string_view text);

  // A command of the program's own: the handler gets the words after the name and gives true,
  // or false with the reason in `why`. Replaces a command of that name; an empty handler removes
  // it. Main thread only.
  using Command = std::function<bool(const std::vector<std::string>& arguments, std::string& why)>;
  static void addCommand(const std::string& name, Command command);

  // The dump of the visible tree, as `dump` writes it.
  static platform::Value dumpScreen();

  void setBaseFolder(std::string folder) { base_ = std::move(folder); }

 private:
  std::string base_;
};

// Splits one command line into its words (quotes group, "#" ends the line outside quotes).
std::vector<std::string> splitScriptLine(std::string_view line);

}  // namespace ui::host
