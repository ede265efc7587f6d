#include "platform/audio/SystemSound.h"

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <mutex>

#include "platform/audio/SoundFile.h"
#include "platform/audio/SoundOutput.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Log.h"

namespace platform::audio {

namespace {

// The first identifier handed out; 0 is never one.
constexpr SystemSoundID kFirstSound = 4096;

struct Play {
  std::uint64_t number = 0;
  dispatch::OwnedTimer end;  // the end of its length; stops when the play is forgotten
  bool audible = false;  // handed to the machine's output
};

struct Sound {
  std::shared_ptr<const PCMSound> pcm;
  SystemSoundCompletion completion = nullptr;
  void* clientData = nullptr;
  std::list<Play> plays;  // a list: a play keeps its place, its timer goes with it
};

struct Registry {
  std::mutex mutex;
  std::map<SystemSoundID, Sound> sounds;
  SystemSoundID nextSound = kFirstSound;
  std::uint64_t nextPlay = 1;
};

Registry& registry() {
  static auto* shared = new Registry();  // lives until the process ends: completions may come late
  return *shared;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path of a file URL ("file://" with an empty or "localhost" host, percent-coded), or the text
// itself when it is no URL; nullopt for another scheme or host.
std::optional<std::string> pathOfFileURL(std::string_view url) {
  constexpr std::string_view kScheme = "file://";
  if (!url.starts_with(kScheme)) {
    if (url.find("://") != std::string_view::npos) return std::nullopt;
    return std::string(url);
  }
  std::string_view rest = url.substr(kScheme.size());
  if (rest.starts_with("localhost/")) rest.remove_prefix(std::string_view("localhost").size());
  if (!rest.starts_with("/")) return std::nullopt;
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && hexDigit(rest[i + 1]) >= 0 && hexDigit(rest[i + 2]) >= 0) {
      path.push_back(static_cast<char>(hexDigit(rest[i + 1]) * 16 + hexDigit(rest[i + 2])));
      i += 2;
    } else {
      path.push_back(rest[i]);
    }
  }
  return path;
}

// A play that ran its length: forgotten, and the completion called (outside the lock).
void endPlay(SystemSoundID id, std::uint64_t number) {
  SystemSoundCompletion completion = nullptr;
  void* clientData = nullptr;
  bool audible = false;
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto sound = r.sounds.find(id);
    if (sound == r.sounds.end()) return;
    auto& plays = sound->second.plays;
    const auto play = std::find_if(plays.begin(), plays.end(), [number](const Play& p) { return p.number == number; });
    if (play == plays.end()) return;
    audible = play->audible;
    plays.erase(play);
    completion = sound->second.completion;
    clientData = sound->second.clientData;
  }
  if (audible) detail::stopPlayback(number);
  if (completion != nullptr) completion(id, clientData);
}

}  // namespace

SoundStatus createSystemSound(std::string_view fileURL, SystemSoundID* sound) {
  const auto path = pathOfFileURL(fileURL);
  if (!path) {
    platform::log("System sound: " + std::string(fileURL) + " is no file URL");
    return SoundStatus::UnreadableFile;
  }
  std::string error;
  auto pcm = decodeSoundFile(*path, &error);
  if (!pcm) {
    platform::log("System sound: " + error);
    return SoundStatus::UnreadableFile;
  }
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const SystemSoundID id = r.nextSound++;
  r.sounds[id].pcm = std::make_shared<const PCMSound>(std::move(*pcm));
  if (sound != nullptr) *sound = id;
  return SoundStatus::NoError;
}

SoundStatus addSystemSoundCompletion(SystemSoundID sound, SystemSoundCompletion completion, void* clientData) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto it = r.sounds.find(sound);
  if (it == r.sounds.end()) return SoundStatus::UnknownSound;
  it->second.completion = completion;
  it->second.clientData = clientData;
  return SoundStatus::NoError;
}

void removeSystemSoundCompletion(SystemSoundID sound) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto it = r.sounds.find(sound);
  if (it == r.sounds.end()) return;
  it->second.completion = nullptr;
  it->second.clientData = nullptr;
}

void playSystemSound(SystemSoundID sound) {
  Registry& r = registry();
  std::shared_ptr<const PCMSound> pcm;
  std::uint64_t number = 0;
  bool audible = false;
  {
    std::lock_guard lock(r.mutex);
    const auto it = r.sounds.find(sound);
    if (it == r.sounds.end()) return;
    pcm = it->second.pcm;
    number = r.nextPlay++;
    Play& play = it->second.plays.emplace_back();
    play.number = number;
    // A real output cannot follow the manual clock: tests hear nothing.
    play.audible = audible = dispatch::ManualClock::current() == nullptr;
    play.end.start(pcm->duration(), [sound, number] { endPlay(sound, number); });
  }
  if (!audible) return;
  // The output's thread is started from the main thread (it needs the application object made there).
  if (dispatch::isMainThread()) {
    detail::startPlayback(number, std::move(pcm));
  } else {
    dispatch::mainQueue()->async([number, pcm] { detail::startPlayback(number, pcm); });
  }
}

SoundStatus disposeSystemSound(SystemSoundID sound) {
  std::list<Play> plays;  // their timers stop when they go
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.sounds.find(sound);
    if (it == r.sounds.end()) return SoundStatus::UnknownSound;
    plays = std::move(it->second.plays);
    r.sounds.erase(it);
  }
  for (const Play& play : plays) {
    if (play.audible) detail::stopPlayback(play.number);
  }
  return SoundStatus::NoError;
}

std::optional<double> systemSoundDuration(SystemSoundID sound) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto it = r.sounds.find(sound);
  if (it == r.sounds.end()) return std::nullopt;
  return it->second.pcm->duration();
}

int systemSoundPlays(SystemSoundID sound) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto it = r.sounds.find(sound);
  return it == r.sounds.end() ? 0 : static_cast<int>(it->second.plays.size());
}

int systemSoundPlaysInProgress() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::size_t plays = 0;
  for (const auto& [id, sound] : r.sounds) plays += sound.plays.size();
  return static_cast<int>(plays);
}

}  // namespace platform::audio
