// The learning video played by the game's own pieces in real time: the scene "video" stepped 60 times a
// second, drawn each frame by the software renderer at 1280 × 720, pictures decoded in the background and
// the sound pulled by SDL_mixer (its silent dummy device where the machine has no sound card). Prints the
// frames shown and dropped; run it under /usr/bin/time -v for the peak memory.
//   video_play_bench [SECONDS]   (the whole film by default)
#include "app/register_components.h"
#include "platform/audio/mixer_audio.h"
#include "platform/device/resources.h"
#include "platform/media/video_backend.h"
#include "platform/media/video_player.h"
#include "platform/render/offscreen.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    using namespace kr;
    using clock = std::chrono::steady_clock;
    resources assets{KR_SOURCE_DIR};
    registry types;
    register_components(types);
    // Declared before the runtime, so that the scene (and its player's voice) goes first.
    const std::unique_ptr<mixer_audio> audio = mixer_audio::open(assets.file("sounds"));
    video_backend video(decode_thread::background);
    scene_runtime rt(types, assets.scenes());
    rt.services().assets = &assets;
    rt.services().audio = audio.get();
    rt.services().video = &video;
    offscreen_renderer screen(assets);
    rt.load_scene_now("video");
    const video_player* player = rt.find_path("Canvas/layar/video")->get<video_player>();
    // The decoder's module loads on a thread of its own; the clip opens in the first frame after it has.
    for (int i = 0; i < 600 && player != nullptr && player->playback() == nullptr; ++i) {
        rt.step_frame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (player == nullptr || player->playback() == nullptr) {
        std::fprintf(stderr, "video_play_bench: the video does not play\n");
        return 1;
    }
    const double film = static_cast<double>(player->frame_count()) / player->playback()->info().frame_rate;
    const double seconds = argc > 1 ? std::min(std::atof(argv[1]), film) : film;

    const auto period =
        std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    const clock::time_point begin = clock::now();
    clock::time_point last = begin;
    clock::time_point next = begin;
    double slowest_frame = 0.0;
    long frames = 0;
    std::string error;
    while (player->is_playing() && std::chrono::duration<double>(clock::now() - begin).count() < seconds) {
        next += period;
        std::this_thread::sleep_until(next);
        const clock::time_point now = clock::now();
        const double step = std::chrono::duration<double>(now - last).count();
        last = now;
        rt.step_frame(step);
        if (!screen.draw(rt, error)) {
            std::fprintf(stderr, "video_play_bench: %s\n", error.c_str());
            return 1;
        }
        // The first second draws every picture of the screen for the first time.
        if (++frames > 60) {
            slowest_frame =
                std::max(slowest_frame, std::chrono::duration<double>(clock::now() - now).count());
        }
    }
    const double elapsed = std::chrono::duration<double>(clock::now() - begin).count();
    const video_playback& p = *player->playback();
    std::printf(
        "played %.1f s of %.1f s (%s sound): %lu pictures shown, %lu dropped (%.2f a minute); "
        "reached frame %lld of %llu; %ld game frames, slowest step and draw after the first second %.1f ms\n",
        elapsed, film, p.sound_plays() ? "with" : "without", static_cast<unsigned long>(p.shown_frames()),
        static_cast<unsigned long>(p.dropped_frames()),
        static_cast<double>(p.dropped_frames()) * 60.0 / elapsed, static_cast<long long>(p.current_frame()),
        static_cast<unsigned long long>(p.frame_count()), frames, slowest_frame * 1000.0);
    return 0;
}
