#include "games/exchange/drag_uang.h"

#include "core/alur_permainan.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"

#include <string_view>

namespace kr {

namespace {

constexpr float langkah_pegang = 0.2f;
constexpr float langkah_mendarat = 0.4f;
constexpr float langkah_kembali = 0.2f;
// Within this distance of its return point on both axes a note is home and goes.
constexpr float jarak_tiba = 0.1f;
constexpr std::string_view akhiran_salinan = "(Clone)";

// Movement toward a goal closes a fixed share of the distance once per frame; depth is written as 0.
vec3 dekati(vec3 dari, vec3 ke, float t) {
    return {dari.x + (ke.x - dari.x) * t, dari.y + (ke.y - dari.y) * t, 0.0f};
}

bool di_dalam(vec3 p, vec3 q, float rx, float ry) {
    return q.x - rx <= p.x && p.x <= q.x + rx && q.y - ry <= p.y && p.y <= q.y + ry;
}

} // namespace

bool UIOverlaps(const object& a, const object& b, float rx, float ry) {
    return di_dalam(a.world_position(), b.world_position(), rx, ry);
}

// Every note runs this in every frame, so each world transform is worked out once: the parent's (which gives
// the note's own world position and takes the new one back into local space) and the target's.
void drag_uang::update() {
    object& uang = owner();
    const object* induk = uang.parent();
    const vec3 posisi_induk = induk == nullptr ? vec3{} : induk->world_position();
    const vec3 skala_induk = induk == nullptr ? vec3{1.0f, 1.0f, 1.0f} : induk->world_scale();
    auto pindah = [&](vec3 dunia) { uang.set_local_position(divide(dunia - posisi_induk, skala_induk)); };

    const vec3 di_sini = posisi_induk + skala_induk * uang.local_position();
    const vec3 sasaran = pos == nullptr ? vec3{} : pos->world_position();
    overlap = pos != nullptr && di_dalam(di_sini, sasaran, x, y);
    if (drag) {
        pindah(runtime().pointer_in_world(runtime().find("Canvas")));
        uang.set_local_scale(dekati(uang.local_scale(), {1.0f, 1.0f, 0.0f}, langkah_pegang));
    } else if (overlap) {
        pindah(dekati(di_sini, sasaran, langkah_mendarat));
        uang.set_local_scale(dekati(uang.local_scale(), {scalex, scaley, 0.0f}, langkah_mendarat));
    } else if (pos_back == nullptr) {
        // Nowhere to go back to.
        runtime().destroy(uang);
    } else {
        const vec3 pulang = pos_back->world_position();
        const vec3 baru = dekati(di_sini, pulang, langkah_kembali);
        pindah(baru);
        uang.set_local_scale(dekati(uang.local_scale(), {1.0f, 1.0f, 0.0f}, langkah_kembali));
        if (di_dalam(baru, pulang, jarak_tiba, jarak_tiba)) {
            runtime().destroy(uang);
        }
    }
}

void drag_uang::ke_penunjuk() {
    object& uang = owner();
    uang.set_world_position(runtime().pointer_in_world(runtime().find("Canvas")));
    overlap = pos != nullptr && UIOverlaps(uang, *pos, x, y);
}

void drag_uang::on_press() {
    bunyikan_objek(runtime(), "suara_drag");
    drag = true;
}

void drag_uang::on_release() {
    object& uang = owner();
    if (drag) {
        ke_penunjuk();
    }
    drag = false;
    if (overlap) {
        // A note caught on its way back lies loose on the canvas: over its target it joins the holder of
        // its denomination, so that what sits on the target is always counted.
        if (const std::string_view nama = uang.name();
            nama.ends_with(akhiran_salinan) && uang.parent() == runtime().find("Canvas")) {
            if (object* wadah = runtime().find(nama.substr(0, nama.size() - akhiran_salinan.size()))) {
                uang.set_parent(wadah);
            }
        }
        if (pos->parent() != nullptr) {
            tampil_ulang(pos->parent()->child(3));
        }
        bunyikan_objek(runtime(), "bintang_sfx");
        return;
    }
    uang.set_parent(runtime().find("Canvas"));
    bunyikan_objek(runtime(), "bendabalik_sfx");
}

} // namespace kr
