#include "platform/render/svg_text.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kr {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// An attribute of a tag: where it starts (at the blank before its name), where it ends, and its value.
struct attribute_at {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string_view value;
};

std::optional<attribute_at> find_attribute(std::string_view tag, std::string_view name) {
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !is_blank(tag[at - 1])) {
            continue;
        }
        std::size_t i = at + name.size();
        while (i < tag.size() && is_blank(tag[i])) {
            ++i;
        }
        if (i >= tag.size() || tag[i] != '=') {
            continue;
        }
        ++i;
        while (i < tag.size() && is_blank(tag[i])) {
            ++i;
        }
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) {
            return std::nullopt;
        }
        const std::size_t close = tag.find(tag[i], i + 1);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        return attribute_at{at - 1, close + 1, tag.substr(i + 1, close - i - 1)};
    }
    return std::nullopt;
}

// A length in pixels ("400", "400px", "400.5"); nothing for relative units.
std::optional<float> pixels(std::string_view v) {
    const std::string text(v);
    char* end = nullptr;
    const float n = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || !(n > 0.0f)) {
        return std::nullopt;
    }
    const std::string_view unit(end);
    if (!unit.empty() && unit != "px") {
        return std::nullopt;
    }
    return n;
}

// x, y, width and height of a viewBox.
std::optional<std::array<double, 4>> view_box(std::string_view v) {
    const std::string text(v);
    std::array<double, 4> values{};
    const char* p = text.c_str();
    for (double& value : values) {
        while (is_blank(*p) || *p == ',') {
            ++p;
        }
        char* end = nullptr;
        value = std::strtod(p, &end);
        if (end == p) {
            return std::nullopt;
        }
        p = end;
    }
    if (!(values[2] > 0.0) || !(values[3] > 0.0)) {
        return std::nullopt;
    }
    return values;
}

std::optional<vec2> view_box_size(std::string_view v) {
    const auto box = view_box(v);
    return box ? std::optional(vec2{static_cast<float>((*box)[2]), static_cast<float>((*box)[3])})
               : std::nullopt;
}

// The root element's tag, from "<svg" up to its closing '>'.
std::optional<std::pair<std::size_t, std::size_t>> root_tag(std::string_view svg) {
    const std::size_t open = svg.find("<svg");
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t close = svg.find('>', open);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return std::pair{open, close};
}

std::optional<float> attribute_pixels(std::string_view tag, std::string_view name) {
    const auto a = find_attribute(tag, name);
    return a ? pixels(a->value) : std::nullopt;
}

} // namespace

std::optional<vec2> svg_natural_size(std::string_view svg) {
    const auto range = root_tag(svg);
    if (!range) {
        return std::nullopt;
    }
    const std::string_view tag = svg.substr(range->first, range->second - range->first);
    const auto w = attribute_pixels(tag, "width");
    const auto h = attribute_pixels(tag, "height");
    if (w && h) {
        return vec2{*w, *h};
    }
    const auto box_attr = find_attribute(tag, "viewBox");
    const auto box = box_attr ? view_box_size(box_attr->value) : std::nullopt;
    if (box && w) {
        return vec2{*w, *w * box->y / box->x};
    }
    if (box && h) {
        return vec2{*h * box->x / box->y, *h};
    }
    return box;
}

std::optional<std::string> svg_stretched(std::string_view svg, const picture_part& part) {
    const auto range = root_tag(svg);
    if (!range || part.width <= 0 || part.height <= 0 || part.full_width <= 0 || part.full_height <= 0) {
        return std::nullopt;
    }
    std::string tag(svg.substr(range->first, range->second - range->first));
    const auto box_attr = find_attribute(tag, "viewBox");
    const auto box = box_attr ? view_box(box_attr->value) : std::nullopt;
    if (!box) {
        return std::nullopt;
    }
    for (std::string_view name : {"width", "height", "preserveAspectRatio", "viewBox"}) {
        while (const auto a = find_attribute(tag, name)) {
            tag.erase(a->begin, a->end - a->begin);
        }
    }
    // The part's share of the viewBox, in the viewBox's own units.
    const double sx = (*box)[2] / part.full_width;
    const double sy = (*box)[3] / part.full_height;
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, " viewBox=\"%.6g %.6g %.6g %.6g\"", (*box)[0] + sx * part.x,
                  (*box)[1] + sy * part.y, sx * part.width, sy * part.height);
    tag.insert(4, " width=\"" + std::to_string(part.width) + "\" height=\"" + std::to_string(part.height) +
                      "\" preserveAspectRatio=\"none\"" + numbers);
    std::string out;
    out.reserve(svg.size() + 96);
    out.append(svg.substr(0, range->first));
    out.append(tag);
    out.append(svg.substr(range->second));
    return out;
}

} // namespace kr
