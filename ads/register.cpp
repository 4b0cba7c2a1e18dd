#include "ads/register.h"

#include "ads/banner_destroy.h"
#include "ads/banner_req.h"
#include "ads/banner_show.h"
#include "ads/gembok.h"
#include "ads/gembok1.h"
#include "ads/inters_destroy.h"
#include "ads/inters_req.h"
#include "ads/inters_show.h"
#include "ads/inters_showreward.h"
#include "ads/myads.h"
#include "ads/reward_manager.h"
#include "ads/timer_ads_remover.h"
#include "ads/timer_iklan.h"
#include "ads/video_req.h"
#include "ads/video_show.h"
#include "platform/scene/registry.h"

namespace kr {

void register_ads(registry& types) {
    types.add<myads>("myads")
        .field("AndroAppId", &myads::AndroAppId)
        .field("AndroBannerId", &myads::AndroBannerId)
        .field("AndroIntersId", &myads::AndroIntersId)
        .field("AndroVideoId", &myads::AndroVideoId)
        .field("posisibaner", &myads::posisibaner)
        .field("sizebaner", &myads::sizebaner)
        .field("testAds", &myads::testAds)
        .field("rewarded", &myads::rewarded)
        .field("ada_video", &myads::ada_video)
        .op("reqbanner", &myads::reqbanner)
        .op("showbanner", &myads::showbanner)
        .op("destroybanner", &myads::destroybanner)
        .op("reqinterstitial", &myads::reqinterstitial)
        .op("showinterstitial", &myads::showinterstitial)
        .op("showinterstitialreward", &myads::showinterstitialreward)
        .op("destroyinterstitial", &myads::destroyinterstitial)
        .op("reqvideoreward", &myads::reqvideoreward)
        .op("showvideoreward", &myads::showvideoreward)
        .op("set_banner_pos_size", &myads::set_banner_pos_size);

    types.add<reward_manager>("reward_manager")
        .field("reward_obj", &reward_manager::reward_obj)
        .field("gagal_obj", &reward_manager::gagal_obj)
        .field("video_gagal_obj", &reward_manager::video_gagal_obj)
        .op("reward", &reward_manager::reward)
        .op("gagal", &reward_manager::gagal)
        .op("video_tidak_ada", &reward_manager::video_tidak_ada);
    types.add<timer_ads_remover>("timer_ads_remover")
        .field("hours", &timer_ads_remover::hours)
        .field("minutes", &timer_ads_remover::minutes)
        .field("second", &timer_ads_remover::second);
    types.add<timer_iklan>("timer_iklan")
        .field("text_jeda", &timer_iklan::text_jeda)
        .field("text_iklan", &timer_iklan::text_iklan);

    types.add<banner_req>("banner_req")
        .field("onload", &banner_req::onload)
        .enum_field("posisibanner", &banner_req::posisibanner, nama_pos())
        .enum_field("sizebanner", &banner_req::sizebanner, nama_size());
    types.add<banner_show>("banner_show").field("onload", &banner_show::onload);
    types.add<banner_destroy>("banner_destroy")
        .field("onload", &banner_destroy::onload)
        .field("loop", &banner_destroy::loop)
        .op("destroy_banner", &banner_destroy::destroy_banner);

    types.add<inters_req>("inters_req").field("onload", &inters_req::onload);
    types.add<inters_show>("inters_show")
        .field("onload", &inters_show::onload)
        .field("ondown", &inters_show::ondown)
        .op("show_inters", &inters_show::show_inters);
    types.add<inters_showreward>("inters_showreward").field("onload", &inters_showreward::onload);
    types.add<inters_destroy>("inters_destroy").field("onload", &inters_destroy::onload);

    types.add<video_req>("video_req").field("onload", &video_req::onload);
    types.add<video_show>("video_show")
        .field("onload", &video_show::onload)
        .op("loadvideo", &video_show::loadvideo);

    types.add<gembok>("gembok")
        .field("informasi", &gembok::informasi)
        .field("hanya_skor_jauh", &gembok::hanya_skor_jauh);
    types.add<gembok1>("gembok1").field("scene", &gembok1::scene);
}

} // namespace kr
