// Every text of every scene stands out from what it is drawn on, by WCAG's measure: 4.5:1, or 3:1 for large
// text (24 px, or 19 px bold, at 720 lines). The background is the scene drawn without its texts; the text's
// pixels are found by drawing it once in black and once in white, so that even a text of the background's
// own colour is found and judged.
#include "app/game.h"
#include "app/options.h"
#include "core/kunci_setelan.h"
#include "platform/controls/label.h"
#include "platform/controls/text_markup.h"
#include "platform/render/offscreen.h"
#include "platform/scene/object.h"
#include "platform/settings/settings_store.h"

#include "tests/support/temp_folder.h"
#include "tests/ui/semua_adegan.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kr::testing {
namespace {

const std::filesystem::path source_dir = KR_SOURCE_DIR;

float channel(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float luminance(color c) {
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}
float contrast(color a, color b) {
    const float la = luminance(a);
    const float lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
color over(color top, color under) {
    return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
            top.b * top.a + under.b * (1 - top.a), 1};
}

struct picture {
    int width = 0;
    int height = 0;
    std::vector<Uint32> pixels;
    color at(int x, int y) const {
        const Uint32 p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
        return {static_cast<float>((p >> 16) & 0xFF) / 255.0f, static_cast<float>((p >> 8) & 0xFF) / 255.0f,
                static_cast<float>(p & 0xFF) / 255.0f, 1};
    }
    bool differs(const picture& other, int x, int y) const {
        const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x;
        return (pixels[i] & 0xFFFFFF) != (other.pixels[i] & 0xFFFFFF);
    }
};

picture draw(offscreen_renderer& renderer, scene_runtime& rt) {
    std::string error;
    EXPECT_TRUE(renderer.draw(rt, error)) << error;
    const SDL_Surface* s = renderer.picture();
    picture p{s->w, s->h, {}};
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        p.pixels.insert(p.pixels.end(), row, row + s->w);
    }
    return p;
}

struct shown_text {
    object* holder = nullptr;
    label* text = nullptr;
    std::string written;
    color written_tint;
};

std::vector<shown_text> every_text(scene_runtime& rt) {
    std::vector<shown_text> out;
    setiap_objek(rt, [&](object& o) {
        if (auto* l = o.get<label>()) {
            out.push_back({&o, l, l->text, l->tint});
        }
    });
    return out;
}

// The colours a text is drawn in, and the text without its mark-up.
std::pair<std::string, std::vector<color>> plain_and_colours(const shown_text& t) {
    std::string plain;
    std::vector<color> colours;
    const std::vector<text_paragraph> paragraphs = parse_markup(t.written, t.written_tint, markup_mode::rich);
    for (const text_paragraph& p : paragraphs) {
        if (&p != &paragraphs.front()) {
            plain += '\n';
        }
        for (const text_span& s : p) {
            // Judged as written: a text that fades in or out is judged at its full colour.
            if (s.text.find_first_not_of(' ') != std::string::npos) {
                colours.push_back({s.tint.r, s.tint.g, s.tint.b, 1.0f});
            }
            plain += s.text;
        }
    }
    return {plain, colours};
}

// A hidden page shown takes the place of the shown pages beside it of the same rectangle (the tabs of a
// final screen): those are hidden while it is judged, and returned.
std::vector<object*> pages_in_place_of(scene_runtime& rt, const std::vector<object*>& shown) {
    std::vector<object*> replaced;
    rt.layout();
    for (object* page : shown) {
        const auto r = rt.screen_rect(*page);
        for (std::size_t i = 0; r && page->parent() != nullptr && i < page->parent()->child_count(); ++i) {
            object* other = page->parent()->child(i);
            const auto o = other != page && other->active_self() ? rt.screen_rect(*other) : std::nullopt;
            if (o && std::abs(o->x - r->x) < 1 && std::abs(o->y - r->y) < 1 &&
                std::abs(o->width - r->width) < 1 && std::abs(o->height - r->height) < 1) {
                other->set_active(false);
                replaced.push_back(other);
            }
        }
    }
    return replaced;
}

TEST(kontras, every_text_of_every_scene_and_panel_stands_out_from_what_it_is_drawn_on) {
    temp_folder data;
    // The first-run panel and the games' how-to-play panels are judged as panels of their own, not left
    // over what they cover.
    {
        settings_store store(data.path());
        for (const std::string_view panel :
             {kunci_setelan::informasi_awal, kunci_setelan::cara_bermain_kuis,
              kunci_setelan::cara_bermain_tukar_uang, kunci_setelan::cara_bermain_belanja}) {
            store.write_int(panel, 1);
        }
    }
    options o;
    o.headless = true;
    o.seed = 1;
    o.data_dir = data.path().string();
    game g(o, std::filesystem::path(KR_BINARY_DIR) / "kenal-rupiah");
    scene_runtime& rt = g.runtime();
    offscreen_renderer renderer{resources(source_dir)};
    std::set<std::string> faults;
    std::size_t judged = 0;
    for (const std::string& name : semua_adegan()) {
        SCOPED_TRACE(name);
        rt.load_scene_now(name);
        // A second for what appears as a scene opens.
        for (int i = 0; i < 60; ++i) {
            rt.step_frame(1.0 / 60.0);
        }
        // Texts grouped by the panels that must be shown to see them.
        std::map<std::vector<object*>, std::vector<shown_text>> groups;
        for (const shown_text& t : every_text(rt)) {
            groups[tersembunyi_di_atas(*t.holder)].push_back(t);
        }
        for (const auto& [hidden, texts] : groups) {
            for (object* h : hidden) {
                h->set_active(true);
            }
            const std::vector<object*> replaced = pages_in_place_of(rt, hidden);
            const std::vector<shown_text> all = every_text(rt);
            for (const shown_text& t : all) {
                t.text->text.clear();
            }
            const picture behind = draw(renderer, rt);
            std::vector<picture> inked;
            for (color ink : {color{0, 0, 0, 1}, color{1, 1, 1, 1}}) {
                for (const shown_text& t : texts) {
                    t.text->text = plain_and_colours(t).first;
                    t.text->tint = ink;
                }
                inked.push_back(draw(renderer, rt));
            }
            for (const shown_text& t : all) {
                t.text->text = t.written;
                t.text->tint = t.written_tint;
            }
            for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) {
                (*it)->set_active(false);
            }
            for (object* page : replaced) {
                page->set_active(true);
            }
            for (const shown_text& t : texts) {
                const auto box = rt.screen_rect(*t.holder);
                const std::vector<color> colours = plain_and_colours(t).second;
                if (!box || colours.empty()) {
                    continue;
                }
                const bool large = t.text->font_size >= (t.text->bold ? 19 : 24);
                const float needed = large ? 3.0f : 4.5f;
                int ink = 0;
                int weak = 0;
                float worst = 21.0f;
                const int x0 = std::max(0, static_cast<int>(box->x));
                const int y0 = std::max(0, static_cast<int>(box->y));
                const int x1 = std::min(behind.width, static_cast<int>(std::ceil(box->x + box->width)));
                const int y1 = std::min(behind.height, static_cast<int>(std::ceil(box->y + box->height)));
                for (int y = y0; y < y1; ++y) {
                    for (int x = x0; x < x1; ++x) {
                        if (!inked[0].differs(behind, x, y) && !inked[1].differs(behind, x, y)) {
                            continue;
                        }
                        ++ink;
                        const color under = behind.at(x, y);
                        float least = 21.0f;
                        for (color c : colours) {
                            least = std::min(least, contrast(over(c, under), under));
                        }
                        worst = std::min(worst, least);
                        weak += least < needed ? 1 : 0;
                    }
                }
                // Antialiased edges over a picture's own outline may fall short; the body of the text may
                // not.
                if (ink > 0) {
                    ++judged;
                    if (weak * 20 > ink) {
                        std::ostringstream fault;
                        fault << name << ": " << t.holder->path() << " \""
                              << plain_and_colours(t).first.substr(0, 30) << "\" " << 100 * weak / ink
                              << "% of its pixels below " << needed << ":1 (least " << worst << ":1)";
                        faults.insert(fault.str());
                    }
                }
            }
        }
    }
    EXPECT_GT(judged, 200u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " texts:\n"
                                << [&] {
                                       std::string all;
                                       for (const std::string& f : faults) {
                                           all += f + "\n";
                                       }
                                       return all;
                                   }();
}

} // namespace
} // namespace kr::testing
