/*
 * Decodes a whole sound file into 16-bit interleaved samples, mono or stereo, at the file's own
 * sample rate. The file is read in full through fs::readFile under a size limit, and FFmpeg parses
 * those bytes through a custom AVIO context backed by MemoryInput. Packets of the best audio
 * stream are decoded, and each frame is converted by swresample and appended by appendConverted.
 * Decoding stops once the sound passes kMaxSoundSeconds. Every FFmpeg object sits in a unique_ptr
 * with its freer, so each early return releases what was made; a failure gives std::nullopt and a
 * reason in error.
 */
#include "platform/audio/SoundFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/foundation/FileManager.h"

namespace platform::audio {

namespace {

struct FormatCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct InputFreer {
  void operator()(AVIOContext* input) const {
    // Frees the buffer the context holds at the end, then the context itself.
    av_freep(&input->buffer);
    avio_context_free(&input);
  }
};

// 32 KiB handed to AVIO for its reads.
constexpr int kInputBufferSize = 32 * 1024;

// The bytes of a sound file, read whole before the decoder sees them (through the guarded reader,
// so that a file that is no regular file is refused and never opened by the decoder itself).
struct MemoryInput {
  const Data* bytes;
  std::int64_t position = 0;

  // Copies at most size bytes from position: with 1000 bytes left and a size of 32768 it copies
  // 1000. With nothing left it returns AVERROR_EOF.
  static int read(void* opaque, std::uint8_t* buffer, int size) {
    auto& input = *static_cast<MemoryInput*>(opaque);
    const auto left = static_cast<std::int64_t>(input.bytes->size()) - input.position;
    const auto count = static_cast<int>(std::min<std::int64_t>(size, left));
    if (count <= 0) return AVERROR_EOF;
    std::memcpy(buffer, input.bytes->data() + input.position, static_cast<std::size_t>(count));
    input.position += count;
    return count;
  }

  static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
    auto& input = *static_cast<MemoryInput*>(opaque);
    const auto size = static_cast<std::int64_t>(input.bytes->size());
    // AVSEEK_SIZE asks only for the total size, without moving.
    if ((whence & AVSEEK_SIZE) != 0) return size;
    std::int64_t target = offset;
    // The low two bits carry SEEK_SET, SEEK_CUR or SEEK_END, and masking drops any other flag
    // bits. With SEEK_SET the target is the offset as given.
    if ((whence & 3) == SEEK_CUR) target += input.position;
    if ((whence & 3) == SEEK_END) target += size;
    // A negative target or one past the end fails and keeps the position. The end itself is
    // allowed, and a read there gives EOF.
    if (target < 0 || target > size) return -1;
    input.position = target;
    return target;
  }
};
struct CodecFreer {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct ResamplerFreer {
  void operator()(SwrContext* context) const { swr_free(&context); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// FFmpeg's own console output is kept to real errors.
void quietLibraries() {
  static std::once_flag once;
  // Set once per process, however many files are decoded and from whichever threads.
  std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

// Always returns false, so callers can fail and return in one step. error may be null.
bool fail(std::string* error, std::string reason) {
  if (error != nullptr) *error = std::move(reason);
  return false;
}

// How decoding went: on, or stopped by a fault or by a sound longer than kMaxSoundSeconds.
enum class Decoding { Ok, Failed, TooLong };

// The most frames a sound may hold; one more tells that it is too long.
std::size_t maxFrames(const PCMSound& sound) {
  // Depends on sampleRate, which must therefore be set before the first frame is appended.
  return static_cast<std::size_t>(kMaxSoundSeconds * sound.sampleRate);
}

bool tooLong(const PCMSound& sound) { return sound.frameCount() > maxFrames(sound); }

// Converts one decoded frame (or, with none, what the resampler still holds) and appends it, never
// beyond one frame past the longest sound (the resampler keeps the rest, which is then dropped).
bool appendConverted(SwrContext* resampler, const AVFrame* frame, PCMSound& sound) {
  const int inputCount = frame != nullptr ? frame->nb_samples : 0;
  // The number of frames still allowed before the limit is passed by one. With a limit of 1000
  // frames and 998 held, 3 remain; at 1001 or more, 0 remain.
  const std::size_t allowed = maxFrames(sound) + 1 - std::min(sound.frameCount(), maxFrames(sound) + 1);
  const int room = static_cast<int>(std::min<std::size_t>(
      static_cast<std::size_t>(std::max(swr_get_out_samples(resampler, inputCount), 0)), allowed));
  // Nothing is appended; tooLong already reports such a sound.
  if (room <= 0) return true;
  const std::size_t start = sound.samples.size();
  // Grows the buffer by room frames of interleaved samples, converts straight into them, then
  // trims to what swr_convert wrote.
  sound.samples.resize(start + static_cast<std::size_t>(room) * static_cast<std::size_t>(sound.channels));
  auto* output = reinterpret_cast<std::uint8_t*>(sound.samples.data() + start);
  // A null input (no frame) flushes what the resampler still holds.
  const int converted = swr_convert(resampler, &output, room,
                                    frame != nullptr ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                                    inputCount);
  if (converted < 0) {
    sound.samples.resize(start);
    return false;
  }
  sound.samples.resize(start + static_cast<std::size_t>(converted) * static_cast<std::size_t>(sound.channels));
  return true;
}

// Takes every frame the decoder has ready.
Decoding drainDecoder(AVCodecContext* decoder, AVFrame* frame, SwrContext* resampler, PCMSound& sound) {
  for (;;) {
    const int received = avcodec_receive_frame(decoder, frame);
    // EAGAIN means the decoder wants another packet, and EOF means it is empty after the flush;
    // both let decoding go on.
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return Decoding::Ok;
    if (received < 0) return Decoding::Failed;
    const bool ok = appendConverted(resampler, frame, sound);
    // Released before the next receive reuses the frame.
    av_frame_unref(frame);
    if (!ok) return Decoding::Failed;
    if (tooLong(sound)) return Decoding::TooLong;
  }
}

}  // namespace

std::optional<PCMSound> decodeSoundFile(const std::string& path, std::string* error) {
  quietLibraries();
  std::string why;
  const std::optional<Data> bytes = fs::readFile(path, fs::kSoundFileLimit, &why);
  if (!bytes) {
    fail(error, "cannot open " + path + ": " + why);
    return std::nullopt;
  }
  // bytes and source must outlive input and format. format is declared after input, so it is
  // closed before the AVIO context it reads through is freed.
  MemoryInput source{&*bytes};
  auto* buffer = static_cast<unsigned char*>(av_malloc(kInputBufferSize));
  std::unique_ptr<AVIOContext, InputFreer> input(
      buffer != nullptr ? avio_alloc_context(buffer, kInputBufferSize, 0, &source, MemoryInput::read, nullptr,
                                             MemoryInput::seek)
                        : nullptr);
  // The buffer was never handed to an AVIO context, so it is freed here.
  if (!input) {
    av_free(buffer);
    fail(error, "cannot open " + path + ": out of memory");
    return std::nullopt;
  }
  AVFormatContext* opened = avformat_alloc_context();
  // input still owns the buffer and frees it on this return.
  if (opened == nullptr) {
    fail(error, "cannot open " + path + ": out of memory");
    return std::nullopt;
  }
  opened->pb = input.get();
  // With custom IO the format context reads through pb but does not free it; input does.
  opened->flags |= AVFMT_FLAG_CUSTOM_IO;
  // The bytes only: nothing the file names (another file, an address) is ever opened.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "", 0);
  const int openResult = avformat_open_input(&opened, nullptr, nullptr, &options);
  av_dict_free(&options);
  if (openResult < 0) {  // the context is freed by the failed open
    fail(error, "cannot open " + path);
    return std::nullopt;
  }
  // From here on, format closes the context on every return.
  std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
  if (avformat_find_stream_info(format.get(), nullptr) < 0) {
    fail(error, path + " is no sound file");
    return std::nullopt;
  }
  const AVCodec* codec = nullptr;
  // A file with no audio stream, or none with a decoder, fails here.
  const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (stream < 0 || codec == nullptr) {
    fail(error, path + " holds no audio that can be decoded");
    return std::nullopt;
  }
  std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
  if (!decoder || avcodec_parameters_to_context(decoder.get(), format->streams[stream]->codecpar) < 0 ||
      avcodec_open2(decoder.get(), codec, nullptr) < 0 || decoder->sample_rate <= 0) {
    fail(error, "cannot decode the audio of " + path);
    return std::nullopt;
  }
  if (decoder->sample_rate > kMaxSampleRate) {
    fail(error, path + " has " + std::to_string(decoder->sample_rate) + " samples a second, more than " +
                    std::to_string(kMaxSampleRate));
    return std::nullopt;
  }

  AVChannelLayout inputLayout{};
  // An unspecified or invalid layout becomes the default layout for its channel count, with at
  // least 1 channel.
  if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&decoder->ch_layout) == 0) {
    av_channel_layout_default(&inputLayout, std::max(1, decoder->ch_layout.nb_channels));
  } else {
    av_channel_layout_copy(&inputLayout, &decoder->ch_layout);
  }
  PCMSound sound;
  sound.sampleRate = decoder->sample_rate;
  // Three or more input channels are mixed down to stereo by the resampler; one channel stays
  // mono.
  sound.channels = inputLayout.nb_channels >= 2 ? 2 : 1;
  AVChannelLayout outputLayout{};
  av_channel_layout_default(&outputLayout, sound.channels);
  SwrContext* made = nullptr;
  // The rate is the same in and out, so only the sample format (to S16) and the channel layout
  // change.
  const int configured = swr_alloc_set_opts2(&made, &outputLayout, AV_SAMPLE_FMT_S16, sound.sampleRate, &inputLayout,
                                             decoder->sample_fmt, sound.sampleRate, 0, nullptr);
  av_channel_layout_uninit(&inputLayout);
  av_channel_layout_uninit(&outputLayout);
  std::unique_ptr<SwrContext, ResamplerFreer> resampler(made);
  if (configured < 0 || swr_init(resampler.get()) < 0) {
    fail(error, "cannot convert the audio of " + path);
    return std::nullopt;
  }

  std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
  std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
  // If either allocation failed, reading is skipped and the sound is reported as undecodable.
  Decoding state = packet && frame ? Decoding::Ok : Decoding::Failed;
  // Stops at the end of the file, at a read error, at a decode fault or when the sound is too
  // long.
  while (state == Decoding::Ok && av_read_frame(format.get(), packet.get()) >= 0) {
    if (packet->stream_index == stream) {
      // A damaged packet is skipped, as players do; the rest of the sound still plays.
      if (avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
        state = drainDecoder(decoder.get(), frame.get(), resampler.get(), sound);
      }
    }
    // Every packet is unreferenced, used or not, before av_read_frame fills it again.
    av_packet_unref(packet.get());
  }
  if (state == Decoding::Ok) {
    avcodec_send_packet(decoder.get(), nullptr);  // the decoder's delayed frames
    state = drainDecoder(decoder.get(), frame.get(), resampler.get(), sound);
    // Then the samples the resampler still holds, which may make the sound too long.
    if (state == Decoding::Ok && !appendConverted(resampler.get(), nullptr, sound)) state = Decoding::Failed;
    if (state == Decoding::Ok && tooLong(sound)) state = Decoding::TooLong;
  }
  if (state == Decoding::TooLong) {
    fail(error, path + " lasts longer than " + std::to_string(static_cast<int>(kMaxSoundSeconds)) + " seconds");
    return std::nullopt;
  }
  if (state == Decoding::Failed) {
    fail(error, "cannot decode the audio of " + path);
    return std::nullopt;
  }
  // The stream gave no frames at all.
  if (sound.frameCount() == 0) {
    fail(error, path + " holds no sound");
    return std::nullopt;
  }
  return sound;
}

}  // namespace platform::audio
