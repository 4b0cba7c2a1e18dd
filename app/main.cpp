#include "app/game.h"
#include "app/options.h"
#include "app/register_components.h"
#include "games/shopping/uang_mainan.h"
#include "platform/device/resources.h"
#include "platform/scene/catalogue.h"
#include "platform/scene/registry.h"

#include <malloc.h>

#include <iostream>

int main(int argc, char** argv) {
    // Pictures and rendered texts are rasterised into buffers of hundreds of kilobytes to a few megabytes.
    // A fixed threshold keeps every such buffer in its own mapping, handed back when freed; glibc's own
    // threshold rises after the first large free and then leaves them in the heap, which only grows.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    const kr::parsed_options parsed = kr::parse_options(argc, argv);
    if (parsed.message) {
        (parsed.status == 0 ? std::cout : std::cerr) << *parsed.message;
        return parsed.status;
    }
    if (parsed.values.catalogue) {
        kr::registry types;
        kr::register_components(types);
        std::cout << kr::catalogue(types).dump(2) << "\n";
        return 0;
    }
    if (parsed.values.play_money_pdf) {
        const kr::resources assets(kr::resources::find_root(kr::resources::running_executable(argv[0])));
        return kr::cetak_uang(assets, *parsed.values.play_money_pdf) ? 0 : 1;
    }
    kr::game game(parsed.values, kr::resources::running_executable(argv[0]));
    return parsed.values.headless ? game.run_headless() : game.run_window();
}
