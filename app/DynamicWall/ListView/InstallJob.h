#pragma once
// One install's work off the main thread: the package file opened once, its SHA-256 checked
// against the catalogue's seal and, from that same open file, installed as the plug-in folder
// (PluginFolder), so that the bytes installed are the bytes checked whatever is put at the path
// meanwhile. It always ends with an outcome, whatever is thrown (no memory, a file-system error),
// so a result reaches the main queue and the HUD goes. It is stoppable work
// (dispatch::StoppableWork): the program's end stops it at a safe point before the swap and waits
// for it, so the old plug-in stays whole and nothing is destroyed under the job. It holds nothing
// of the screens: a screen popped meanwhile goes on the main thread, and the outcome still shows.

#include <functional>
#include <string>
#include <string_view>

#include "app/DynamicWall/ListView/PackageCheck.h"
#include "app/DynamicWall/ListView/PluginFolder.h"

namespace InstallJob {

struct Request {
  std::string zipPath;            // host path of the package
  PackageCheck::Seal seal;        // the digest it must have
  PluginFolder::Package package;  // bundle name, password, sealed version, limits
};

struct Outcome {
  bool checked = false;  // the package is the sealed one (else nothing was installed)
  // The install's result once checked; else why the check failed, with packageAtFault when the
  // package is not the sealed one (rather than unreadable, or the check cut short).
  PluginFolder::Result result;
};

// Runs the job on the calling thread; `safePoint` is called with the step's name at each point
// where the job may stop ("checking": opened, before the digest; "checked": before the install;
// "installing": each safe point of the install) and answers whether it should.
Outcome run(const Request& request, const std::function<bool(std::string_view step)>& safePoint) noexcept;

// Queues the job on a background queue as stoppable work; `done` receives its outcome on the main
// queue.
void start(Request request, std::function<void(const Outcome&)> done);

// For tests: a hook that jobs started from now on call on their thread at each safe point with the
// step's name, before they ask whether to stop; it may act on files or throw. Empty: none.
void setStepHookForTesting(std::function<void(std::string_view step)> hook);

}  // namespace InstallJob
