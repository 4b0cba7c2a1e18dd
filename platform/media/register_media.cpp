#include "platform/media/register_media.h"

#include "platform/media/video_player.h"
#include "platform/scene/registry.h"

namespace kr {

void register_media(registry& types) {
    types.add<video_player>("video_player")
        .field("clip", &video_player::clip)
        .field("play_on_start", &video_player::play_on_start)
        .field("volume", &video_player::volume)
        .field("unplayable", &video_player::unplayable)
        .field("playing", &video_player::playing)
        .field("frame", &video_player::frame)
        .field("frame_count", &video_player::frames)
        .op("play", &video_player::play)
        .op("pause", &video_player::pause)
        .op("set_volume", &video_player::set_volume);
}

} // namespace kr
