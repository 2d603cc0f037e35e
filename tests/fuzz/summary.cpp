// Any bytes as a slot file, read the way the slot screen reads it (the information half's
// summary and the slot's text), then checked as savetool check does. Bytes that are not a
// container are read as the information half's JSON text itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "state/SaveCheck.h"
#include "state/SlotSummary.h"
#include "state/file/JsonFile.h"
#include "state/file/SaveContainer.h"
#include "state/screen/SaveLoadLayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Log::SetQuiet(true);
    Json::Value info;
    Json::Value half;
    const bool container = ReadZipInfo(data, size, "fuzz.sav", info);
    if (!container && !TryParse(reinterpret_cast<const char*>(data), static_cast<int>(size), info)) return 0;
    const SlotSummary summary = SlotSummary::Read(info);
    if (summary.nation > SlotSummary::kMaxNation || summary.day > SlotSummary::kMaxDay) __builtin_trap();
    for (int level : summary.levels)
        if (level < 0 || level > SlotSummary::kMaxLevel) __builtin_trap();
    for (int slot = 0; slot < 2; ++slot) SaveLoadLayer::SlotText(slot, info);
    if (container && ReadZipData(data, size, "fuzz.sav", half))
        SaveCheck::Check(SaveCheck::Guess(info, half), info, half);
    SaveCheck::Check(SaveCheck::KIND_STORY, info, Json::Value());
    return 0;
}
