#pragma once

#include "platform/scene/component.h"

namespace kr {

class object;
class slider;
class video_player;

// The learning video's seek bar, on the slider under the video. While the video plays the slider follows
// it, except while the player drags the slider and for half a second after the release; the release seeks
// to the slider's place. The play button shows while the video stands, the pause button while it plays.
class tracking : public component {
  public:
    video_player* video = nullptr;
    object* tombolplay = nullptr;
    object* tombolpause = nullptr;
    slider* tracker = nullptr;
    bool on_drag = false;

    void start() override;
    void update() override;
    // Bound to the slider's drag.
    void OnDrag() { on_drag = true; }
    // Bound to the slider's release.
    void OnUp();

  private:
    routine run();
};

} // namespace kr
