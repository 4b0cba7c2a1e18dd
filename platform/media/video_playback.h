#pragma once

#include "platform/audio/audio_output.h"
#include "platform/media/video_clip.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kr {

class sound_feed;

// Where a video's pictures are decoded: on a thread of their own while the game runs in a window, or in
// the caller's frame step in headless runs, so that a script sees the same pictures every time.
enum class decode_thread : std::uint8_t { background, caller };

// Plays one clip: pictures wait decoded in a small queue and the one due at the player's clock is shown.
// With sound, the clock is the sound the listener hears (the output pulls it at its own pace); without,
// the clock moves by the time the caller gives each frame. All members are for the main thread.
class video_playback {
  public:
    // Pictures decoded ahead; each costs width × height × 4 bytes. A picture takes the decoder well under a
    // millisecond, so three (120 ms at 25 a second) ride out a busy machine as well as more did.
    static constexpr std::size_t queue_length = 3;

    // `audio` may be null or unable to stream: the clip then plays silently on the caller's clock.
    video_playback(std::unique_ptr<video_clip> clip, decode_thread mode, audio_output* audio, float volume);
    video_playback(const video_playback&) = delete;
    video_playback& operator=(const video_playback&) = delete;
    ~video_playback();

    const video_info& info() const { return info_; }
    // Plays on from where it stands; at the end it starts again from the first frame.
    void play();
    void pause();
    bool playing() const { return playing_; }
    // Moves the clock by one frame step of `seconds` and shows the picture due then.
    void advance(double seconds);
    std::int64_t current_frame() const { return current_; }
    std::uint64_t frame_count() const { return info_.frame_count; }
    // Goes to a frame (clamped to the clip); the next picture shown is that frame's.
    void seek(std::int64_t frame);
    void set_volume(float volume);

    // The picture to draw (null until the first is decoded) and its number, which no other picture of this
    // run has, so that a drawer can tell whether it has this one already.
    const video_picture* picture() const { return shown_.rgba.empty() ? nullptr : &shown_; }
    std::uint64_t picture_serial() const { return serial_; }
    // Pictures that were decoded but came due only after the next one was due too, so were never shown.
    std::uint64_t dropped_frames() const { return dropped_; }
    std::uint64_t shown_frames() const { return shown_count_; }
    bool sound_plays() const { return voice_ != 0; }

  private:
    void decode_loop();
    // Caller mode: decodes until the queue holds a picture due after the clock, or the pictures end.
    void decode_due_pictures();
    bool decode_one_picture(std::unique_lock<std::mutex>& lock, std::uint64_t generation);
    void show_due_pictures();
    std::vector<std::uint8_t> spare_buffer();
    double frame_time(std::int64_t frame) const { return static_cast<double>(frame) / info_.frame_rate; }

    std::unique_ptr<video_clip> clip_;
    const video_info info_;
    const decode_thread mode_;
    audio_output* audio_ = nullptr;
    std::shared_ptr<sound_feed> feed_;
    audio_output::voice voice_ = 0;
    float volume_ = 1.0f;

    // Main thread only.
    bool playing_ = false;
    double clock_ = 0.0;
    std::int64_t current_ = 0;
    // Show the next picture that comes, whatever its time: the first one, and the one after a seek.
    bool want_first_ = true;
    bool sought_ = false;
    bool at_end_ = false;
    video_picture shown_;
    std::uint64_t serial_ = 0;
    std::uint64_t dropped_ = 0;
    std::uint64_t shown_count_ = 0;

    // Shared with the decoder thread, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<video_picture> queue_;
    std::vector<std::vector<std::uint8_t>> spare_;
    std::uint64_t generation_ = 0;
    std::int64_t seek_to_ = 0;
    bool pictures_ended_ = false;
    bool stop_ = false;
    std::thread decoder_;
};

} // namespace kr
