#include "platform/media/video_clip.h"

#include "platform/device/log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

namespace kr {

// The decoder of the module that video_clip::open loads, so that the libav libraries are loaded only when
// the first clip opens.
class ffmpeg_clip final : public video_clip {
  public:
    struct impl;
    explicit ffmpeg_clip(std::unique_ptr<impl> state);
    ~ffmpeg_clip() override;
    static std::unique_ptr<video_clip> open_file(const std::filesystem::path& file, int sound_rate,
                                                 std::string& error);

    const video_info& info() const override;
    clip_read next_picture(video_picture& picture) override;
    clip_read next_sound(sound_block& sound) override;
    void seek(std::int64_t frame) override;

  private:
    std::unique_ptr<impl> impl_;
};

namespace {

constexpr const char* module_name = "video";
// Pictures larger than this are scaled down as they are converted: the game never shows a video larger
// than its screen, and every queued picture costs width × height × 4 bytes.
constexpr int largest_width = 1280;
constexpr int largest_height = 720;
// A stream whose packets pile up this far while the other is decoded has lost its partner; the oldest
// waiting packets give way, so memory stays bounded whatever the file's layout.
constexpr std::size_t most_waiting_packets = 4096;

std::string av_error_text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct format_closer {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct codec_closer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct frame_closer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct packet_closer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct scaler_closer {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct resampler_closer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

using packet_ptr = std::unique_ptr<AVPacket, packet_closer>;
using codec_ptr = std::unique_ptr<AVCodecContext, codec_closer>;

codec_ptr open_decoder(const AVStream& stream, int threads, std::string& error) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr) {
        error = "no decoder for " + std::string(avcodec_get_name(stream.codecpar->codec_id));
        return nullptr;
    }
    codec_ptr ctx(avcodec_alloc_context3(codec));
    if (!ctx) {
        error = "out of memory";
        return nullptr;
    }
    int rc = avcodec_parameters_to_context(ctx.get(), stream.codecpar);
    if (rc >= 0) {
        ctx->thread_count = threads;
        ctx->pkt_timebase = stream.time_base;
        rc = avcodec_open2(ctx.get(), codec, nullptr);
    }
    if (rc < 0) {
        error = "cannot open the " + std::string(codec->name) + " decoder: " + av_error_text(rc);
        return nullptr;
    }
    return ctx;
}

// One decoded stream: its decoder, the packets read for it but not yet decoded, and where it stands.
struct stream_state {
    int index = -1;
    codec_ptr decoder;
    std::deque<packet_ptr> waiting;
    bool flushed = false;
    bool finished = false;

    void reset() {
        waiting.clear();
        flushed = false;
        finished = false;
        if (decoder) {
            avcodec_flush_buffers(decoder.get());
        }
    }
};

} // namespace

struct ffmpeg_clip::impl {
    std::unique_ptr<AVFormatContext, format_closer> format;
    stream_state picture;
    stream_state sound;
    std::unique_ptr<AVFrame, frame_closer> frame{av_frame_alloc()};
    std::unique_ptr<SwsContext, scaler_closer> scaler;
    std::unique_ptr<SwrContext, resampler_closer> resampler;
    video_info info;
    int sound_rate = 0;
    // The picture stream's first time stamp in seconds: time 0 of pictures and sound alike.
    double zero = 0.0;
    AVRational picture_base{1, 1};
    AVRational sound_base{1, 1};
    bool input_ended = false;
    std::int64_t skip_before_frame = 0;
    double skip_sound_before = 0.0;
    std::string path;

    stream_state* owner_of(int stream_index) {
        if (stream_index == picture.index) {
            return &picture;
        }
        if (stream_index == sound.index && sound.decoder) {
            return &sound;
        }
        return nullptr;
    }

    // The next packet for `wanted`: one that waits already, or one read from the file, keeping the
    // packets of the other stream for later. Null at the end of the input.
    packet_ptr take_packet(stream_state& wanted) {
        if (!wanted.waiting.empty()) {
            packet_ptr p = std::move(wanted.waiting.front());
            wanted.waiting.pop_front();
            return p;
        }
        while (!input_ended) {
            packet_ptr p(av_packet_alloc());
            if (!p) {
                return nullptr;
            }
            const int rc = av_read_frame(format.get(), p.get());
            if (rc < 0) {
                if (rc != AVERROR_EOF) {
                    log_line(module_name, "reading " + path + " stopped: " + av_error_text(rc));
                }
                input_ended = true;
                return nullptr;
            }
            stream_state* target = owner_of(p->stream_index);
            if (target == &wanted) {
                return p;
            }
            if (target != nullptr) {
                if (target->waiting.size() >= most_waiting_packets) {
                    target->waiting.pop_front();
                }
                target->waiting.push_back(std::move(p));
            }
        }
        return nullptr;
    }

    // Receives the next frame of a stream into `frame`, feeding its decoder as it asks. False at its end.
    bool receive(stream_state& s) {
        while (!s.finished) {
            const int rc = avcodec_receive_frame(s.decoder.get(), frame.get());
            if (rc == 0) {
                return true;
            }
            if (rc == AVERROR_EOF) {
                s.finished = true;
                break;
            }
            if (rc != AVERROR(EAGAIN)) {
                log_line(module_name, "decoding " + path + " failed: " + av_error_text(rc));
                s.finished = true;
                break;
            }
            if (s.flushed) {
                s.finished = true;
                break;
            }
            packet_ptr p = take_packet(s);
            if (!p) {
                // The end of the input: the decoder hands out what it still holds, then its end.
                avcodec_send_packet(s.decoder.get(), nullptr);
                s.flushed = true;
                continue;
            }
            // A damaged packet costs its own pictures only; decoding goes on with the next one.
            avcodec_send_packet(s.decoder.get(), p.get());
        }
        return false;
    }

    double seconds(std::int64_t stamp, AVRational base) const {
        return static_cast<double>(stamp) * av_q2d(base);
    }

    std::int64_t frame_index() const {
        const std::int64_t stamp =
            frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        if (stamp == AV_NOPTS_VALUE) {
            return skip_before_frame;
        }
        return std::llround((seconds(stamp, picture_base) - zero) * info.frame_rate);
    }

    bool convert_picture(video_picture& out) {
        const auto source_format = static_cast<AVPixelFormat>(frame->format);
        scaler.reset(sws_getCachedContext(scaler.release(), frame->width, frame->height, source_format,
                                          info.width, info.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                          nullptr, nullptr));
        if (!scaler) {
            log_line(module_name, "cannot convert the pictures of " + path + " to RGBA");
            return false;
        }
        out.width = info.width;
        out.height = info.height;
        out.rgba.resize(static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height) * 4);
        std::uint8_t* planes[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
        const int strides[4] = {info.width * 4, 0, 0, 0};
        sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
        return true;
    }
};

ffmpeg_clip::ffmpeg_clip(std::unique_ptr<impl> state) : impl_(std::move(state)) {}
ffmpeg_clip::~ffmpeg_clip() = default;

const video_info& ffmpeg_clip::info() const {
    return impl_->info;
}

std::unique_ptr<video_clip> ffmpeg_clip::open_file(const std::filesystem::path& file, int sound_rate,
                                                   std::string& error) {
    // libav would write its own lines to standard error; the reasons that matter come back as error codes
    // and go into the game's log, under this module's name.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    auto s = std::make_unique<impl>();
    s->path = file.string();
    s->sound_rate = sound_rate;
    if (!s->frame) {
        error = "out of memory";
        return nullptr;
    }
    AVFormatContext* format = nullptr;
    int rc = avformat_open_input(&format, s->path.c_str(), nullptr, nullptr);
    if (rc < 0) {
        error = av_error_text(rc);
        return nullptr;
    }
    s->format.reset(format);
    rc = avformat_find_stream_info(format, nullptr);
    if (rc < 0) {
        error = "cannot find its streams: " + av_error_text(rc);
        return nullptr;
    }
    s->picture.index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (s->picture.index < 0) {
        error = "it holds no pictures";
        return nullptr;
    }
    AVStream* pictures = format->streams[s->picture.index];
    // One decoding thread keeps up with the game's videos many times over, and a second one would hold
    // frames of its own (about 3 MB for the game's clip).
    s->picture.decoder = open_decoder(*pictures, 1, error);
    if (!s->picture.decoder) {
        return nullptr;
    }
    const AVRational rate = av_guess_frame_rate(format, pictures, nullptr);
    if (rate.num <= 0 || rate.den <= 0) {
        error = "its frame rate is unknown";
        return nullptr;
    }
    video_info& info = s->info;
    info.frame_rate = av_q2d(rate);
    s->picture_base = pictures->time_base;
    s->zero =
        pictures->start_time != AV_NOPTS_VALUE ? s->seconds(pictures->start_time, pictures->time_base) : 0.0;
    if (pictures->nb_frames > 0) {
        info.frame_count = static_cast<std::uint64_t>(pictures->nb_frames);
    } else if (pictures->duration != AV_NOPTS_VALUE && pictures->duration > 0) {
        info.frame_count = static_cast<std::uint64_t>(
            std::llround(s->seconds(pictures->duration, pictures->time_base) * info.frame_rate));
    } else if (format->duration > 0) {
        info.frame_count = static_cast<std::uint64_t>(
            std::llround(static_cast<double>(format->duration) / AV_TIME_BASE * info.frame_rate));
    }
    const int width = s->picture.decoder->width;
    const int height = s->picture.decoder->height;
    if (width <= 0 || height <= 0 || info.frame_count == 0) {
        error = "it has no picture size or no frames";
        return nullptr;
    }
    const double shrink = std::min(
        {1.0, static_cast<double>(largest_width) / width, static_cast<double>(largest_height) / height});
    // Even sizes keep the colour planes of the usual formats whole.
    info.width = std::max(2, static_cast<int>(width * shrink) & ~1);
    info.height = std::max(2, static_cast<int>(height * shrink) & ~1);

    if (sound_rate > 0) {
        s->sound.index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, s->picture.index, nullptr, 0);
        if (s->sound.index >= 0) {
            std::string why;
            AVStream* sound = format->streams[s->sound.index];
            s->sound.decoder = open_decoder(*sound, 1, why);
            SwrContext* resampler = nullptr;
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (s->sound.decoder &&
                swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, sound_rate,
                                    &s->sound.decoder->ch_layout, s->sound.decoder->sample_fmt,
                                    s->sound.decoder->sample_rate, 0, nullptr) >= 0 &&
                swr_init(resampler) >= 0) {
                s->resampler.reset(resampler);
                s->sound_base = sound->time_base;
                info.has_sound = true;
            } else {
                swr_free(&resampler);
                s->sound.decoder.reset();
                log_line(module_name,
                         s->path + " plays without sound: " + (why.empty() ? "no resampler" : why));
            }
        }
    }
    return std::make_unique<ffmpeg_clip>(std::move(s));
}

clip_read ffmpeg_clip::next_picture(video_picture& picture) {
    impl& s = *impl_;
    while (s.receive(s.picture)) {
        const std::int64_t index = s.frame_index();
        if (index < s.skip_before_frame) {
            av_frame_unref(s.frame.get());
            continue;
        }
        const bool converted = s.convert_picture(picture);
        av_frame_unref(s.frame.get());
        if (!converted) {
            s.picture.finished = true;
            break;
        }
        picture.frame = index;
        return clip_read::ready;
    }
    return clip_read::end;
}

clip_read ffmpeg_clip::next_sound(sound_block& block) {
    impl& s = *impl_;
    if (!s.sound.decoder) {
        return clip_read::end;
    }
    while (s.receive(s.sound)) {
        const std::int64_t stamp =
            s.frame->best_effort_timestamp != AV_NOPTS_VALUE ? s.frame->best_effort_timestamp : s.frame->pts;
        const int room = swr_get_out_samples(s.resampler.get(), s.frame->nb_samples);
        block.samples.resize(static_cast<std::size_t>(std::max(room, 0)) * 2);
        auto* out = reinterpret_cast<std::uint8_t*>(block.samples.data());
        const int made =
            swr_convert(s.resampler.get(), &out, room,
                        const_cast<const std::uint8_t**>(s.frame->extended_data), s.frame->nb_samples);
        av_frame_unref(s.frame.get());
        if (made <= 0) {
            continue;
        }
        block.samples.resize(static_cast<std::size_t>(made) * 2);
        block.start = stamp == AV_NOPTS_VALUE ? s.skip_sound_before : s.seconds(stamp, s.sound_base) - s.zero;
        // After a seek the sound starts at the frame's time, not at the packet before it.
        const double late = s.skip_sound_before - block.start;
        if (late > 0.0) {
            const auto drop = std::min(block.samples.size() / 2,
                                       static_cast<std::size_t>(std::llround(late * s.sound_rate)));
            block.samples.erase(block.samples.begin(),
                                block.samples.begin() + static_cast<std::ptrdiff_t>(drop * 2));
            block.start += static_cast<double>(drop) / s.sound_rate;
            if (block.samples.empty()) {
                continue;
            }
        }
        return clip_read::ready;
    }
    return clip_read::end;
}

void ffmpeg_clip::seek(std::int64_t frame) {
    impl& s = *impl_;
    const double at = static_cast<double>(frame) / s.info.frame_rate + s.zero;
    const auto stamp = static_cast<std::int64_t>(std::floor(at / av_q2d(s.picture_base)));
    const int rc = av_seek_frame(s.format.get(), s.picture.index, stamp, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) {
        // Without an index to seek by, read again from the start and pass over what comes before.
        log_line(module_name,
                 "seeking in " + s.path + " failed (" + av_error_text(rc) + "); reading from the start");
        av_seek_frame(s.format.get(), s.picture.index, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE);
    }
    s.input_ended = false;
    s.picture.reset();
    s.sound.reset();
    if (s.resampler) {
        swr_close(s.resampler.get());
        swr_init(s.resampler.get());
    }
    s.skip_before_frame = frame;
    s.skip_sound_before = static_cast<double>(frame) / s.info.frame_rate;
}

} // namespace kr

// What the game calls, found by name once the module is loaded.
extern "C" __attribute__((visibility("default"))) kr::video_clip*
kr_open_video_clip(const std::filesystem::path& file, int sound_rate, std::string& error) {
    return kr::ffmpeg_clip::open_file(file, sound_rate, error).release();
}
