#include "app/game.h"
#include "app/options.h"

#include <iostream>

int main(int argc, char** argv) {
    const kr::parsed_options parsed = kr::parse_options(argc, argv);
    if (parsed.message) {
        (parsed.status == 0 ? std::cout : std::cerr) << *parsed.message;
        return parsed.status;
    }
    kr::game game(parsed.values, argv[0]);
    return parsed.values.headless ? game.run_headless() : game.run_window();
}
