#include "platform/render/scene_renderer.h"

#include "platform/controls/button.h"
#include "platform/controls/graphic.h"
#include "platform/controls/layout.h"
#include "platform/controls/slider.h"
#include "platform/device/log.h"
#include "platform/media/live_picture.h"
#include "platform/scene/camera.h"
#include "platform/scene/scene_runtime.h"

#include <algorithm>
#include <cmath>

namespace kr {

namespace {

constexpr std::size_t layout_entries = 512;
constexpr std::size_t field_width_entries = 64;
// No screen shows more text than this in one label, and no letter larger; scene data that asks for more
// (a pasted name of a megabyte, a font size typed with extra zeros) is cut here, not laid out for seconds.
constexpr std::size_t longest_text = 8192;
constexpr int largest_font = 512;
// The outline shared by the game's pictures, for what the renderer draws itself.
constexpr color outline_color{0.23f, 0.18f, 0.25f, 1.0f};
constexpr color placeholder_grey{0.55f, 0.55f, 0.55f, 1.0f};

color operator*(color a, color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The text up to `longest_text` bytes, cut between two code points.
std::string_view shown_part(std::string_view text) {
    if (text.size() <= longest_text) {
        return text;
    }
    std::size_t end = longest_text;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

int font_pixels(std::int32_t font_size, float pixels_per_unit) {
    return static_cast<int>(std::lround(
        std::min(static_cast<float>(font_size) * pixels_per_unit, static_cast<float>(largest_font))));
}

pixel_rect to_pixels(const rect_area& r) {
    return {r.x, r.y, r.width, r.height};
}

pixel_rect snapped(const pixel_rect& r) {
    const float x0 = std::round(r.x);
    const float y0 = std::round(r.y);
    return {x0, y0, std::round(r.x + r.width) - x0, std::round(r.y + r.height) - y0};
}

std::optional<pixel_rect> intersect(const pixel_rect& a, const pixel_rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) {
        return pixel_rect{x0, y0, 0.0f, 0.0f};
    }
    return pixel_rect{x0, y0, x1 - x0, y1 - y0};
}

// Whether two rectangles share no pixel; touching edges share none.
bool apart(const pixel_rect& a, const pixel_rect& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

flip mirror_of(vec3 scale) {
    if (scale.x < 0.0f && scale.y < 0.0f) {
        return flip::both;
    }
    if (scale.x < 0.0f) {
        return flip::horizontal;
    }
    return scale.y < 0.0f ? flip::vertical : flip::none;
}

horizontal_align horizontal_of(text_align a) {
    switch (a) {
    case text_align::top_left:
    case text_align::left:
    case text_align::bottom_left:
        return horizontal_align::left;
    case text_align::top_right:
    case text_align::right:
    case text_align::bottom_right:
        return horizontal_align::right;
    default:
        return horizontal_align::center;
    }
}

vertical_align vertical_of(text_align a) {
    switch (a) {
    case text_align::top_left:
    case text_align::top:
    case text_align::top_right:
        return vertical_align::top;
    case text_align::bottom_left:
    case text_align::bottom:
    case text_align::bottom_right:
        return vertical_align::bottom;
    default:
        return vertical_align::middle;
    }
}

} // namespace

scene_renderer::scene_renderer(SDL_Renderer* renderer, const std::filesystem::path& images_dir,
                               font_chain fonts_found)
    : renderer_(renderer), fonts_(std::move(fonts_found)), images_(renderer, images_dir),
      texts_(renderer, fonts_), layouts_(layout_entries), field_widths_(field_width_entries) {
    if (!fonts_.usable()) {
        log_line("render", "no font found (Andika, DejaVu Sans or Noto Sans); texts are not drawn");
    }
}

void scene_renderer::forget_textures() {
    images_.clear();
    texts_.clear();
    videos_.clear();
}

const draw_list& scene_renderer::collect(const scene_runtime& rt) {
    ++frame_;
    images_.start_frame(frame_);
    rt_ = &rt;
    images_.fit_screen(rt.screen_width(), rt.screen_height(), frame_);
    world_camera_ = rt.main_camera();
    list_.commands.clear();
    list_.background = world_camera_ != nullptr ? world_camera_->background : color{0.0f, 0.0f, 0.0f, 1.0f};
    clips_.clear();
    for (const auto* roots : {&rt.roots(), &rt.persistent_roots()}) {
        for (const auto& r : *roots) {
            if (r->active_in_hierarchy()) {
                visit(*r, nullptr);
            }
        }
    }
    std::erase_if(videos_, [this](const auto& v) { return v.second.frame != frame_; });
    if (!videos_.empty()) {
        // A playing video needs memory for its pictures: while one is on screen, the pictures and texts of
        // other screens are not kept, only what this frame draws (a screen shown again has them made anew).
        images_.keep_only(frame_);
        texts_.keep_only(frame_);
    }
    rt_ = nullptr;
    return list_;
}

scene_renderer::drawn_kind scene_renderer::kind_of(const component& c) {
    auto find = [&c] {
        if (dynamic_cast<const sprite*>(&c) != nullptr) {
            return drawn_kind::sprite;
        }
        if (dynamic_cast<const mesh*>(&c) != nullptr) {
            return drawn_kind::mesh;
        }
        if (dynamic_cast<const label*>(&c) != nullptr) {
            return drawn_kind::label;
        }
        if (dynamic_cast<const image*>(&c) != nullptr) {
            return drawn_kind::image;
        }
        if (dynamic_cast<const input_field*>(&c) != nullptr) {
            return drawn_kind::input;
        }
        if (dynamic_cast<const slider*>(&c) != nullptr) {
            return drawn_kind::slider;
        }
        if (dynamic_cast<const live_picture*>(&c) != nullptr) {
            return drawn_kind::video;
        }
        if (dynamic_cast<const scroll_view*>(&c) != nullptr) {
            return drawn_kind::scroll;
        }
        if (dynamic_cast<const canvas*>(&c) != nullptr) {
            return drawn_kind::canvas;
        }
        return drawn_kind::none;
    };
    // Every component of a registered type is of one class: asked once per type, not per component.
    if (c.type() == nullptr) {
        return find();
    }
    auto [at, added] = kinds_.try_emplace(c.type(), drawn_kind::none);
    if (added) {
        at->second = find();
    }
    return at->second;
}

void scene_renderer::visit(const object& obj, const canvas* outer) {
    if (outer == nullptr) {
        for (const auto& c : obj.components()) {
            if (kind_of(*c) == drawn_kind::canvas) {
                outer = static_cast<const canvas*>(c.get());
                break;
            }
        }
    }
    std::optional<pixel_rect> on_screen;
    if (obj.has_rect()) {
        if (const std::optional<rect_area> r =
                rt_->screen_rect(obj, outer != nullptr ? outer->view : world_camera_)) {
            on_screen = to_pixels(*r);
        }
    }
    // A scroll view shows its children only inside its own rectangle.
    std::optional<pixel_rect> clip;
    for (const auto& c : obj.components()) {
        const component& comp = *c;
        const drawn_kind kind = kind_of(comp);
        if (kind == drawn_kind::sprite) {
            const auto& s = static_cast<const sprite&>(comp);
            if (s.enabled) {
                draw_world_picture(obj, s.picture, s.tint, s.size, &s);
            }
            continue;
        }
        if (kind == drawn_kind::mesh) {
            draw_mesh(obj, static_cast<const mesh&>(comp));
            continue;
        }
        if (!on_screen || kind == drawn_kind::none) {
            continue;
        }
        switch (kind) {
        case drawn_kind::label:
            // A label's text may reach out of its rectangle; draw_label looks further.
            draw_label(obj, static_cast<const label&>(comp), *on_screen);
            break;
        case drawn_kind::scroll:
            clip = on_screen;
            break;
        default:
            // Images, fields, sliders and videos draw inside their rectangle: one wholly out of view
            // (scrolled out of a list, say) costs nothing, not even its picture.
            if (!out_of_view(*on_screen)) {
                draw_in_rect(obj, comp, kind, *on_screen);
            }
            break;
        }
    }
    if (clip) {
        push_clip(*clip);
    }
    for (std::size_t i = 0; i < obj.child_count(); ++i) {
        const object& child = *obj.child(i);
        if (child.active_self()) {
            visit(child, outer);
        }
    }
    if (clip) {
        pop_clip();
    }
}

void scene_renderer::draw_in_rect(const object& obj, const component& c, drawn_kind kind,
                                  const pixel_rect& area) {
    switch (kind) {
    case drawn_kind::image:
        draw_image(obj, static_cast<const image&>(c), area);
        break;
    case drawn_kind::input:
        draw_input(obj, static_cast<const input_field&>(c), area);
        break;
    case drawn_kind::slider:
        draw_slider(static_cast<const slider&>(c), area);
        break;
    case drawn_kind::video:
        draw_video(static_cast<const live_picture&>(c), area);
        break;
    default:
        break;
    }
}

float scene_renderer::pixels_per_unit(const object& obj, const pixel_rect& area) const {
    const rect_area local = obj.local_rect();
    if (local.height != 0.0f) {
        return area.height / std::fabs(local.height);
    }
    return local.width != 0.0f ? area.width / std::fabs(local.width) : 0.0f;
}

void scene_renderer::push_clip(const pixel_rect& r) {
    const pixel_rect clipped = clips_.empty() ? r : *intersect(clips_.back(), r);
    clips_.push_back(clipped);
    list_.commands.push_back({draw_op::clip, clipped});
}

pixel_rect scene_renderer::visible_area() const {
    if (!clips_.empty()) {
        return clips_.back();
    }
    return {0.0f, 0.0f, static_cast<float>(rt_->screen_width()), static_cast<float>(rt_->screen_height())};
}

bool scene_renderer::out_of_view(const pixel_rect& r) const {
    return apart(r, visible_area());
}

void scene_renderer::pop_clip() {
    clips_.pop_back();
    if (clips_.empty()) {
        list_.commands.push_back({draw_op::unclip});
    } else {
        list_.commands.push_back({draw_op::clip, clips_.back()});
    }
}

void scene_renderer::draw_image(const object& obj, const image& img, const pixel_rect& area) {
    color tint = img.tint;
    if (const auto* b = obj.get<button>()) {
        if (!b->interactable) {
            tint = tint * b->disabled_tint;
        } else if (b->held()) {
            tint = tint * b->pressed_tint;
        }
    }
    if (tint.a <= 0.0f || area.width < 0.5f || area.height < 0.5f) {
        return;
    }
    if (img.sprite.empty()) {
        list_.commands.push_back({draw_op::fill, area, tint});
        return;
    }
    pixel_rect box = area;
    bool cropped = false;
    if (img.preserve_aspect || img.cover) {
        if (const std::optional<vec2> natural = images_.natural_size(img.sprite)) {
            const float across = area.width / natural->x;
            const float down = area.height / natural->y;
            const float scale = img.cover ? std::max(across, down) : std::min(across, down);
            box.width = natural->x * scale;
            box.height = natural->y * scale;
            box.x = area.x + (area.width - box.width) * 0.5f;
            box.y = area.y + (area.height - box.height) * 0.5f;
            // Only a picture of another shape than its rectangle overflows and needs cutting.
            cropped = img.cover && (box.width > area.width + 0.5f || box.height > area.height + 0.5f);
        }
    }
    if (cropped) {
        push_clip(snapped(area));
    }
    add_picture(img.sprite, snapped(box), tint, mirror_of(obj.world_scale()), &img);
    if (cropped) {
        pop_clip();
    }
}

void scene_renderer::add_picture(const std::string& name, const pixel_rect& box, color tint, flip mirror,
                                 const void* drawer) {
    const int x0 = static_cast<int>(box.x);
    const int y0 = static_cast<int>(box.y);
    const int w = static_cast<int>(box.width);
    const int h = static_cast<int>(box.height);
    const int vx0 = std::max(x0, 0);
    const int vy0 = std::max(y0, 0);
    const int vx1 = std::min(x0 + w, rt_->screen_width());
    const int vy1 = std::min(y0 + h, rt_->screen_height());
    if (w <= 0 || h <= 0 || vx1 <= vx0 || vy1 <= vy0 || out_of_view(box)) {
        return;
    }
    picture_part part{w, h, 0, 0, w, h};
    // A picture mostly on screen is made whole, so that small moves keep their raster; a mirrored one too.
    const bool mostly_visible =
        static_cast<double>(vx1 - vx0) * (vy1 - vy0) >= 0.9 * static_cast<double>(w) * h;
    if (!mostly_visible && mirror == flip::none) {
        part = {w, h, vx0 - x0, vy0 - y0, vx1 - vx0, vy1 - vy0};
    }
    const raster* r = images_.get(name, part, frame_, drawer);
    if (r == nullptr) {
        list_.commands.push_back({draw_op::outline, box, outline_color});
        return;
    }
    const float sx = box.width / static_cast<float>(r->part.full_width);
    const float sy = box.height / static_cast<float>(r->part.full_height);
    draw_command c{draw_op::picture,
                   {box.x + static_cast<float>(r->part.x) * sx, box.y + static_cast<float>(r->part.y) * sy,
                    static_cast<float>(r->part.width) * sx, static_cast<float>(r->part.height) * sy},
                   tint};
    c.texture = r->texture.texture.get();
    c.texture_id = r->texture.id;
    c.opaque = r->texture.opaque;
    c.mirror = mirror;
    list_.commands.push_back(c);
}

std::optional<pixel_rect> scene_renderer::world_area(const object& obj, vec2 size) const {
    const vec3 scale = obj.world_scale();
    const float h = static_cast<float>(rt_->screen_height());
    const float visible = world_camera_ != nullptr ? world_camera_->visible_height() : h;
    if (visible <= 0.0f) {
        return std::nullopt;
    }
    const float ppu = h / visible;
    const vec2 centre = rt_->world_to_screen(world_camera_, obj.world_position());
    const float w = std::fabs(size.x * scale.x) * ppu;
    const float hh = std::fabs(size.y * scale.y) * ppu;
    return pixel_rect{centre.x - w * 0.5f, centre.y - hh * 0.5f, w, hh};
}

void scene_renderer::draw_world_picture(const object& obj, const std::string& picture, color tint, vec2 size,
                                        const void* drawer) {
    const std::optional<pixel_rect> area = world_area(obj, size);
    if (!area || tint.a <= 0.0f || area->width < 0.5f || area->height < 0.5f) {
        return;
    }
    add_picture(picture, snapped(*area), tint, mirror_of(obj.world_scale()), drawer);
}

void scene_renderer::draw_mesh(const object& obj, const mesh& m) {
    const std::optional<pixel_rect> area = world_area(obj, m.size);
    if (!area || m.material_color.a <= 0.0f || out_of_view(*area)) {
        return;
    }
    draw_command c{draw_op::rounded, *area, m.material_color};
    c.radius = std::min(area->width, area->height) * 0.2f;
    list_.commands.push_back(c);
}

void scene_renderer::add_text(std::string_view whole, markup_mode mode, color tint, int pixel_size,
                              font_weight weight, const pixel_rect& box, text_align align, wrap_mode wrap,
                              bool fit) {
    const std::string_view text = shown_part(whole);
    if (text.empty() || pixel_size < 1 || !fonts_.usable()) {
        return;
    }
    const text_metrics& metrics = weight == font_weight::bold ? fonts_.bold() : fonts_;
    const int box_w = static_cast<int>(std::lround(box.width));
    const int box_h = static_cast<int>(std::lround(box.height));
    std::string key;
    key.reserve(text.size() + 32);
    key.append(std::to_string(pixel_size)).push_back(mode == markup_mode::rich ? 'r' : 'p');
    key.push_back(weight == font_weight::bold ? 'b' : 'n');
    key.push_back(wrap == wrap_mode::wrap ? 'w' : 'o');
    key.push_back(fit ? 'f' : 'x');
    key.append(std::to_string(box_w)).push_back('x');
    key.append(std::to_string(box_h)).push_back('|');
    key.append(text);
    const text_block* block = layouts_.find(key, frame_);
    if (block == nullptr) {
        // Colours are left to drawing time (white stands for the label's own), so a new colour or a fade
        // lays nothing out again.
        const auto paragraphs = parse_markup(text, color{}, mode);
        text_block made = fit ? fit_text(paragraphs, metrics, pixel_size, box.width, box.height, wrap)
                              : layout_text(paragraphs, metrics, pixel_size, box.width, wrap);
        block = &layouts_.insert(key, std::move(made), 1, frame_);
    }
    const float top = box.y + align_offset(vertical_of(align), box.height, block->height);
    // A piece's picture may be a little larger than its measure (a letter's tail below the line, a slant):
    // it is made only when it could meet the view with this much room around it, and drawn only when
    // the picture made does meet it.
    const float room = std::max(block->line_height, static_cast<float>(block->pixel_size));
    for (std::size_t i = 0; i < block->lines.size(); ++i) {
        const laid_line& line = block->lines[i];
        const float left = box.x + align_offset(horizontal_of(align), box.width, line.width);
        const float y = std::round(top + static_cast<float>(i) * block->line_height);
        for (const laid_piece& piece : line.pieces) {
            const color c =
                piece.marked ? color{piece.tint.r, piece.tint.g, piece.tint.b, piece.tint.a * tint.a} : tint;
            if (c.a <= 0.0f || out_of_view({left + piece.x - room, y - room, piece.width + 2.0f * room,
                                            block->line_height + 2.0f * room})) {
                continue;
            }
            const texture_entry* t = texts_.get(piece.text, block->pixel_size, weight, c, frame_);
            if (t == nullptr) {
                continue;
            }
            draw_command cmd{
                draw_op::picture,
                {std::round(left + piece.x), y, static_cast<float>(t->width), static_cast<float>(t->height)},
                {1.0f, 1.0f, 1.0f, c.a}};
            if (out_of_view(cmd.area)) {
                continue;
            }
            cmd.texture = t->texture.get();
            cmd.texture_id = t->id;
            list_.commands.push_back(cmd);
        }
    }
}

bool scene_renderer::label_out_of_view(const label& l, const pixel_rect& area, int pixel_size) const {
    const pixel_rect view = visible_area();
    if (!apart(area, view)) {
        return false;
    }
    // Only a layout tells how far a wrapped text reaches, or a long line sideways: add_text lays such a
    // text out and leaves out the pieces that stay out of view.
    if (l.wrap || area.x + area.width <= view.x || view.x + view.width <= area.x || !fonts_.usable()) {
        return false;
    }
    // Above or below the view: a text that does not wrap has one line per line feed, no line taller
    // than at the label's own size (fitting only shrinks it), placed by the label's alignment.
    const std::string_view text = shown_part(l.text);
    const text_metrics& metrics = l.bold ? fonts_.bold() : fonts_;
    const float step = metrics.line_height(pixel_size);
    const float height = static_cast<float>(1 + std::count(text.begin(), text.end(), '\n')) * step;
    const float top = area.y + align_offset(vertical_of(l.align), area.height, height);
    const float room = std::max(step, static_cast<float>(pixel_size));
    return apart({area.x, top - room, area.width, height + 2.0f * room}, view);
}

void scene_renderer::draw_label(const object& obj, const label& l, const pixel_rect& area) {
    const float ppu = pixels_per_unit(obj, area);
    const int px = font_pixels(l.font_size, ppu);
    if (label_out_of_view(l, area, px)) {
        return;
    }
    // A button's caption dims with its picture while the button is not available.
    color tint = l.tint;
    if (const button* b = obj.parent() != nullptr ? obj.parent()->get<button>() : nullptr;
        b && !b->interactable) {
        tint = tint * b->disabled_tint;
    }
    add_text(l.text, l.markup ? markup_mode::rich : markup_mode::plain, tint, px,
             l.bold ? font_weight::bold : font_weight::regular, area, l.align,
             l.wrap ? wrap_mode::wrap : wrap_mode::no_wrap, l.fit);
}

void scene_renderer::draw_input(const object& obj, const input_field& field, const pixel_rect& area) {
    const float ppu = pixels_per_unit(obj, area);
    const int px = font_pixels(field.font_size, ppu);
    if (px < 1 || !fonts_.usable()) {
        return;
    }
    const bool empty = field.text.empty();
    const float pad = std::round(static_cast<float>(px) * 0.3f);
    const pixel_rect inner{area.x + pad, area.y, std::max(0.0f, area.width - 2.0f * pad), area.height};
    const markup_mode mode =
        field.kind == input_kind::rich && !empty ? markup_mode::rich : markup_mode::plain;
    const std::string_view shown = shown_part(empty ? field.placeholder : field.text);
    const color tint =
        empty ? color{placeholder_grey.r, placeholder_grey.g, placeholder_grey.b, field.tint.a} : field.tint;
    // One line; when it is wider than the field, its end (where typing happens) stays in view.
    const float text_width = field_text_width(shown, mode, px);
    const float overflow = std::max(0.0f, text_width - inner.width);
    push_clip(inner);
    add_text(shown, mode, tint, px, font_weight::regular,
             {inner.x - overflow, inner.y, inner.width + overflow, inner.height}, text_align::left,
             wrap_mode::no_wrap, false);
    if (field.focused() && std::fmod(rt_->time(), 1.0) < 0.5) {
        const float caret_h = std::round(fonts_.line_height(px) * 0.9f);
        const float x = std::round(inner.x + (empty ? 0.0f : text_width - overflow));
        list_.commands.push_back({draw_op::fill,
                                  {x, std::round(area.y + (area.height - caret_h) * 0.5f),
                                   std::max(2.0f, std::round(static_cast<float>(px) / 14.0f)), caret_h},
                                  field.tint});
    }
    pop_clip();
}

float scene_renderer::field_text_width(std::string_view shown, markup_mode mode, int pixel_size) {
    if (shown.empty()) {
        return 0.0f;
    }
    std::string key = std::to_string(pixel_size);
    key.push_back(mode == markup_mode::rich ? 'r' : 'p');
    key.append(shown);
    if (const float* known = field_widths_.find(key, frame_)) {
        return *known;
    }
    float width = 0.0f;
    for (const text_paragraph& p : parse_markup(shown, color{}, mode)) {
        for (const text_span& s : p) {
            width += fonts_.width(s.text, pixel_size);
        }
    }
    return field_widths_.insert(key, width, 1, frame_);
}

void scene_renderer::draw_video(const live_picture& v, const pixel_rect& area) {
    const video_picture* picture = v.picture();
    if (picture == nullptr || picture->width <= 0 || picture->height <= 0 ||
        picture->rgba.size() < static_cast<std::size_t>(picture->width) * picture->height * 4) {
        return;
    }
    video_texture& t = videos_[&v];
    t.frame = frame_;
    if (!t.texture || t.width != picture->width || t.height != picture->height) {
        t.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                          picture->width, picture->height));
        t.width = picture->width;
        t.height = picture->height;
        t.serial = 0;
    }
    if (!t.texture) {
        return;
    }
    if (t.serial != v.picture_serial() || t.id == 0) {
        SDL_UpdateTexture(t.texture.get(), nullptr, picture->rgba.data(), picture->width * 4);
        t.serial = v.picture_serial();
        t.id = next_texture_id();
    }
    // The whole picture, as large as the rectangle allows, centred.
    const float scale =
        std::min(area.width / static_cast<float>(t.width), area.height / static_cast<float>(t.height));
    const float w = static_cast<float>(t.width) * scale;
    const float h = static_cast<float>(t.height) * scale;
    draw_command c{draw_op::picture,
                   snapped({area.x + (area.width - w) * 0.5f, area.y + (area.height - h) * 0.5f, w, h}),
                   color{}};
    c.texture = t.texture.get();
    c.texture_id = t.id;
    c.opaque = true;
    list_.commands.push_back(c);
}

void scene_renderer::draw_slider(const slider& s, const pixel_rect& area) {
    const float alpha = s.interactable ? 1.0f : 0.5f;
    const float value = std::clamp(s.value, 0.0f, 1.0f);
    const float track_h = std::max(4.0f, area.height * 0.3f);
    const float knob = std::min(area.height, std::max(track_h * 2.0f, area.height * 0.9f));
    const float left = area.x + knob * 0.5f;
    const float span = std::max(0.0f, area.width - knob);
    const float y = area.y + (area.height - track_h) * 0.5f;
    auto rounded = [this](pixel_rect r, color c, float radius) {
        draw_command cmd{draw_op::rounded, r, c};
        cmd.radius = radius;
        list_.commands.push_back(cmd);
    };
    rounded({area.x, y, area.width, track_h}, {0.85f, 0.82f, 0.77f, alpha}, track_h * 0.5f);
    rounded({area.x, y, knob * 0.5f + span * value, track_h}, {0.30f, 0.69f, 0.31f, alpha}, track_h * 0.5f);
    const float cx = left + span * value;
    const float cy = area.y + area.height * 0.5f;
    rounded({cx - knob * 0.5f, cy - knob * 0.5f, knob, knob},
            {outline_color.r, outline_color.g, outline_color.b, alpha}, knob * 0.5f);
    const float inner = knob * 0.78f;
    rounded({cx - inner * 0.5f, cy - inner * 0.5f, inner, inner}, {1.0f, 1.0f, 1.0f, alpha}, inner * 0.5f);
}

} // namespace kr
