#include "app/game.h"

#include "app/register_components.h"
#include "app/window_loop.h"
#include "platform/audio/mixer_audio.h"
#include "platform/audio/silent_audio.h"
#include "platform/device/log.h"
#include "platform/driver/heard_command.h"
#include "platform/driver/recognise_command.h"
#include "platform/driver/spoken_command.h"
#include "platform/driver/test_driver.h"
#include "platform/render/offscreen.h"
#include "platform/render/window.h"
#include "platform/settings/data_folder.h"
#include "scores/alamat_skor.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace kr {

namespace {
constexpr double frame_seconds = 1.0 / 60.0;
} // namespace

game::game(const options& opts, const std::filesystem::path& executable)
    : options_(opts), assets_(resources::find_root(executable)),
      data_dir_(opts.data_dir ? std::filesystem::path(*opts.data_dir) : default_data_folder()),
      random_(opts.seed ? *opts.seed : random_source::seed_from_clock()),
      device_(opts.network_off ? network_source::forced_off : network_source::system,
              opts.headless ? url_handling::record_only : url_handling::open_in_browser) {
    register_components(types_);
    std::error_code ec;
    std::filesystem::create_directories(data_dir_, ec);
    settings_ = std::make_unique<settings_store>(data_dir_);
    answers_ = std::make_unique<answer_log>(data_dir_);
    runtime_ = std::make_unique<scene_runtime>(types_, assets_.scenes());
    runtime_->set_screen_size(opts.window_width, opts.window_height);
    // A headless run's UTC clock starts on a whole second, so the seconds of the ad-free window fall the same
    // way on every run of a script.
    if (opts.headless) {
        runtime_->set_utc_at_start(std::floor(runtime_->utc_now()));
    }
    kr::services& s = runtime_->services();
    s.settings = settings_.get();
    s.answers = answers_.get();
    s.random = &random_;
    s.assets = &assets_;
    s.platform_device = &device_;
    // Headless runs decode videos in the frame step, so that scripts see the same frames on every run.
    video_ =
        std::make_unique<video_backend>(opts.headless ? decode_thread::caller : decode_thread::background);
    s.video = video_.get();
    s.recognizer = &recognizer_;
    camera_ = std::make_unique<camera_service>(opts.camera.value_or(""), recognizer_, data_dir_ / "uang");
    s.camera = camera_.get();
    runtime_->add_poller([this] { recognizer_.deliver(); });
    ads_ =
        std::make_unique<ad_sdk>(*runtime_, opts.ads_fail_loads ? load_outcome::fail : load_outcome::succeed);
    s.ads = ads_.get();
    runtime_->add_poller([this] { ads_->deliver(); });
    http_ = std::make_unique<http_client>();
    s.http = http_.get();
    s.score_url = score_address();
    classroom_ = std::make_unique<classroom_outbox>(*answers_, s.score_url, *http_, device_);
    // Frames never wait for the network, not even on the virtual clock: a script waits with `settle`.
    runtime_->add_poller([this] {
        http_->poll();
        classroom_->poll();
    });
    // Until a run gives it an output, the voice is heard on the runtime's clock only. Its engine starts with
    // the first words said, so that a menu nobody listens to holds none of it.
    espeak_speech::settings voice;
    voice.on_first_words = true;
    voice_ = espeak_speech::open(
        nullptr, [this] { return runtime_->time(); }, voice);
    s.voice = voice_.get();
    runtime_->add_poller([this] {
        if (voice_) {
            voice_->poll();
        }
    });
}

void game::set_audio(std::unique_ptr<audio_output> audio) {
    if (voice_) {
        voice_->set_output(audio.get());
    }
    audio_ = std::move(audio);
    runtime_->services().audio = audio_.get();
}

std::string game::score_address() {
    std::optional<std::string> set = options_.score_url;
    if (const char* env = std::getenv("KENAL_RUPIAH_SCORE_URL"); !set && env != nullptr && *env != '\0') {
        set = env;
    }
    if (set) {
        return alamat_dasar(*set);
    }
    score_server_ = std::make_unique<own_score_server>(data_dir_);
    return score_server_->base_address();
}

game::~game() {
    // Scenes go before the services their components use.
    runtime_.reset();
}

nlohmann::ordered_json game::settings_json() const {
    nlohmann::ordered_json all = nlohmann::ordered_json::object();
    for (const setting_entry& e : settings_->entries()) {
        std::visit([&](const auto& v) { all[e.key] = v; }, e.value);
    }
    return all;
}

std::unique_ptr<test_driver> game::make_driver(std::istream& in, std::ostream& out, std::ostream& err,
                                               std::string script) {
    auto driver = std::make_unique<test_driver>(*runtime_, in, out, err, std::move(script));
    driver->settings = [this] { return settings_json(); };
    test_driver& d = *driver;
    driver->add_command("recognise", recognise_command(recognizer_, [&d] { d.frames(1); }));
    driver->add_command("spoken", spoken_command(voice_.get()));
    driver->add_command("heard", heard_command(voice_.get()));
    return driver;
}

int game::run_headless() {
    // Clips "play" for their length on the virtual clock, so scenes wait for sounds as in a window.
    set_audio(std::make_unique<silent_audio>(assets_.file("sounds"), [this] { return runtime_->time(); }));
    offscreen_renderer offscreen(assets_);
    auto screenshot = [this, &offscreen](const std::string& file, std::string& error) {
        return offscreen.screenshot(*runtime_, file, error);
    };
    if (options_.script) {
        std::ifstream file;
        const bool from_stdin = *options_.script == "-";
        if (!from_stdin) {
            file.open(*options_.script);
            if (!file) {
                std::cerr << "kenal-rupiah: cannot read the script " << *options_.script << "\n";
                return 2;
            }
        }
        const std::unique_ptr<test_driver> driver =
            make_driver(from_stdin ? std::cin : file, std::cout, std::cerr, *options_.script);
        driver->screenshot = screenshot;
        return driver->run();
    }
    try {
        runtime_->load_scene_now(options_.first_scene);
        const long frames = options_.frames.value_or(1);
        for (long i = 0; i < frames && !device_.quit_requested(); ++i) {
            runtime_->step_frame(frame_seconds);
        }
    } catch (const scene_error& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
    std::string error;
    if (options_.screenshot && !screenshot(*options_.screenshot, error)) {
        std::cerr << "kenal-rupiah: " << error << "\n";
        return 1;
    }
    return 0;
}

int game::run_window() {
    std::string error;
    const window_settings settings{"Kenal Rupiah", options_.window_width, options_.window_height,
                                   options_.fullscreen ? screen_mode::fullscreen : screen_mode::windowed};
    window_ = window::open(settings, assets_, error);
    if (!window_) {
        std::cerr << "kenal-rupiah: needs a display (or --headless): " << error << "\n";
        return 2;
    }
    std::unique_ptr<audio_output> audio = mixer_audio::open(assets_.file("sounds"));
    if (!audio) {
        audio = std::make_unique<silent_audio>(assets_.file("sounds"), [this] { return runtime_->time(); });
    }
    set_audio(std::move(audio));
    return run_window_loop(*runtime_, *window_, device_, options_);
}

} // namespace kr
