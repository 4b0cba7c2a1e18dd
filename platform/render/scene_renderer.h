#pragma once

#include "platform/controls/label.h"
#include "platform/render/draw_list.h"
#include "platform/render/font_set.h"
#include "platform/render/image_cache.h"
#include "platform/render/lru_cache.h"
#include "platform/render/sdl_handles.h"
#include "platform/render/text_cache.h"

#include <filesystem>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kr {

class scene_runtime;
class object;
class image;
class slider;
class sprite;
class mesh;
class camera;
class canvas;
class live_picture;

// Draws a scene's visible controls with an SDL renderer: the scene's roots, then the objects kept across
// scenes, depth first, each object's components before its children, only objects active in the hierarchy.
class scene_renderer {
  public:
    // `fonts_found` is what find_fonts gave; when it is empty, one log line says so and texts are not
    // drawn.
    scene_renderer(SDL_Renderer* renderer, const std::filesystem::path& images_dir, font_chain fonts_found);

    // What the scene shows now. Pictures and texts are made here, as they are needed.
    const draw_list& collect(const scene_runtime& rt);
    // Draws the list collected last; `software_target` is what the renderer draws on when it draws in
    // software (null otherwise).
    void draw(SDL_Surface* software_target) const { run_draw_list(renderer_, list_, software_target); }
    // Whether pictures are rasterised ahead on other threads, leaving them out of the frames collected
    // until they are made (off: made in the frame that first shows them).
    void rasterise_ahead(bool on) { images_.rasterise_ahead(on); }
    // Pictures the list collected last leaves out because they are not made yet.
    std::size_t pictures_waiting() const { return images_.waiting(); }
    // Forgets every texture (after the renderer lost them).
    void forget_textures();

    std::size_t texture_bytes() const { return images_.bytes() + texts_.bytes(); }

  private:
    // What the renderer draws for a component.
    enum class drawn_kind : std::uint8_t {
        none,
        sprite,
        mesh,
        label,
        image,
        input,
        slider,
        video,
        scroll,
        canvas
    };
    drawn_kind kind_of(const component& c);
    // `outer` is the outermost canvas above the object, if any.
    void visit(const object& obj, const canvas* outer);
    // An image, a field, a slider or a video, drawn inside `area`.
    void draw_in_rect(const object& obj, const component& c, drawn_kind kind, const pixel_rect& area);
    void draw_image(const object& obj, const image& img, const pixel_rect& area);
    void draw_label(const object& obj, const label& l, const pixel_rect& area);
    // Whether the label's text cannot reach the visible area, known without laying it out.
    bool label_out_of_view(const label& l, const pixel_rect& area, int pixel_size) const;
    void draw_input(const object& obj, const input_field& field, const pixel_rect& area);
    // The width of a field's one line of text (cached: a field at rest is measured once, not every frame).
    float field_text_width(std::string_view shown, markup_mode mode, int pixel_size);
    void draw_slider(const slider& s, const pixel_rect& area);
    void draw_video(const live_picture& v, const pixel_rect& area);
    void draw_world_picture(const object& obj, const std::string& picture, color tint, vec2 size,
                            const void* drawer);
    // A picture stretched over `box` (rasterised only as far as it is on screen), or its outline when the
    // file is missing.
    void add_picture(const std::string& name, const pixel_rect& box, color tint, flip mirror,
                     const void* drawer);
    void draw_mesh(const object& obj, const mesh& m);
    // Lays a text out (cached) and adds its pieces, aligned inside `box`.
    void add_text(std::string_view whole, markup_mode mode, color tint, int pixel_size, font_weight weight,
                  const pixel_rect& box, text_align align, wrap_mode wrap, bool fit);
    void push_clip(const pixel_rect& r);
    // What can be drawn on now: the innermost clip, or the screen; nothing wholly outside it is drawn
    // (or its picture or text made).
    pixel_rect visible_area() const;
    bool out_of_view(const pixel_rect& r) const;
    void pop_clip();
    // Screen pixels per local unit of an on-screen object.
    float pixels_per_unit(const object& obj, const pixel_rect& area) const;
    std::optional<pixel_rect> world_area(const object& obj, vec2 size) const;

    SDL_Renderer* renderer_;
    font_set fonts_;
    image_cache images_;
    text_cache texts_;
    lru_cache<text_block> layouts_;
    lru_cache<float> field_widths_;
    // One streaming texture per video player on screen, updated when its picture changes.
    struct video_texture {
        texture_ptr texture;
        int width = 0;
        int height = 0;
        std::uint64_t serial = 0;
        std::uint64_t id = 0;
        std::uint64_t frame = 0;
    };
    std::unordered_map<const void*, video_texture> videos_;
    std::unordered_map<const component_type*, drawn_kind> kinds_;
    draw_list list_;
    std::vector<pixel_rect> clips_;
    const scene_runtime* rt_ = nullptr;
    const camera* world_camera_ = nullptr;
    std::uint64_t frame_ = 0;
};

} // namespace kr
