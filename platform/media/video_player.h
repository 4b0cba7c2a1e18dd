#pragma once

#include "platform/media/live_picture.h"
#include "platform/media/video_clip.h"
#include "platform/scene/readout.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kr {

class object;
class video_playback;

// Plays a clip from assets/video/ in its object's rectangle, with its sound through the game's audio.
// Position is counted in frames. When the clip cannot be played the object `unplayable` is shown instead
// (a message of the scene's own); the player then stays still and reports no frames. In a window the first
// player's clip opens a few frames after it starts, once the decoder has loaded beside the game.
class video_player : public live_picture {
  public:
    std::string clip;
    bool play_on_start = false;
    float volume = 1.0f;
    object* unplayable = nullptr;
    // For scripts; the player keeps them up to date.
    readout<bool> playing;
    readout<std::int64_t> frame;
    readout<std::uint64_t> frames;

    video_player();
    ~video_player() override;

    void start() override;
    void update() override;
    void on_disable() override;
    void play();
    void pause();
    bool is_playing() const;
    std::int64_t current_frame() const;
    std::uint64_t frame_count() const;
    // Goes to a frame; a frame past the end shows the last one.
    void set_current_frame(std::int64_t value);
    void set_volume(float value);

    // Null before the first picture and when the clip cannot play.
    const video_picture* picture() const override;
    std::uint64_t picture_serial() const override;
    // For measurements.
    const video_playback* playback() const { return playback_.get(); }

  private:
    // Opens the clip once the decoder can be loaded without waiting for it (in the frame that starts the
    // player, or a later one), and plays it if it was asked to meanwhile.
    void open_when_ready();
    void open();
    void refresh_readouts();

    bool opened_ = false;
    bool play_when_open_ = false;
    std::unique_ptr<video_playback> playback_;
};

} // namespace kr
