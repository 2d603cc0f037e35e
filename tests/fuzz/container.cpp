// Any bytes given to the save container reader: the information half, the data half, and a run
// loaded from whatever data half decodes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "state/GameData.h"
#include "state/file/SaveContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Log::SetQuiet(true);
    Json::Value info;
    ReadZipInfo(data, size, "fuzz.sav", info);
    Json::Value half;
    if (ReadZipData(data, size, "fuzz.sav", half)) {
        GameData game;
        game.LoadCore(half);
        Json::Value again(Json::objectValue), more(Json::objectValue);
        game.SaveCore(again, more);
        // Whatever the run holds must write a container that reads back.
        const std::string rebuilt = BuildSaveContainer(again, more);
        Json::Value back;
        if (!ReadZipData(reinterpret_cast<const unsigned char*>(rebuilt.data()), rebuilt.size(), "again",
                         back))
            __builtin_trap();
    }
    return 0;
}
