#pragma once

#include <cmath>

namespace kr {

struct vec2 {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const vec2&, const vec2&) = default;
};

struct vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    friend bool operator==(const vec3&, const vec3&) = default;
};

inline vec3 operator+(vec3 a, vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline vec3 operator-(vec3 a, vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline vec3 operator*(vec3 a, vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline vec3 divide(vec3 a, vec3 b) {
    auto safe = [](float p, float q) { return q == 0.0f ? 0.0f : p / q; };
    return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}

// Colour with channels from 0 to 1.
struct color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    friend bool operator==(const color&, const color&) = default;
};

} // namespace kr
