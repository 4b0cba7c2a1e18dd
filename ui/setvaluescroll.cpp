#include "ui/setvaluescroll.h"

#include "platform/controls/layout.h"
#include "platform/scene/object.h"

namespace kr {

void setvaluescroll::on_enable() {
    if (onstart) {
        set_scroll(value);
    }
}

void setvaluescroll::on_release() {
    if (!untouch) {
        set_scroll(value);
    }
}

void setvaluescroll::set_scroll(float v) {
    start_routine(geser(v));
}

routine setvaluescroll::geser(float v) {
    co_await wait(0.1);
    if (scroll_view* view = owner().get<scroll_view>()) {
        view->vertical_position = v;
    }
}

} // namespace kr
