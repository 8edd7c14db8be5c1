/*
 * Decodes the first audio stream of a media file with libavformat and libavcodec and feeds a mono
 * level signal to a PeakMeter. decode opens the container, picks the sound stream and marks the
 * rest discarded, then reads packets and sends each sound packet to the decoder. takeFrames drains
 * the decoded frames, starts the meter at the first frame's sample rate, and mixes each frame's
 * channels through mix and mixFrame. Cancel is checked between packets and, through the interrupt
 * callback, inside libavformat's own blocking reads.
 */
#include "platform/LibavWaveformDecoder.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace kalvio {

namespace {

// Deleters for unique_ptr. Each libav free function takes the address of a pointer, which here is
// the by-value parameter.
struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

// Reading stops as soon as the task is cancelled, even inside a slow read.
int interrupted(void* context)
{
    // A nonzero return makes libavformat abandon the blocking operation with an error code. That
    // is why callers check cancelRequested before reporting such an error as a failure.
    return static_cast<TaskContext*>(context)->cancelRequested() ? 1 : 0;
}

// One channel of sample `i` of a frame as a fraction of full scale.
template <typename T>
float level(T v);
template <>
float level(uint8_t v) { return (static_cast<int>(v) - 128) * (1.0f / 128); }
// Signed integers are divided by 2 to the power bits-1, so the most negative value maps to exactly
// -1.
template <>
float level(int16_t v) { return v * (1.0f / 32768); }
template <>
float level(int32_t v) { return static_cast<float>(v) * (1.0f / 2147483648.0f); }
template <>
float level(int64_t v) { return static_cast<float>(v) * (1.0f / 9223372036854775808.0f); }
template <>
float level(float v) { return v; }
template <>
float level(double v) { return static_cast<float>(v); }

// The frame's channels mixed to one (their mean), into `mono`.
template <typename T>
void mixFrame(const AVFrame& frame, int channels, bool planar, std::vector<float>& mono)
{
    const int n = frame.nb_samples;
    // assign resizes and zeroes the buffer, which is reused across frames, so the sums below start
    // from zero.
    mono.assign(static_cast<size_t>(n), 0.0f);
    float* out = mono.data();
    const float share = 1.0f / static_cast<float>(channels);
    // Planar formats keep each channel in its own plane. Packed formats interleave them, with
    // sample i of channel c at i*channels+c.
    if (planar) {
        for (int c = 0; c < channels; ++c) {
            const T* in = reinterpret_cast<const T*>(frame.extended_data[c]);
            for (int i = 0; i < n; ++i)
                out[i] += level<T>(in[i]);
        }
    } else {
        const T* in = reinterpret_cast<const T*>(frame.extended_data[0]);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                out[i] += level<T>(in[static_cast<size_t>(i) * channels + c]);
    }
    // Summing then scaling gives the mean: stereo samples 0.5 and -0.1 become 0.2. A single
    // channel is left as it is.
    if (channels > 1)
        for (int i = 0; i < n; ++i)
            out[i] *= share;
}

// False for a sample format this does not know (none that libavcodec's decoders give today).
bool mix(const AVFrame& frame, int channels, std::vector<float>& mono)
{
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    // The planar and packed variants of a format share one sample type, so the switch is on the
    // packed form and the planar flag chooses the layout.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8: mixFrame<uint8_t>(frame, channels, planar, mono); return true;
    case AV_SAMPLE_FMT_S16: mixFrame<int16_t>(frame, channels, planar, mono); return true;
    case AV_SAMPLE_FMT_S32: mixFrame<int32_t>(frame, channels, planar, mono); return true;
    case AV_SAMPLE_FMT_S64: mixFrame<int64_t>(frame, channels, planar, mono); return true;
    case AV_SAMPLE_FMT_FLT: mixFrame<float>(frame, channels, planar, mono); return true;
    case AV_SAMPLE_FMT_DBL: mixFrame<double>(frame, channels, planar, mono); return true;
    default: return false;
    }
}

TaskResult decode(const QString& media, PeakMeter& meter, TaskContext& context)
{
    const auto failure = [&media](const QString& reason) {
        return TaskResult::failure(
            QStringLiteral("The sound of %1 could not be read: %2").arg(QFileInfo(media).fileName(), reason));
    };
    if (!QFileInfo(media).isFile())
        return failure(QStringLiteral("the file does not exist."));

    AVFormatContext* opened = avformat_alloc_context();
    if (!opened)
        return failure(QStringLiteral("out of memory."));
    // Installed before opening so that probing and opening can already be interrupted by a cancel.
    opened->interrupt_callback = {interrupted, &context};
    AVDictionary* options = nullptr;
    // Local files only, whatever the name or the container names.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // "file:" keeps a name that looks like another protocol a file name.
    const QByteArray url = "file:" + QFile::encodeName(QFileInfo(media).absoluteFilePath());
    int status = avformat_open_input(&opened, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (status < 0) // avformat_open_input has freed the context
        return context.cancelRequested() ? TaskResult::cancel() : failure(errorText(status));
    // Ownership is taken only here, because on failure avformat_open_input has already freed the
    // context.
    const std::unique_ptr<AVFormatContext, FormatCloser> format(opened);

    // The first sound stream, as the player's first audio track; every other stream is skipped.
    const auto firstSound = [&format] {
        int found = -1;
        // Every stream but the first audio one is marked discarded. Calling the lambda a second
        // time re-marks the same streams and finds the same index.
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            AVStream* stream = format->streams[i];
            if (found < 0 && stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
                found = static_cast<int>(i);
            else
                stream->discard = AVDISCARD_ALL;
        }
        return found;
    };
    int soundIndex = firstSound();
    if (soundIndex < 0) {
        // Containers that announce their streams only as they come (MPEG transport streams)
        // need a look at the data first.
        if ((status = avformat_find_stream_info(format.get(), nullptr)) < 0)
            return context.cancelRequested() ? TaskResult::cancel() : failure(errorText(status));
        soundIndex = firstSound();
    }
    if (soundIndex < 0)
        return failure(QStringLiteral("it has no sound."));
    const AVCodecParameters* parameters = format->streams[soundIndex]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return failure(QStringLiteral("its sound is in a form (%1) that cannot be decoded.")
                           .arg(QString::fromLatin1(avcodec_get_name(parameters->codec_id))));
    const std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    const std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    const std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    if (!decoder || !packet || !frame)
        return failure(QStringLiteral("out of memory."));
    // The stream's parameters, such as sample rate, channel layout and extradata, are copied into
    // the decoder before it is opened.
    if ((status = avcodec_parameters_to_context(decoder.get(), parameters)) < 0
        || (status = avcodec_open2(decoder.get(), codec, nullptr)) < 0)
        return failure(errorText(status));

    std::vector<float> mono;
    bool started = false;
    int decodeErrors = 0;
    // Drains every frame the decoder has ready. It returns an empty string when the decoder needs
    // more input or is fully flushed, and otherwise the reason to fail.
    const auto takeFrames = [&]() -> QString {
        for (;;) {
            const int got = avcodec_receive_frame(decoder.get(), frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return {};
            if (got < 0)
                return errorText(got);
            const int channels = frame->ch_layout.nb_channels;
            // Frames without channels, samples or a rate are skipped. meter.start is called only
            // once, with the first usable frame's sample rate.
            if (channels > 0 && frame->nb_samples > 0 && frame->sample_rate > 0) {
                if (!started) {
                    meter.start(frame->sample_rate);
                    started = true;
                }
                if (!mix(*frame, channels, mono))
                    return QStringLiteral("its sound comes in a sample form the waveform does not know.");
                meter.addLevels(mono.data(), static_cast<qsizetype>(mono.size()));
            }
            // Releases the frame's buffers so the same AVFrame can receive the next one.
            av_frame_unref(frame.get());
        }
    };

    for (;;) {
        if (context.cancelRequested())
            return TaskResult::cancel();
        status = av_read_frame(format.get(), packet.get());
        // EOF ends reading normally. Any other error counts as a cancel when one was requested,
        // since the interrupt callback is what makes reads fail then.
        if (status == AVERROR_EOF)
            break;
        if (status < 0) {
            if (context.cancelRequested())
                return TaskResult::cancel();
            return failure(errorText(status));
        }
        if (packet->stream_index == soundIndex) {
            // A damaged packet loses its 20 ms, as a player skips it; a stream of them is not sound.
            if (avcodec_send_packet(decoder.get(), packet.get()) < 0 && ++decodeErrors > 100) {
                av_packet_unref(packet.get());
                return failure(QStringLiteral("too many damaged pieces."));
            }
            const QString why = takeFrames();
            if (!why.isEmpty()) {
                av_packet_unref(packet.get());
                return failure(why);
            }
        }
        // Unreferenced after every packet, sound or not, so the reused AVPacket holds no buffer
        // into the next read.
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(decoder.get(), nullptr); // the decoder gives what it still holds
    // After the flush the decoder ends with AVERROR_EOF, which takeFrames treats as done.
    const QString why = takeFrames();
    if (!why.isEmpty())
        return failure(why);
    // started is set only by a usable frame, so a stream that decoded to nothing fails instead of
    // giving an empty waveform.
    if (!started)
        return failure(QStringLiteral("its sound stream holds no sound."));
    return TaskResult::success();
}

} // namespace

// Returns decode wrapped in a capture-free lambda, so calls share no state.
WaveformController::Decoder LibavWaveformDecoder()
{
    return [](const QString& media, PeakMeter& meter, TaskContext& context) { return decode(media, meter, context); };
}

} // namespace kalvio
