// Any bytes given as a TMX map: no crash, hang or out-of-bounds read, and every parsed layer holds
// exactly its width x height tiles.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/tilemap/TMXMapData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Log::SetQuiet(true);
    eng::TMXMapData map;
    // The folder does not exist, so external tilesets are looked for but never found.
    if (eng::ParseTMX(data, size, "fuzz-no-such-folder/map.tmx", map)) {
        for (const auto& layer : map.layers) {
            if (layer.gids.size() != static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height)) {
                std::abort();
            }
        }
    }
    return 0;
}
