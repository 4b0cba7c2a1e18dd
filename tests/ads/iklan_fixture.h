#pragma once

#include "ads/myads.h"
#include "ads/register.h"
#include "platform/ads/ad_sdk.h"

#include "tests/shell/komponen_fixture.h"

#include <string>
#include <string_view>

namespace kr::testing {

// The component fixture with the advertising components registered and the SDK stand-in delivering its
// events in the frame step. The UTC clock starts at a whole second.
class iklan_fixture : public komponen_fixture {
  protected:
    static constexpr double awal_utc = 1'800'000'000.0;

    iklan_fixture() {
        register_ads(types);
        rt.services().ads = &sdk;
        rt.add_poller([this] { rt.services().ads->deliver(); });
        rt.set_utc_at_start(awal_utc);
    }

    // Every load from now on fails: the SDK of a run with --ads-fail-loads.
    void pakai_sdk_gagal() { rt.services().ads = &sdk_gagal; }
    ad_sdk& aktif() { return *rt.services().ads; }

    myads& manajer() { return comp<myads>("myads"); }
    // How many loads of that kind the SDK has seen.
    int muatan(ad_kind kind) {
        int n = 0;
        for (const auto& l : aktif().loads()) {
            n += l.kind == kind ? 1 : 0;
        }
        return n;
    }
    bool tampak(std::string_view path) const {
        const object* o = rt.find_path(path);
        return o != nullptr && o->active_in_hierarchy();
    }
    void tunggu_muat() { wait_seconds(ad_sdk::load_seconds); }

    ad_sdk sdk{rt, load_outcome::succeed};
    ad_sdk sdk_gagal{rt, load_outcome::fail};
};

// A scene with the three outcome panels of a rewarded video and their reward_manager, `lain` on the canvas
// after them, and the kept object "myads" with the ad manager (fields `myads_fields`) and the countdown.
inline std::string scene_iklan(std::string_view myads_fields = R"("testAds": true)",
                               std::string_view lain = "") {
    const std::string panel =
        R"("active": false, "rect": {"size": [200, 100]}, "components": [{"type": "image"}])";
    return canvas_scene(R"({"name": "hadiah", )" + panel + R"(}, {"name": "gagal", )" + panel +
                            R"(}, {"name": "tidak_ada", )" + panel + "}" + (lain.empty() ? "" : ", ") +
                            std::string(lain),
                        R"({"name": "reward_manager", "components": [{"type": "reward_manager",
                             "reward_obj": "Canvas/hadiah", "gagal_obj": "Canvas/gagal",
                             "video_gagal_obj": "Canvas/tidak_ada"}]},
                           {"name": "myads", "persistent": true,
                            "components": [{"type": "myads", "AndroAppId": "app-produksi",
                                            "AndroBannerId": "banner-produksi", "AndroIntersId": "inters-produksi",
                                            "AndroVideoId": "video-produksi", )" +
                            std::string(myads_fields) + R"(}, {"type": "timer_ads_remover"}]})");
}

} // namespace kr::testing
