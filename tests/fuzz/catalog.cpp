// Any bytes as one of the catalog's data files (the first byte picks which), then the look-ups the
// game makes on what was read.
#include <cstddef>
#include <cstdint>

#include "catalog/GameSystem.h"
#include "engine/core/Log.h"
#include "state/Character.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Log::SetQuiet(true);
    if (size == 0) return 0;
    const auto& files = GameSystem::DataFiles();
    GameSystem system;
    system.ReadDataFile(files[data[0] % files.size()], reinterpret_cast<const char*>(data + 1), size - 1);
    for (int i = -1; i < 12; ++i) {
        system.GetDungeonData(i, i);
        system.GetRandomTalkPage(i);
        system.GetRewardBook(i);
        system.GetTalkList(i);
    }
    system.GetRandomTip();
    for (const auto& [id, kind] : system.GetCharacterTable()) {
        Character member(kind.get());
        member.AddExp(250);
        member.Update();
        member.GetSkillMax();
        kind->GetRandomDropItem();
    }
    for (const auto& [id, item] : system.GetItemTable()) item->GetMaterialList();
    for (const auto& [number, stage] : system.GetStageTable()) stage->GetRandomItem();
    system.Release();
    return 0;
}
