#include "platform/audio/SoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QByteArray>
#include <QMediaDevices>

#include <map>

#include "platform/graphics/EventThread.h"

namespace platform::audio::detail {

namespace {

gui::EventThread& audioThread() {
  static auto* thread = new gui::EventThread("audio");  // lives until the process ends
  return *thread;
}

// One play on the output; lives on the audio thread.
struct Playback {
  std::shared_ptr<const PCMSound> sound;  // the buffer reads its samples in place
  QBuffer* buffer = nullptr;
  QAudioSink* sink = nullptr;
};

// The audio thread only.
std::map<std::uint64_t, Playback>& playbacks() {
  static auto* map = new std::map<std::uint64_t, Playback>();
  return *map;
}

void finish(std::uint64_t play) {
  auto& all = playbacks();
  const auto it = all.find(play);
  if (it == all.end()) return;
  const Playback playback = it->second;
  all.erase(it);  // first: stopping reports the state again, which comes back here
  playback.sink->stop();
  playback.sink->deleteLater();
  playback.buffer->deleteLater();
}

bool stopAllAtExit() {
  audioThread().addShutdownTask([] {
    auto& all = playbacks();
    for (auto& [play, playback] : all) {
      playback.sink->stop();
      delete playback.sink;
      delete playback.buffer;
    }
    all.clear();
  });
  return true;
}

}  // namespace

void startPlayback(std::uint64_t play, std::shared_ptr<const PCMSound> sound) {
  audioThread().post([play, sound = std::move(sound)] {
    static const bool registered = stopAllAtExit();
    (void)registered;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;  // no output: the play stays silent
    QAudioFormat format;
    format.setSampleRate(sound->sampleRate);
    format.setChannelCount(sound->channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) return;
    Playback playback{sound, new QBuffer(), nullptr};
    const auto bytes = static_cast<qsizetype>(sound->samples.size() * sizeof(std::int16_t));
    playback.buffer->setData(QByteArray::fromRawData(reinterpret_cast<const char*>(sound->samples.data()), bytes));
    playback.buffer->open(QIODevice::ReadOnly);
    playback.sink = new QAudioSink(device, format);
    QObject::connect(playback.sink, &QAudioSink::stateChanged, playback.sink, [play](QAudio::State state) {
      if (state == QAudio::IdleState || state == QAudio::StoppedState) finish(play);
    });
    playbacks()[play] = playback;
    playback.sink->start(playback.buffer);
  });
}

void stopPlayback(std::uint64_t play) {
  audioThread().post([play] { finish(play); });
}

}  // namespace platform::audio::detail
