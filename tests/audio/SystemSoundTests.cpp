// System sounds: decoding (a WAV made here, the build's AAC chime), file URLs, plays that end on the
// dispatch clock through the silent sink, completions, dispose and removal, and bad input; and a
// machine without a sound server, said once on the console.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/SoundOutput.h"
#include "platform/audio/SystemSound.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/graphics/GuiApplication.h"

namespace {

using platform::audio::SoundStatus;
using platform::audio::SystemSoundID;

void put16(std::string& out, std::uint16_t v) { out.append({static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}); }
void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xffff));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A mono 16-bit WAV file of a 440 Hz tone.
std::string toneWav(double seconds, int rate) {
  const auto frames = static_cast<std::uint32_t>(seconds * rate);
  std::string data;
  for (std::uint32_t i = 0; i < frames; ++i) {
    put16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate))));
  }
  std::string wav = "RIFF";
  put32(wav, static_cast<std::uint32_t>(36 + data.size()));
  wav += "WAVEfmt ";
  put32(wav, 16);
  put16(wav, 1);  // PCM
  put16(wav, 1);  // mono
  put32(wav, static_cast<std::uint32_t>(rate));
  put32(wav, static_cast<std::uint32_t>(rate * 2));
  put16(wav, 2);
  put16(wav, 16);
  wav += "data";
  put32(wav, static_cast<std::uint32_t>(data.size()));
  return wav + data;
}

// Counts completions, by the client data each was registered with.
struct Completions {
  int calls = 0;
  SystemSoundID lastSound = 0;
  static void callback(SystemSoundID sound, void* clientData) {
    auto* self = static_cast<Completions*>(clientData);
    ++self->calls;
    self->lastSound = sound;
  }
};

class SystemSoundTest : public testing::Test {
 protected:
  SystemSoundTest() : folder_(platform::fs::makeTemporaryDirectory("sounds")) {
    testing_support::writeFile(folder_ + "/tone one.wav", toneWav(1.5, 8000));
    testing_support::writeFile(folder_ + "/not-a-sound.m4a", "this is text, not sound");
  }
  ~SystemSoundTest() override { platform::fs::removeItem(folder_); }

  SystemSoundID make(const std::string& url) {
    SystemSoundID sound = 0;
    EXPECT_EQ(platform::audio::createSystemSound(url, &sound), SoundStatus::NoError) << url;
    return sound;
  }

  platform::dispatch::ManualClock clock_;
  std::string folder_;
};

TEST_F(SystemSoundTest, DecodesAWholeFile) {
  std::string error;
  const auto sound = platform::audio::decodeSoundFile(folder_ + "/tone one.wav", &error);
  ASSERT_TRUE(sound) << error;
  EXPECT_EQ(sound->sampleRate, 8000);
  EXPECT_EQ(sound->channels, 1);
  EXPECT_EQ(sound->frameCount(), 12000u);
  EXPECT_DOUBLE_EQ(sound->duration(), 1.5);
}

TEST_F(SystemSoundTest, TheChimeIsAFewSecondsOfAacThatCanBeHeard) {
  std::string error;
  const auto chime = platform::audio::decodeSoundFile(TAPESTRA_CHIME_PATH, &error);
  ASSERT_TRUE(chime) << error;
  EXPECT_GE(chime->duration(), 3.0);
  EXPECT_LE(chime->duration(), 6.0);
  int peak = 0;
  for (const std::int16_t s : chime->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 16000);  // loud enough, never clipped by the synthesis
  EXPECT_LT(peak, 32767);
  // AAC in an MP4 container: "ftyp" at offset 4, an M4A brand.
  std::ifstream in(TAPESTRA_CHIME_PATH, std::ios::binary);
  char head[12] = {};
  in.read(head, sizeof head);
  EXPECT_EQ(std::string(head + 4, 4), "ftyp");
  EXPECT_EQ(std::string(head + 8, 3), "M4A");
}

TEST_F(SystemSoundTest, RefusesMissingFilesTextAndOtherSchemes) {
  const std::string urls[] = {folder_ + "/missing.wav", folder_ + "/not-a-sound.m4a", "http://127.0.0.1/tone.wav",
                              "file://elsewhere" + folder_ + "/tone%20one.wav"};
  for (const std::string& url : urls) {
    SystemSoundID sound = 12345;
    EXPECT_EQ(platform::audio::createSystemSound(url, &sound), SoundStatus::UnreadableFile) << url;
    EXPECT_EQ(sound, 12345u) << url;  // untouched
  }
}

// What stands at a sound's path but is no regular file is refused at once, naming the path: a FIFO
// (opened by the decoder it blocked for ever), an endless device, a folder.
TEST_F(SystemSoundTest, RefusesWhatIsNoRegularFileWithoutBlocking) {
  ASSERT_EQ(::mkfifo((folder_ + "/fifo.m4a").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", folder_ + "/zero.m4a");
  std::filesystem::create_directory(folder_ + "/folder.m4a");
  for (const char* name : {"/fifo.m4a", "/zero.m4a", "/folder.m4a"}) {
    std::string error;
    EXPECT_FALSE(platform::audio::decodeSoundFile(folder_ + name, &error)) << name;
    EXPECT_NE(error.find(folder_ + name), std::string::npos) << error;
  }
}

// A few bytes must not fill memory: a text that FFmpeg's binaural-beat format reads as a day of tone,
// a WAV longer than a system sound may be, one of a million samples a second.
TEST_F(SystemSoundTest, RefusesSoundsTooLongOrTooFast) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  std::string fast = toneWav(0.01, 8000);
  fast.replace(24, 4, std::string{'\x40', '\x42', '\x0F', '\x00'});  // the rate: 1000000 samples a second
  const Case cases[] = {
      {"day.m4a", "-SE\na: 200+10/50\nNOW a\n+24:00:00 a\n", "lasts longer than 30 seconds"},
      {"long.wav", toneWav(30.5, 8000), "lasts longer than 30 seconds"},
      {"fast.wav", fast, "1000000 samples a second, more than 384000"},
  };
  for (const Case& c : cases) {
    const std::string path = folder_ + "/" + c.name;
    testing_support::writeFile(path, c.bytes);
    std::string error;
    EXPECT_FALSE(platform::audio::decodeSoundFile(path, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    SystemSoundID sound = 0;
    EXPECT_EQ(platform::audio::createSystemSound(path, &sound), SoundStatus::UnreadableFile) << c.name;
  }
  testing_support::writeFile(folder_ + "/30.wav", toneWav(30, 8000));
  std::string error;
  const auto longest = platform::audio::decodeSoundFile(folder_ + "/30.wav", &error);
  ASSERT_TRUE(longest) << error;
  EXPECT_DOUBLE_EQ(longest->duration(), 30);
}

TEST_F(SystemSoundTest, APlayEndsAfterTheSoundsLengthOnTheClockAndCallsItsCompletion) {
  const SystemSoundID sound = make("file://" + folder_ + "/tone%20one.wav");
  EXPECT_EQ(platform::audio::systemSoundDuration(sound), 1.5);
  Completions done;
  ASSERT_EQ(platform::audio::addSystemSoundCompletion(sound, Completions::callback, &done), SoundStatus::NoError);
  platform::audio::playSystemSound(sound);
  EXPECT_EQ(platform::audio::systemSoundPlays(sound), 1);
  clock_.advance(1.49);
  EXPECT_EQ(done.calls, 0);
  clock_.advance(0.01);
  EXPECT_EQ(done.calls, 1);
  EXPECT_EQ(done.lastSound, sound);
  EXPECT_EQ(platform::audio::systemSoundPlays(sound), 0);

  // Plays overlap, each with its own end.
  platform::audio::playSystemSound(sound);
  clock_.advance(0.5);
  platform::audio::playSystemSound(sound);
  clock_.advance(1.0);
  EXPECT_EQ(done.calls, 2);
  clock_.advance(0.5);
  EXPECT_EQ(done.calls, 3);
  EXPECT_EQ(platform::audio::disposeSystemSound(sound), SoundStatus::NoError);
}

TEST_F(SystemSoundTest, DisposeAndRemovalSilenceTheCompletion) {
  Completions done;
  const SystemSoundID disposed = make(folder_ + "/tone one.wav");
  platform::audio::addSystemSoundCompletion(disposed, Completions::callback, &done);
  platform::audio::playSystemSound(disposed);
  clock_.advance(0.5);
  EXPECT_EQ(platform::audio::disposeSystemSound(disposed), SoundStatus::NoError);
  EXPECT_EQ(clock_.pendingTimers(), 0u);

  const SystemSoundID removed = make(folder_ + "/tone one.wav");
  EXPECT_NE(removed, disposed);
  platform::audio::addSystemSoundCompletion(removed, Completions::callback, &done);
  platform::audio::playSystemSound(removed);
  platform::audio::removeSystemSoundCompletion(removed);
  clock_.advance(2);
  EXPECT_EQ(done.calls, 0);
  EXPECT_EQ(platform::audio::systemSoundPlays(removed), 0);  // the play ended all the same
  platform::audio::disposeSystemSound(removed);
}

TEST_F(SystemSoundTest, UnknownSoundsAreRefusedAndIgnored) {
  Completions done;
  const SystemSoundID sound = make(folder_ + "/tone one.wav");
  platform::audio::disposeSystemSound(sound);
  EXPECT_EQ(platform::audio::disposeSystemSound(sound), SoundStatus::UnknownSound);
  EXPECT_EQ(platform::audio::addSystemSoundCompletion(sound, Completions::callback, &done), SoundStatus::UnknownSound);
  EXPECT_EQ(platform::audio::systemSoundDuration(sound), std::nullopt);
  platform::audio::playSystemSound(sound);
  platform::audio::removeSystemSoundCompletion(sound);
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  EXPECT_EQ(done.calls, 0);
}

// Where no sound server answers (here: none at the address the sound backend is given), the first
// sound says so in one line, and a shake after it says nothing: the chimes are silent, and the
// console is not filled with the sound backend's own complaint at every one. On the real clock,
// which alone lets a play reach the machine's output.
TEST(SoundOutputTest, WithoutASoundServerTheFirstSoundSaysSoOnceAndTheNextNothing) {
  ::setenv("PULSE_SERVER", "unix:/nonexistent/pulse/native", 1);
  testing_support::TemporaryDeviceRoot root;
  platform::gui::ensureApplication();  // the window system's own remarks at its start come before
  testing_support::writeFile(root.path() + "/short.wav", toneWav(0.05, 8000));
  SystemSoundID sound = 0;
  ASSERT_EQ(platform::audio::createSystemSound(root.path() + "/short.wav", &sound), SoundStatus::NoError);

  testing_support::StderrToFile console;
  for (int shake = 0; shake < 2; ++shake) {
    platform::audio::playSystemSound(sound);
    ASSERT_TRUE(platform::audio::detail::waitForOutput(10));
  }
  const std::string text = console.text();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_NE(text.find("No sound output on this machine (no sound server answers): sounds, the chimes among them, "
                      "are silent\n"),
            std::string::npos)
      << text;
  platform::audio::disposeSystemSound(sound);
}

}  // namespace
