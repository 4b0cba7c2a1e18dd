#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Every key the game keeps in the settings store. Keys are case-sensitive, and look-alikes are distinct
// keys: "volume_bgm" (integer) is not "bgm_volume" (float). The kind each key is written and read with
// is noted beside it; a missing key reads 0, 0.0 or "".
namespace kr::kunci_setelan {

// Integer: 0 while ads are shown, 1 during an ad-free window that ends at limit_time.
inline constexpr std::string_view ads = "ads";
// Text: the end of the ad-free window, a UTC instant in the date-time text of platform/device.
inline constexpr std::string_view limit_time = "limit_time";
// Integer: 1 once an interstitial has been shown through the reward interstitial.
inline constexpr std::string_view reward = "reward";
// Integer: 1 once the first-run panel has been shown.
inline constexpr std::string_view informasi_awal = "informasi_awal";
// Integer: 1 once a game's "Cara bermain" panel has opened by itself; each game's scene names its own.
inline constexpr std::string_view cara_bermain_kuis = "cara_bermain_kuis";
inline constexpr std::string_view cara_bermain_tukar_uang = "cara_bermain_tukar_uang";
inline constexpr std::string_view cara_bermain_belanja = "cara_bermain_belanja";
// Integer: the last material page shown by a pager that remembers its place.
inline constexpr std::string_view pos_materi = "pos_materi";
// Integer: how many names the name history holds (keys nama0 to nama(jml_nama - 1)).
inline constexpr std::string_view jml_nama = "jml_nama";
// Text: the name the child last saved a score under; their answers are kept under it.
inline constexpr std::string_view nama_pemain = "nama_pemain";
// Float: music volume, 0.0 silent to 1.0 full.
inline constexpr std::string_view bgm_volume = "bgm_volume";
// Float: sound-effect volume.
inline constexpr std::string_view sfx_volume = "sfx_volume";
// Integer: 1 once the background-music object has started.
inline constexpr std::string_view volume_bgm = "volume_bgm";
// Integer: 1 while new questions, bills and pages are read aloud by themselves ("Bacakan otomatis").
inline constexpr std::string_view bacakan_otomatis = "bacakan_otomatis";
// The loading screen's presets, written in this order: sound (integer), then four floats.
inline constexpr std::string_view sound = "sound";
inline constexpr std::string_view voicevolume = "voicevolume";
inline constexpr std::string_view musicvolume = "musicvolume";
inline constexpr std::string_view volume = "volume";
inline constexpr std::string_view volumeefek = "volumeefek";

// Text: the name history entry at an index: "nama" and the index in decimal digits (9 -> nama9, 10 ->
// nama10).
inline std::string nama(std::int32_t indeks) {
    return "nama" + std::to_string(indeks);
}

} // namespace kr::kunci_setelan
