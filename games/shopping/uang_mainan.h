#pragma once

#include "platform/camera/banknote_camera.h"
#include "platform/device/resources.h"
#include "platform/progress/drawing.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace kr {

// The banknotes the shopping game takes, as play money a class prints, cuts out and shows the camera.
inline constexpr std::array<std::int32_t, 7> uang_mainan{1000, 2000, 5000, 10000, 20000, 50000, 100000};

// The face of one play banknote in the box (x, y) of width `lebar` and half as tall: the game's picture of
// it with the amount large in its blank field, dark on light so that it prints in black and white too.
void gambar_uang_mainan(drawing& d, const resources& aset, std::int32_t nilai, double x, double y,
                        double lebar);

// Writes the A4 sheets of play money (four of each banknote, 9 x 4.5 cm, with lines to cut along);
// false (logged) when the file cannot be written.
bool cetak_uang(const resources& aset, const std::filesystem::path& berkas);

// The pictures the camera knows the banknotes by: each face as printed, 480 pixels wide.
std::vector<camera_reference> referensi_uang_mainan(const resources& aset);

} // namespace kr
