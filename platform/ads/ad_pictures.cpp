#include "platform/ads/ad_pictures.h"

#include "platform/controls/button.h"
#include "platform/controls/graphic.h"
#include "platform/controls/label.h"
#include "platform/scene/camera.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace kr {

namespace {

constexpr color backdrop_dark{0.06f, 0.09f, 0.13f, 0.94f};
constexpr color video_black{0.02f, 0.02f, 0.05f, 1.0f};
constexpr color card_white{1.0f, 0.97f, 0.88f, 1.0f};
constexpr color banner_slate{0.15f, 0.2f, 0.22f, 1.0f};
constexpr color mark_red{0.78f, 0.16f, 0.16f, 1.0f};
constexpr color mark_yellow{1.0f, 0.82f, 0.25f, 1.0f};
constexpr color ink_dark{0.22f, 0.28f, 0.31f, 1.0f};
constexpr color white{1.0f, 1.0f, 1.0f, 1.0f};
constexpr color link_blue{0.12f, 0.53f, 0.9f, 1.0f};
constexpr color close_red{0.9f, 0.22f, 0.21f, 1.0f};
constexpr color bar_grey{0.22f, 0.28f, 0.31f, 1.0f};

constexpr float progress_width = 720.0f;
// The close button is always the largest control of a full-screen ad, in its top right corner.
constexpr vec2 close_size{260.0f, 104.0f};
constexpr vec2 visit_size{300.0f, 72.0f};
constexpr float progress_height = 28.0f;

const char* const test_mark = "Iklan contoh";

// A control made through the registry when its type is registered there, so that the test driver sees it
// by its name.
template <class T> T& add(object& o) {
    const registry& types = o.runtime().types();
    const component_type* t = types.find(typeid(T));
    std::unique_ptr<component> c = t != nullptr ? types.create(*t) : std::make_unique<T>();
    return static_cast<T&>(*o.add_component(std::move(c)));
}

rect_transform placed(vec2 anchor, vec2 position, vec2 size) {
    rect_transform r;
    r.anchor_min = anchor;
    r.anchor_max = anchor;
    r.pivot = anchor;
    r.anchored_position = position;
    r.size_delta = size;
    return r;
}

rect_transform spanning(vec2 from, vec2 to, vec2 size_delta) {
    rect_transform r;
    r.anchor_min = from;
    r.anchor_max = to;
    r.pivot = {0.5f, 0.5f};
    r.size_delta = size_delta;
    return r;
}

rect_transform everywhere() {
    return spanning({0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
}

object& add_object(object& parent, std::string name, const rect_transform& r) {
    auto made = std::make_unique<object>(parent.runtime(), std::move(name));
    made->set_rect(r);
    return *parent.add_child(std::move(made));
}

// A picture's top object starts hidden, so that its controls get their hooks when it is shown whole.
object& add_hidden(object& parent, std::string name, const rect_transform& r) {
    auto made = std::make_unique<object>(parent.runtime(), std::move(name));
    made->set_active(false);
    made->set_rect(r);
    return *parent.add_child(std::move(made));
}

image& add_fill(object& o, color tint, bool takes_presses) {
    image& img = add<image>(o);
    img.tint = tint;
    img.raycast_target = takes_presses;
    return img;
}

label& add_text(object& parent, std::string name, const rect_transform& r, std::string text, int font_size,
                color tint, bool bold) {
    object& o = add_object(parent, std::move(name), r);
    label& l = add<label>(o);
    l.text = std::move(text);
    l.font_size = font_size;
    l.tint = tint;
    l.bold = bold;
    l.wrap = false;
    l.fit = true;
    return l;
}

void add_button(object& parent, std::string name, const rect_transform& r, color tint, std::string caption,
                int font_size, const press_binder& bind, picture_action action) {
    object& o = add_object(parent, std::move(name), r);
    add_fill(o, tint, false);
    button& b = add<button>(o);
    b.on_click = {bind(b, action)};
    add_text(o, "label", spanning({0.0f, 0.0f}, {1.0f, 1.0f}, {-20.0f, -12.0f}), std::move(caption),
             font_size, white, true);
}

rect_transform banner_place(ad_size size, ad_position position) {
    vec2 anchor{0.5f, 0.5f};
    switch (position) {
    case ad_position::top:
        anchor = {0.5f, 1.0f};
        break;
    case ad_position::bottom:
        anchor = {0.5f, 0.0f};
        break;
    case ad_position::center:
        break;
    case ad_position::top_left:
        anchor = {0.0f, 1.0f};
        break;
    case ad_position::top_right:
        anchor = {1.0f, 1.0f};
        break;
    case ad_position::bottom_left:
        anchor = {0.0f, 0.0f};
        break;
    case ad_position::bottom_right:
        anchor = {1.0f, 0.0f};
        break;
    }
    const float height = size.height == ad_size::auto_height ? smart_banner_height(picture_units_high)
                                                             : static_cast<float>(size.height);
    rect_transform r = placed(anchor, {0.0f, 0.0f}, {static_cast<float>(size.width), height});
    if (size.width == ad_size::full_width) {
        r.anchor_min.x = 0.0f;
        r.anchor_max.x = 1.0f;
        r.size_delta.x = 0.0f;
    }
    return r;
}

// The grown-up question over a full-screen ad, hidden: a dim backdrop that takes every press, a card with
// the question, the answer typed so far, ten number buttons and a way back.
grown_up_gate make_gate(object& screen, const press_binder& bind) {
    grown_up_gate gate;
    object& root = add_hidden(screen, "gerbang", everywhere());
    gate.root = handle_of(root);
    add_fill(root, backdrop_dark, true);
    object& card = add_object(root, "kartu", placed({0.5f, 0.5f}, {0.0f, 0.0f}, {680.0f, 640.0f}));
    add_fill(card, card_white, false);
    const vec2 top{0.5f, 1.0f};
    add_text(card, "judul", placed(top, {0.0f, -30.0f}, {600.0f, 50.0f}), "Khusus orang tua", 36, ink_dark,
             true);
    gate.question = handle_of(
        add_text(card, "soal", placed(top, {0.0f, -90.0f}, {600.0f, 70.0f}), "", 52, ink_dark, true));
    object& box = add_object(card, "ketikan", placed(top, {0.0f, -175.0f}, {220.0f, 76.0f}));
    add_fill(box, white, false);
    gate.typed = handle_of(add_text(box, "label", everywhere(), "", 52, ink_dark, true));
    for (int d = 0; d <= 9; ++d) {
        const int at = d == 0 ? 9 : d - 1;
        const vec2 place{static_cast<float>(at % 5 - 2) * 112.0f,
                         -290.0f - static_cast<float>(at / 5) * 108.0f};
        add_button(card, "angka_" + std::to_string(d), placed(top, place, {96.0f, 96.0f}), mark_yellow,
                   std::to_string(d), 48, bind,
                   static_cast<picture_action>(static_cast<int>(picture_action::digit_0) + d));
        card.find_child("angka_" + std::to_string(d))->find_child("label")->get<label>()->tint = ink_dark;
    }
    add_button(card, "batal", placed({0.5f, 0.0f}, {0.0f, 24.0f}, {240.0f, 80.0f}), close_red, "Batal", 40,
               bind, picture_action::cancel);
    return gate;
}

} // namespace

object& make_picture_root(scene_runtime& runtime) {
    object& root = *runtime.create_root(picture_root_name);
    root.set_rect(rect_transform{});
    add<canvas>(root).reference_height = picture_units_high;
    runtime.keep(root);
    return root;
}

float smart_banner_height(float screen_units_high) {
    if (screen_units_high <= 400.0f) {
        return 32.0f;
    }
    return screen_units_high <= 720.0f ? 50.0f : 90.0f;
}

handle<object> make_banner_picture(object& root, ad_size size, ad_position position,
                                   const press_binder& bind) {
    object& banner = add_hidden(root, "banner", banner_place(size, position));
    add_fill(banner, banner_slate, false);
    button& b = add<button>(banner);
    b.on_click = {bind(b, picture_action::click)};
    const float height = banner_place(size, position).size_delta.y;
    const int mark_size = static_cast<int>(std::min(height * 0.6f, 48.0f));
    add_text(banner, "mark", spanning({0.0f, 0.0f}, {1.0f, 1.0f}, {-16.0f, -8.0f}), test_mark, mark_size,
             mark_yellow, true);
    return handle_of(banner);
}

full_screen_picture make_full_screen_picture(object& root, full_screen_kind kind, const press_binder& bind) {
    full_screen_picture picture;
    const bool video = kind == full_screen_kind::rewarded_video;
    object& screen = add_hidden(root, video ? "rewarded_video" : "interstitial", everywhere());
    picture.root = handle_of(screen);
    add_fill(screen, video ? video_black : backdrop_dark, true);
    const vec2 centre{0.5f, 0.5f};
    if (video) {
        add_text(screen, "mark", placed(centre, {0.0f, 200.0f}, {800.0f, 100.0f}), test_mark, 80, mark_yellow,
                 true);
        add_text(screen, "kind", placed(centre, {0.0f, 110.0f}, {800.0f, 60.0f}), "Video berhadiah", 44,
                 white, false);
        object& bar =
            add_object(screen, "progress", placed(centre, {0.0f, -40.0f}, {progress_width, progress_height}));
        add_fill(bar, bar_grey, false);
        object& fill = add_object(bar, "fill", placed({0.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, progress_height}));
        add_fill(fill, mark_yellow, false);
        picture.progress_fill = handle_of(fill);
        picture.countdown = handle_of(add_text(
            screen, "countdown", placed(centre, {0.0f, -100.0f}, {800.0f, 56.0f}), "", 38, white, false));
        add_button(screen, "visit", placed(centre, {0.0f, -220.0f}, visit_size), link_blue,
                   "Kunjungi pengiklan", 26, bind, picture_action::visit);
    } else {
        object& card = add_object(screen, "card", placed(centre, {0.0f, 0.0f}, {760.0f, 440.0f}));
        add_fill(card, card_white, false);
        const vec2 top{0.5f, 1.0f};
        add_text(card, "mark", placed(top, {0.0f, -40.0f}, {680.0f, 90.0f}), test_mark, 72, mark_red, true);
        add_text(card, "kind", placed(top, {0.0f, -140.0f}, {680.0f, 56.0f}), "Iklan layar penuh", 40,
                 ink_dark, false);
        add_button(card, "visit", placed({0.5f, 0.0f}, {0.0f, 40.0f}, visit_size), link_blue,
                   "Kunjungi pengiklan", 26, bind, picture_action::visit);
    }
    add_button(screen, "tutup", placed({1.0f, 1.0f}, {-24.0f, -24.0f}, close_size), close_red, "Tutup", 48,
               bind, picture_action::close);
    picture.gate = make_gate(screen, bind);
    screen.set_active(true);
    return picture;
}

void show_progress(const full_screen_picture& picture, double fraction, int seconds_left) {
    if (object* fill = picture.progress_fill.get()) {
        fill->rect()->size_delta.x = progress_width * static_cast<float>(std::clamp(fraction, 0.0, 1.0));
    }
    if (label* countdown = picture.countdown.get()) {
        countdown->text = "Hadiah dalam " + std::to_string(std::max(seconds_left, 0)) + " detik";
    }
}

bool gate_pressed(grown_up_gate& gate, picture_action action, std::minstd_rand& draws) {
    object* root = gate.root.get();
    label* question = gate.question.get();
    label* typed = gate.typed.get();
    if (root == nullptr || question == nullptr || typed == nullptr) {
        return false;
    }
    if (action == picture_action::visit) {
        const int left = gate.left;
        const int right = gate.right;
        for (int tries = 0; tries < 16 && gate.left == left && gate.right == right; ++tries) {
            gate.left = 6 + static_cast<int>(draws() % 4);
            gate.right = 6 + static_cast<int>(draws() % 4);
        }
        gate.answer.clear();
        question->text =
            "Berapa " + std::to_string(gate.left) + " \u00D7 " + std::to_string(gate.right) + "?";
        typed->text.clear();
        root->set_active(true);
        return false;
    }
    const int digit = static_cast<int>(action) - static_cast<int>(picture_action::digit_0);
    if (action == picture_action::cancel || !root->active_self() || digit < 0 || digit > 9) {
        gate.answer.clear();
        root->set_active(false);
        return false;
    }
    gate.answer += static_cast<char>('0' + digit);
    typed->text = gate.answer;
    const std::string product = std::to_string(gate.left * gate.right);
    if (gate.answer.size() < product.size()) {
        return false;
    }
    const bool right = gate.answer == product;
    gate.answer.clear();
    root->set_active(false);
    return right;
}

full_screen_picture keeping_question(const full_screen_picture& before, full_screen_picture made) {
    made.gate.left = before.gate.left;
    made.gate.right = before.gate.right;
    return made;
}

void remove_picture(handle<object>& picture) {
    object* shown = picture.get();
    picture.reset();
    if (shown == nullptr) {
        return;
    }
    shown->set_active(false);
    shown->runtime().destroy(*shown);
}

} // namespace kr
