#include "platform/render/window.h"

#include "platform/controls/label.h"
#include "platform/device/resources.h"
#include "platform/render/png_file.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/screen_keyboard.h"
#include "platform/scene/scene_runtime.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace kr {

namespace {

std::optional<key> key_of(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return key::back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return key::enter;
    case SDLK_BACKSPACE:
        return key::backspace;
    case SDLK_LEFT:
        return key::left;
    case SDLK_RIGHT:
        return key::right;
    case SDLK_UP:
        return key::up;
    case SDLK_DOWN:
        return key::down;
    default:
        break;
    }
    if (sym >= SDLK_0 && sym <= SDLK_9) {
        return static_cast<key>(static_cast<int>(key::digit_0) + (sym - SDLK_0));
    }
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) {
        return static_cast<key>(static_cast<int>(key::digit_1) + (sym - SDLK_KP_1));
    }
    if (sym == SDLK_KP_0) {
        return key::digit_0;
    }
    return std::nullopt;
}

bool has_display_server() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = SDL_getenv(name);
        if (v != nullptr && *v != '\0') {
            return true;
        }
    }
    return false;
}

bool is_digit(key k) {
    return k >= key::digit_0 && k <= key::digit_9;
}

// Keys that act once per press; the others (deleting, moving) repeat while held.
bool repeats(key k) {
    return k == key::backspace || k == key::left || k == key::right || k == key::up || k == key::down;
}

} // namespace

struct window::parts {
    window_ptr win;
    renderer_ptr renderer;
    std::unique_ptr<scene_renderer> scene;
    // The frame on screen, to tell whether the next one differs.
    draw_list shown;
    // Since when the frame on screen stays while the next one's pictures are made.
    std::optional<Uint64> held_since;
    Uint64 longest_hold_ms = 0;
    bool redraw = true;
    bool vsync = false;
    // Drawing in software: see-through rectangles are blended straight into the window's surface.
    bool software = false;
    bool text_input = false;
    std::optional<SDL_FingerID> finger;

    ~parts() {
        scene.reset();
        renderer.reset();
        win.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Surface* software_target() const { return software ? SDL_GetWindowSurface(win.get()) : nullptr; }

    // Window points to renderer pixels (they differ on screens that scale windows up).
    vec2 pixels(float x, float y) const {
        int ww = 0;
        int wh = 0;
        int pw = 0;
        int ph = 0;
        SDL_GetWindowSize(win.get(), &ww, &wh);
        SDL_GetRendererOutputSize(renderer.get(), &pw, &ph);
        return {ww > 0 ? x * static_cast<float>(pw) / static_cast<float>(ww) : x,
                wh > 0 ? y * static_cast<float>(ph) / static_cast<float>(wh) : y};
    }

    void follow_size(scene_runtime& rt) {
        int w = 0;
        int h = 0;
        if (SDL_GetRendererOutputSize(renderer.get(), &w, &h) == 0 && w > 0 && h > 0 &&
            (w != rt.screen_width() || h != rt.screen_height())) {
            rt.set_screen_size(w, h);
        }
        redraw = true;
    }

    void toggle_fullscreen(scene_runtime& rt) {
        const bool full = (SDL_GetWindowFlags(win.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(win.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        follow_size(rt);
    }

    void on_key(const SDL_KeyboardEvent& e, scene_runtime& rt) {
        if (e.keysym.sym == SDLK_F11) {
            if (e.repeat == 0) {
                toggle_fullscreen(rt);
            }
            return;
        }
        const std::optional<key> k = key_of(e.keysym.sym);
        if (!k || (e.repeat != 0 && !repeats(*k)) || (text_input && is_digit(*k))) {
            return;
        }
        rt.queue_key(*k);
    }

    // Text input runs while an input field has the keyboard, so that digits typed there are text.
    void follow_focus(const scene_runtime& rt) {
        const auto* field = dynamic_cast<const input_field*>(rt.focus());
        const bool wanted = field != nullptr && field->interactable;
        if (wanted && !text_input) {
            std::optional<SDL_Rect> area;
            if (const auto r = rt.screen_rect(field->owner())) {
                area = SDL_Rect{static_cast<int>(r->x), static_cast<int>(r->y), static_cast<int>(r->width),
                                static_cast<int>(r->height)};
            }
            open_screen_keyboard(area ? &*area : nullptr);
        } else if (!wanted && text_input) {
            close_screen_keyboard();
        }
        text_input = wanted;
    }
};

window::window(std::unique_ptr<parts> p) : p_(std::move(p)) {}

window::~window() = default;

std::unique_ptr<window> window::open(const window_settings& settings, const resources& assets,
                                     std::string& error) {
    // Touches arrive as touches only; mouse events that SDL would make of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    const bool driver_named = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
    if (!driver_named && !has_display_server()) {
        // Without X11 or Wayland only a console screen is left to try, so the others print nothing.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "kmsdrm");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (!driver_named && (driver == "offscreen" || driver == "dummy")) {
        // SDL falls back to drawing nowhere; that is no display for a player (a benchmark may ask for it).
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display";
        return nullptr;
    }
    auto p = std::make_unique<parts>();
    // At the screen's own pixels where the system scales windows up (a browser's device pixel ratio, a
    // Wayland output's scale); pixels() maps pointer positions from points to them.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (settings.mode == screen_mode::fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    p->win.reset(SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.width, settings.height, flags));
    if (!p->win) {
        error = SDL_GetError();
        return nullptr;
    }
    // Unless the player's environment names a renderer, the scene is drawn in software straight into the
    // window: the 2D frames of this game take a few milliseconds that way, and it keeps a GPU driver
    // (tens of megabytes, a slow start) out of the process.
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    p->renderer.reset(SDL_CreateRenderer(p->win.get(), -1, SDL_RENDERER_PRESENTVSYNC));
    if (!p->renderer) {
        p->renderer.reset(SDL_CreateRenderer(p->win.get(), -1, 0));
    }
    if (!p->renderer) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(p->renderer.get(), &info);
    p->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    p->software = std::string_view(info.name) == "software";
    SDL_StopTextInput();
    SDL_SetWindowMinimumSize(p->win.get(), 320, 180);
    p->scene = std::make_unique<scene_renderer>(p->renderer.get(), assets.file("images"),
                                                find_fonts(font_folders(assets.file("fonts"))));
    p->scene->rasterise_ahead(true);
    p->longest_hold_ms = static_cast<Uint64>(settings.longest_hold_seconds * 1000.0);
    return std::unique_ptr<window>(new window(std::move(p)));
}

window_state window::pump_events(scene_runtime& rt) {
    window_state state = window_state::open;
    parts& p = *p_;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_QUIT:
            state = window_state::closed;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                p.follow_size(rt);
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                       e.window.event == SDL_WINDOWEVENT_RESTORED) {
                p.redraw = true;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            p.scene->forget_textures();
            p.redraw = true;
            break;
        case SDL_KEYDOWN:
            p.on_key(e.key, rt);
            break;
        case SDL_TEXTINPUT:
            if (p.text_input) {
                rt.queue_text(e.text.text);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                const vec2 at = p.pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                rt.queue_pointer({pointer_action::move, at.x, at.y});
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                const vec2 at = p.pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                rt.queue_pointer({pointer_action::move, at.x, at.y});
                rt.queue_pointer(
                    {e.type == SDL_MOUSEBUTTONDOWN ? pointer_action::down : pointer_action::up, at.x, at.y});
            }
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                const float dy =
                    e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
                rt.queue_scroll(dy);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // One finger plays: the first one down, until it lifts.
            if (e.type == SDL_FINGERDOWN && !p.finger) {
                p.finger = e.tfinger.fingerId;
            }
            if (!p.finger || *p.finger != e.tfinger.fingerId) {
                break;
            }
            int w = 0;
            int h = 0;
            SDL_GetRendererOutputSize(p.renderer.get(), &w, &h);
            const float x = e.tfinger.x * static_cast<float>(w);
            const float y = e.tfinger.y * static_cast<float>(h);
            rt.queue_pointer({pointer_action::move, x, y});
            if (e.type == SDL_FINGERDOWN) {
                rt.queue_pointer({pointer_action::down, x, y});
            } else if (e.type == SDL_FINGERUP) {
                rt.queue_pointer({pointer_action::up, x, y});
                p.finger.reset();
            }
            break;
        }
        default:
            break;
        }
    }
    p.follow_focus(rt);
    return state;
}

frame_timing window::show(const scene_runtime& rt) {
    parts& p = *p_;
    const draw_list& next = p.scene->collect(rt);
    if (p.scene->pictures_waiting() > 0) {
        // A new screen (a scene that opens, a panel) appears once its pictures are made, instead of a frame
        // that waits for them or shows it without them; a picture that takes too long shows when it comes.
        const Uint64 now = SDL_GetTicks64();
        if (!p.held_since) {
            p.held_since = now;
        }
        if (now - *p.held_since < p.longest_hold_ms) {
            return frame_timing::held;
        }
    } else {
        p.held_since.reset();
    }
    if (!p.redraw && next == p.shown) {
        return frame_timing::unchanged;
    }
    p.scene->draw(p.software_target());
    SDL_RenderPresent(p.renderer.get());
    p.shown = next;
    p.redraw = false;
    return p.vsync ? frame_timing::display_paced : frame_timing::self_paced;
}

bool window::wait_for_event(double seconds) const {
    const int ms = static_cast<int>(std::lround(seconds * 1000.0));
    return ms > 0 && SDL_WaitEventTimeout(nullptr, ms) == 1;
}

double window::refresh_seconds() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(p_->win.get());
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return 1.0 / mode.refresh_rate;
    }
    return 1.0 / 60.0;
}

bool window::screenshot(const scene_runtime& rt, const std::filesystem::path& file, std::string& error) {
    // Every picture in it, made now.
    p_->scene->rasterise_ahead(false);
    p_->scene->collect(rt);
    p_->scene->rasterise_ahead(true);
    p_->scene->draw(p_->software_target());
    p_->redraw = true;
    return save_png(p_->renderer.get(), file, error);
}

} // namespace kr
