#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace kr {

class scene_runtime;
class resources;

enum class screen_mode : std::uint8_t { windowed, fullscreen };

struct window_settings {
    std::string title = "Kenal Rupiah";
    int width = 1280;
    int height = 720;
    screen_mode mode = screen_mode::windowed;
    // The longest a frame stays on screen while the next one's pictures are made.
    double longest_hold_seconds = 0.5;
};

enum class window_state : std::uint8_t { open, closed };

enum class frame_timing : std::uint8_t {
    display_paced, // showing the frame waited for the display's refresh (vsync)
    self_paced,    // it did not: the caller keeps the frame rate itself
    held,          // the frame on screen stays while the next one's pictures are made (self paced)
    unchanged,     // the frame looked like the one on screen, so nothing was drawn or shown
};

// The game's window: it turns the player's mouse, touch and keys into the runtime's input, follows its
// size, and shows the scene. F11 switches between a window and the full screen.
class window {
  public:
    // Opens the window; null, with the reason in `error`, when there is no display to open it on.
    static std::unique_ptr<window> open(const window_settings& settings, const resources& assets,
                                        std::string& error);
    window(const window&) = delete;
    window& operator=(const window&) = delete;
    ~window();

    // Hands the events that arrived since the last call to the runtime.
    window_state pump_events(scene_runtime& rt);
    // Draws the scene and shows it. A frame that looks exactly like the one on screen is not drawn
    // again, so a screen at rest costs almost nothing. Pictures are rasterised on other threads: while a
    // new frame's pictures are being made (`longest_hold_seconds` at most) the one on screen stays.
    frame_timing show(const scene_runtime& rt);
    // Waits until an event arrives for pump_events (input, or a picture made on a raster thread) or
    // `seconds` have passed, whichever comes first; the thread sleeps meanwhile. True when an event came.
    bool wait_for_event(double seconds) const;
    // Seconds between two refreshes of the display the window is on (a 60 Hz display when unknown).
    double refresh_seconds() const;
    // Draws the scene and writes it as a PNG file; false with the reason.
    bool screenshot(const scene_runtime& rt, const std::filesystem::path& file, std::string& error);

  private:
    struct parts;
    explicit window(std::unique_ptr<parts> p);
    std::unique_ptr<parts> p_;
};

} // namespace kr
