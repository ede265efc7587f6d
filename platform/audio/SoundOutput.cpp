#include "platform/audio/SoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QByteArray>
#include <QMediaDevices>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"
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

// Qt's messages on this thread while it is alive, kept back: Qt's sound backend warns in its own
// words when no sound server answers ("PulseAudioService: pa_context_connect() failed"), which
// the one line of hasOutput() says better. pass() sends them on as they came. One at a time.
class KeptMessages {
 public:
  KeptMessages() {
    previous_ = qInstallMessageHandler(nullptr);  // Qt's own handler, when no other was installed
    kept_ = &messages_;
    qInstallMessageHandler(keep);
  }
  ~KeptMessages() {
    qInstallMessageHandler(previous_);
    kept_ = nullptr;
  }
  KeptMessages(const KeptMessages&) = delete;
  KeptMessages& operator=(const KeptMessages&) = delete;

  void pass() const {
    for (const Message& message : messages_) {
      const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
      previous_(message.type, context, message.text);
    }
  }

 private:
  struct Message {
    QtMsgType type;
    std::string category;
    QString text;
  };
  // Keeps this thread's messages; those of other threads go on at once.
  static void keep(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (kept_ == nullptr) {
      previous_(type, context, text);
      return;
    }
    kept_->push_back({type, context.category != nullptr ? context.category : "default", text});
  }

  static inline QtMessageHandler previous_ = nullptr;
  static inline thread_local std::vector<Message>* kept_ = nullptr;
  std::vector<Message> messages_;
};

// Whether the machine has a sound output, looked for once, at the first play (the audio thread only).
// Without one, the console says so once and no play asks again.
bool hasOutput() {
  static const bool found = [] {
    KeptMessages messages;
    if (!QMediaDevices::defaultAudioOutput().isNull()) {
      messages.pass();
      return true;
    }
    platform::log("No sound output on this machine (no sound server answers): sounds, the chimes among them, "
                  "are silent");
    return false;
  }();
  return found;
}

}  // namespace

void startPlayback(std::uint64_t play, std::shared_ptr<const PCMSound> sound) {
  audioThread().post([play, sound = std::move(sound)] {
    static const bool registered = stopAllAtExit();
    (void)registered;
    if (!hasOutput()) return;  // no output: the play stays silent
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;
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

bool waitForOutput(double seconds) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> handed = done->get_future();
  audioThread().post([done] { done->set_value(); });
  return handed.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready;
}

}  // namespace platform::audio::detail
