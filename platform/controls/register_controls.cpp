#include "platform/controls/register_controls.h"

#include "platform/camera/register_camera.h"
#include "platform/controls/animation_player.h"
#include "platform/controls/button.h"
#include "platform/controls/graphic.h"
#include "platform/controls/label.h"
#include "platform/controls/layout.h"
#include "platform/controls/slider.h"
#include "platform/controls/sound_player.h"
#include "platform/media/register_media.h"
#include "platform/scene/camera.h"
#include "platform/scene/registry.h"

namespace kr {

void register_controls(registry& types) {
    types.add<camera>("camera", "platform/scene/camera.h")
        .field("orthographic", &camera::orthographic)
        .field("orthographic_size", &camera::orthographic_size)
        .field("field_of_view", &camera::field_of_view)
        .field("background", &camera::background);
    types.add<canvas>("canvas", "platform/scene/camera.h")
        .field("camera", &canvas::view)
        .field("reference_height", &canvas::reference_height);

    types.add<label>("label")
        .field("text", &label::text)
        .field("color", &label::tint)
        .field("font_size", &label::font_size)
        .enum_field("align", &label::align,
                    {{"top_left", text_align::top_left},
                     {"top", text_align::top},
                     {"top_right", text_align::top_right},
                     {"left", text_align::left},
                     {"center", text_align::center},
                     {"right", text_align::right},
                     {"bottom_left", text_align::bottom_left},
                     {"bottom", text_align::bottom},
                     {"bottom_right", text_align::bottom_right}})
        .field("wrap", &label::wrap)
        .field("fit", &label::fit)
        .field("bold", &label::bold)
        .field("markup", &label::markup);
    types.add<input_field>("input_field", "platform/controls/label.h")
        .field("text", &input_field::text)
        .field("placeholder", &input_field::placeholder)
        .field("color", &input_field::tint)
        .field("font_size", &input_field::font_size)
        .field("character_limit", &input_field::character_limit)
        .enum_field("kind", &input_field::kind, {{"basic", input_kind::basic}, {"rich", input_kind::rich}})
        .field("interactable", &input_field::interactable)
        .field("on_change", &input_field::on_change)
        .field("on_end_edit", &input_field::on_end_edit)
        .op("set_text", &input_field::set_text);

    types.add<button>("button")
        .field("interactable", &button::interactable)
        .field("pressed_color", &button::pressed_tint)
        .field("disabled_color", &button::disabled_tint)
        .field("on_click", &button::on_click);
    types.add<event_trigger>("event_trigger", "platform/controls/button.h")
        .field("on_down", &event_trigger::on_down)
        .field("on_up", &event_trigger::on_up);
    types.add<touch_area>("touch_area", "platform/scene/touch_area.h")
        .field("enabled", &touch_area::enabled)
        .field("size", &touch_area::size);
    types.add<slider>("slider")
        .field("value", &slider::value)
        .field("interactable", &slider::interactable)
        .field("on_value_changed", &slider::on_value_changed)
        .field("on_drag", &slider::on_drag_bindings)
        .field("on_release", &slider::on_release)
        .op("set_value", &slider::set_value);

    types.add<scroll_view>("scroll_view", "platform/controls/layout.h")
        .field("content", &scroll_view::content)
        .field("vertical_position", &scroll_view::vertical_position)
        .field("wheel_step", &scroll_view::wheel_step);
    types.add<grid_layout>("grid_layout", "platform/controls/layout.h")
        .field("cell_size", &grid_layout::cell_size)
        .field("spacing", &grid_layout::spacing)
        .field("padding", &grid_layout::padding)
        .field("columns", &grid_layout::columns)
        .field("fit_height", &grid_layout::fit_height);
    types.add<vertical_layout>("vertical_layout", "platform/controls/layout.h")
        .field("spacing", &vertical_layout::spacing)
        .field("padding", &vertical_layout::padding)
        .field("fit_height", &vertical_layout::fit_height);

    types.add<image>("image", "platform/controls/graphic.h")
        .field("sprite", &image::sprite)
        .field("color", &image::tint)
        .field("preserve_aspect", &image::preserve_aspect)
        .field("cover", &image::cover)
        .field("raycast_target", &image::raycast_target);
    types.add<sprite>("sprite", "platform/controls/graphic.h")
        .field("picture", &sprite::picture)
        .field("color", &sprite::tint)
        .field("size", &sprite::size)
        .field("enabled", &sprite::enabled);
    types.add<mesh>("mesh", "platform/controls/graphic.h")
        .field("material_color", &mesh::material_color)
        .field("size", &mesh::size);

    types.add<sound_player>("sound_player")
        .field("clip", &sound_player::clip)
        .field("volume", &sound_player::volume)
        .field("loop", &sound_player::loop)
        .field("play_on_start", &sound_player::play_on_start)
        .op("play", &sound_player::play)
        .op("stop", &sound_player::stop);
    types.add<animation_player>("animation_player")
        .field("animation", &animation_player::animation)
        .field("state", &animation_player::state)
        .field("speed", &animation_player::speed)
        .op("play_again", &animation_player::play_again);

    register_media(types);
    register_camera(types);
}

} // namespace kr
