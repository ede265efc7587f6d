#include "app/DynamicWall/ListView/InstallJob.h"

#include <exception>
#include <memory>
#include <mutex>

#include "app/DynamicWall/ListView/PackageFile.h"
#include "platform/dispatch/Dispatch.h"

namespace InstallJob {
namespace {

constexpr const char* kStopped = "the check was stopped";

std::mutex hookMutex;
std::function<void(std::string_view)> stepHook;  // guarded by hookMutex

// What was thrown, for the console.
std::string whatWasThrown(std::exception_ptr thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception of unknown type";
  }
}

// The job; `checked` turns true once the package is known to be the sealed one.
Outcome checkAndInstall(const Request& request, const std::function<bool(std::string_view)>& safePoint, bool& checked) {
  const PackageFile file(request.zipPath);
  if (safePoint("checking")) return {false, {false, kStopped}};
  std::string why;
  const auto digest = PackageCheck::checkDigest(file, request.seal, &why);
  if (digest != PackageCheck::DigestCheck::Matches)
    return {false, {false, why, digest == PackageCheck::DigestCheck::Mismatch}};
  if (safePoint("checked")) return {false, {false, kStopped}};
  checked = true;
  PluginFolder::Package package = request.package;
  package.stopRequested = [&safePoint] { return safePoint("installing"); };
  return {true, PluginFolder::install(file, package)};
}

}  // namespace

Outcome run(const Request& request, const std::function<bool(std::string_view step)>& safePoint) noexcept {
  bool checked = false;
  try {
    return checkAndInstall(request, safePoint, checked);
  } catch (...) {
    const std::string what = whatWasThrown(std::current_exception());
    return {checked,
            {false,
             (checked ? "the install of " : "the check of ") + request.zipPath + " ended with an exception: " + what}};
  }
}

void start(Request request, std::function<void(const Outcome&)> done) {
  // Made here, so that the program's end, which waits for it, never finds the job queued but not
  // yet counted.
  auto work = std::make_shared<platform::dispatch::StoppableWork>();
  std::function<void(std::string_view)> hook;
  {
    std::lock_guard lock(hookMutex);
    hook = stepHook;
  }
  platform::dispatch::globalQueue()->async(
      [work, hook = std::move(hook), request = std::move(request), done = std::move(done)]() mutable {
        const Outcome outcome = run(request, [&](std::string_view step) {
          if (hook) hook(step);
          return work->stopRequested();
        });
        platform::dispatch::mainQueue()->async([done = std::move(done), outcome] { done(outcome); });
        work.reset();  // the last step: once it has gone, the program may end
      });
}

void setStepHookForTesting(std::function<void(std::string_view step)> hook) {
  std::lock_guard lock(hookMutex);
  stepHook = std::move(hook);
}

}  // namespace InstallJob
