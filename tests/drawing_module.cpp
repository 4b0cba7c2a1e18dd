// A test program (or a benchmark) does not sit beside the game's modules as the game does: it names the
// drawing module's place before its tests run (unless its environment already does).
#include <cstdlib>

namespace {

const bool drawing_module_named =
    setenv("KENAL_RUPIAH_DRAWING_MODULE", KR_BINARY_DIR "/kenal-rupiah-drawing.so", 0) == 0;

} // namespace
