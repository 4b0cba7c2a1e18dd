#pragma once

#include "app/classroom_outbox.h"
#include "app/options.h"
#include "app/own_score_server.h"
#include "platform/ads/ad_sdk.h"
#include "platform/audio/audio_output.h"
#include "platform/camera/camera_service.h"
#include "platform/device/device.h"
#include "platform/device/random_source.h"
#include "platform/device/resources.h"
#include "platform/media/video_backend.h"
#include "platform/net/http_client.h"
#include "platform/progress/answer_log.h"
#include "platform/recognizer/banknote_recognizer.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"
#include "platform/settings/settings_store.h"
#include "platform/speech/espeak_speech.h"

#include <filesystem>
#include <iosfwd>
#include <memory>

namespace kr {

class test_driver;
class window;

// The whole game: its services, the scene runtime, and the two ways to run it (a window, or headless).
class game {
  public:
    game(const options& opts, const std::filesystem::path& executable);
    game(const game&) = delete;
    game& operator=(const game&) = delete;
    ~game();

    scene_runtime& runtime() { return *runtime_; }
    // Runs a script, or the first scene for --frames frames; returns the exit status.
    int run_headless();
    int run_window();
    // A test driver on this game's runtime with every command but the screenshot, which the caller's
    // renderer takes (the headless run's, and the page's in the browser).
    std::unique_ptr<test_driver> make_driver(std::istream& in, std::ostream& out, std::ostream& err,
                                             std::string script);

  private:
    nlohmann::ordered_json settings_json() const;
    // The score address that --score-url or KENAL_RUPIAH_SCORE_URL sets, else a score server of the game's
    // own on 127.0.0.1 with its table in the data folder.
    std::string score_address();
    void set_audio(std::unique_ptr<audio_output> audio);

    options options_;
    registry types_;
    resources assets_;
    std::filesystem::path data_dir_;
    std::unique_ptr<settings_store> settings_;
    std::unique_ptr<answer_log> answers_;
    random_source random_;
    device device_;
    banknote_recognizer recognizer_;
    std::unique_ptr<camera_service> camera_;
    std::unique_ptr<video_backend> video_;
    std::unique_ptr<audio_output> audio_;
    // After the output, so that it stops playing into it before the output goes.
    std::unique_ptr<espeak_speech> voice_;
    // Kept past run_window(), which returns at once in the browser while the page goes on showing it.
    std::unique_ptr<window> window_;
    std::unique_ptr<scene_runtime> runtime_;
    std::unique_ptr<ad_sdk> ads_;
    // The client goes first, so that the server has no connection left to wait for when it stops.
    std::unique_ptr<own_score_server> score_server_;
    std::unique_ptr<http_client> http_;
    // Last, so that it stops sending before the log goes.
    std::unique_ptr<classroom_outbox> classroom_;
};

} // namespace kr
