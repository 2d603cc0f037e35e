// Any bytes given as a .fnt file: no crash, hang or out-of-bounds read, and a parsed font only
// names pages it has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/render/BMFontData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Log::SetQuiet(true);
    eng::BMFontData font;
    if (eng::ParseBMFont(reinterpret_cast<const char*>(data), size, font)) {
        for (const auto& [id, glyph] : font.glyphs) {
            if (glyph.page < 0 || static_cast<size_t>(glyph.page) >= font.pages.size()) std::abort();
        }
    }
    return 0;
}
