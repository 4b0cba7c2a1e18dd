#pragma once

#include "platform/media/video_clip.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kr {

// A clip the browser plays itself: a hidden video element of the page (web/kenal-rupiah-video.js) that
// fetches the file beside the page named like the clip's file, decodes it, keeps its own clock and plays
// its sound. Its pictures are copied out of the element as it shows them. Gone from the page with the clip.
class browser_clip : public video_clip {
  public:
    enum class readiness : std::uint8_t { loading, ready, failed };

    // Starts fetching the clip on the first call, then tells how far that has come.
    static readiness prepare(const std::filesystem::path& file);
    // Lets go of a clip `prepare` has started and nobody will open.
    static void forget(const std::filesystem::path& file);
    // The clip `prepare` has made ready; null with the reason when it failed.
    static std::unique_ptr<browser_clip> open(const std::filesystem::path& file, std::string& error);

    explicit browser_clip(int element);
    ~browser_clip() override;

    const video_info& info() const override { return info_; }
    // The picture the element shows now, when it is not the one copied last (otherwise `picture` stays);
    // the end once the element has played to its end.
    clip_read next_picture(video_picture& picture) override;
    // The element plays the sound itself.
    clip_read next_sound(sound_block& sound) override;
    void seek(std::int64_t frame) override;

    // Copies the picture the element shows now into `picture` when it has not been copied yet.
    bool copy_picture(video_picture& picture);
    void play();
    void pause();
    void set_volume(float volume);
    // The frame the element's clock stands at.
    std::int64_t frame_now() const;
    bool ended() const;

  private:
    int element_;
    video_info info_;
};

} // namespace kr
