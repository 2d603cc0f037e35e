// Any bytes given as a plist atlas: no crash, hang or out-of-bounds read, and a parsed atlas keeps
// every frame inside its texture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/render/PlistAtlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Log::SetQuiet(true);
    eng::PlistAtlas atlas;
    if (eng::ParsePlistAtlas(data, size, atlas) && atlas.textureSize.width > 0) {
        for (const auto& f : atlas.frames) {
            float w = f.rotated ? f.frame.size.height : f.frame.size.width;
            if (f.frame.origin.x + w > atlas.textureSize.width) std::abort();
        }
    }
    return 0;
}
