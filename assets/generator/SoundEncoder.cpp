// AAC in MP4 through libavcodec's own AAC encoder and libavformat's "ipod" (.m4a) muxer, both in
// bit-exact mode so that the same sound always gives the same bytes.

#include "assets/generator/SoundEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace assets {

namespace {

// The encoder's bit rate, in bits per second.
constexpr std::int64_t kBitRate = 128000;

struct CodecFreer {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct OutputFreer {
  // The opened output is closed first, since freeing the format context leaves its IO context
  // open.
  void operator()(AVFormatContext* context) const {
    if (context->pb != nullptr) avio_closep(&context->pb);
    avformat_free_context(context);
  }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

std::string describe(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Sends one frame (or, with none, the end) and writes every packet the encoder has ready.
int encodeAndWrite(AVCodecContext* encoder, AVFormatContext* output, AVStream* stream, const AVFrame* frame,
                   AVPacket* packet) {
  // A null frame starts the flush; later sends are then refused.
  int result = avcodec_send_frame(encoder, frame);
  if (result < 0) return result;
  for (;;) {
    result = avcodec_receive_packet(encoder, packet);
    // EAGAIN means the encoder wants more input; EOF means the flush has been drained. Neither is
    // an error.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return 0;
    if (result < 0) return result;
    // Packet times count samples; the muxer's stream time base may differ once the header is
    // written.
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    result = av_interleaved_write_frame(output, packet);
    if (result < 0) return result;
  }
}

// Order matters: open the encoder, add the stream, open the file, write the header, send frames,
// flush, then write the trailer. Each early return frees what was made through the unique_ptrs.
bool encodeFile(const std::vector<float>& samples, int sampleRate, const std::string& path, std::string* error) {
  auto fail = [error](const std::string& what, int code) {
    *error = what + ": " + describe(code);
    return false;
  };
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (codec == nullptr) {
    *error = "no AAC encoder";
    return false;
  }
  AVFormatContext* made = nullptr;
  int result = avformat_alloc_output_context2(&made, nullptr, "ipod", path.c_str());
  if (result < 0 || made == nullptr) return fail("no m4a muxer", result);
  std::unique_ptr<AVFormatContext, OutputFreer> output(made);
  output->flags |= AVFMT_FLAG_BITEXACT;

  std::unique_ptr<AVCodecContext, CodecFreer> encoder(avcodec_alloc_context3(codec));
  // Planar float with one mono channel leaves all samples in data[0].
  encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
  encoder->sample_rate = sampleRate;
  encoder->bit_rate = kBitRate;
  // One tick per sample, so a frame's pts is the index of its first sample.
  encoder->time_base = AVRational{1, sampleRate};
  encoder->flags |= AV_CODEC_FLAG_BITEXACT;
  av_channel_layout_default(&encoder->ch_layout, 1);
  // Formats wanting global headers get the codec setup in the container header rather than in each
  // packet.
  if (output->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((result = avcodec_open2(encoder.get(), codec, nullptr)) < 0) return fail("cannot open the AAC encoder", result);

  AVStream* stream = avformat_new_stream(output.get(), nullptr);
  if (stream == nullptr) {
    *error = "cannot add a stream";
    return false;
  }
  // Only a starting value: writing the header may change it, hence the rescale on each packet.
  stream->time_base = encoder->time_base;
  if ((result = avcodec_parameters_from_context(stream->codecpar, encoder.get())) < 0) {
    return fail("cannot describe the stream", result);
  }
  // The IO context is stored in output->pb, where OutputFreer closes it.
  if ((result = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) return fail("cannot open " + path, result);
  if ((result = avformat_write_header(output.get(), nullptr)) < 0) return fail("cannot write the header", result);

  std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
  std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
  const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
  // Example: 2500 samples with frames of 1024 send 1024, 1024 and 452 samples at pts 0, 1024 and
  // 2048. No samples sends no frames, only the flush.
  for (std::size_t start = 0; start < samples.size(); start += static_cast<std::size_t>(frameSize)) {
    const auto count =
        static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(frameSize), samples.size() - start));
    frame->nb_samples = count;
    frame->format = encoder->sample_fmt;
    frame->sample_rate = sampleRate;
    // Format, rate and layout are set again on each pass, after av_frame_unref has cleared the
    // previous frame.
    av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
    if ((result = av_frame_get_buffer(frame.get(), 0)) < 0) return fail("cannot allocate a frame", result);
    auto* plane = reinterpret_cast<float*>(frame->data[0]);
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(start), count, plane);
    frame->pts = static_cast<std::int64_t>(start);
    result = encodeAndWrite(encoder.get(), output.get(), stream, frame.get(), packet.get());
    // Releasing the buffer lets av_frame_get_buffer allocate a fresh one on the next pass.
    av_frame_unref(frame.get());
    if (result < 0) return fail("cannot encode", result);
  }
  if ((result = encodeAndWrite(encoder.get(), output.get(), stream, nullptr, packet.get())) < 0) {
    return fail("cannot finish the encoding", result);
  }
  // The trailer completes the container; without it the file is not a finished .m4a.
  if ((result = av_write_trailer(output.get())) < 0) return fail("cannot finish the file", result);
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodeM4a(const std::vector<float>& samples, int sampleRate,
                                                   const std::string& scratchPath, std::string* error) {
  // The log level is process-wide, so it stays set after this call.
  av_log_set_level(AV_LOG_ERROR);  // no chatter from the encoder on the build's console
  std::error_code ignored;
  // A failed create is ignored here; it then shows up as the file failing to open.
  std::filesystem::create_directories(std::filesystem::path(scratchPath).parent_path(), ignored);
  const bool encoded = encodeFile(samples, sampleRate, scratchPath, error);
  std::optional<std::vector<std::uint8_t>> bytes;
  if (encoded) {
    std::ifstream in(scratchPath, std::ios::binary);
    // The extra parentheses make this a call with two iterators rather than a function
    // declaration.
    bytes.emplace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read that stopped before the end yields no bytes.
    if (!in.good() && !in.eof()) bytes.reset();
  }
  // The scratch file is removed whether the encoding succeeded or not.
  std::filesystem::remove(scratchPath, ignored);
  return bytes;
}

}  // namespace assets
