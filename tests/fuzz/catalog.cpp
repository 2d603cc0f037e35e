// Any bytes as one of the data files the game loads at start-up, then the look-ups the game makes
// on what was read. The input names its file on its first line ("data/sound.json\n..."), which is
// how the shipped files seed the fuzzer at full size; otherwise its first byte picks the file.
// The catalog's own files go through GameSystem::ReadDataFile; the settings' language table, the
// sound table and a run's assets are read by their own loaders from a folder searched first.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/GameSetting.h"
#include "catalog/GameSound.h"
#include "catalog/GameSystem.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "state/Character.h"
#include "state/GameData.h"

namespace {
const std::vector<std::string>& Files() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> list = GameSystem::DataFiles();
        for (const char* extra :
             {"data/language.json", "data/sound.json", "data/asset.json", "data/text_asset.json"})
            list.emplace_back(extra);
        return list;
    }();
    return files;
}

// A folder searched before everything else, for the loaders that read through the search path.
const std::string& Overlay() {
    static const std::string dir = [] {
        std::string d = (std::filesystem::temp_directory_path() / "hearthtower-fuzz-catalog").string() + "/";
        std::filesystem::create_directories(d + "data");
        eng::FileUtils::getInstance()->setSearchPaths({d});
        return d;
    }();
    return dir;
}

void ReadByItsLoader(const std::string& name, const char* bytes, size_t size) {
    const std::string path = Overlay() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes, static_cast<std::streamsize>(size));
    if (name == "data/language.json") {
        GameSetting* setting = GameSetting::getInstance();
        setting->ReadLanguageTable();
        for (int i = 0; i < 3; ++i) {
            const std::string id = GameSetting::GetLanguageID(i);
            setting->GetLanguageName(id);
            setting->GetLanguagePath(id);
        }
    } else if (name == "data/sound.json") {
        GameSound::getInstance()->Init();
        GameSound::getInstance()->GetSoundName("BGM_TITLE");
    } else {
        GameData game;
        game.Init();
        for (const auto& [id, asset] : game.GetAssetTable()) game.AddAsset(id, 7);
        for (const auto& [id, text] : game.GetTextAssetTable()) game.SetTextAsset(id, "x");
        Json::Value info(Json::objectValue), data(Json::objectValue);
        game.SaveCore(info, data);
    }
    std::filesystem::remove(path);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Log::SetQuiet(true);
    if (size == 0) return 0;
    const auto& files = Files();
    std::string name;
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::string head(bytes, std::min<size_t>(size, 64));
    const size_t line = head.find('\n');
    for (const auto& f : files)
        if (line != std::string::npos && head.compare(0, line, f) == 0) name = f;
    if (name.empty()) {
        name = files[data[0] % files.size()];
        bytes += 1;
        size -= 1;
    } else {
        bytes += line + 1;
        size -= line + 1;
    }
    if (name.find("data/") == 0 && std::find(GameSystem::DataFiles().begin(), GameSystem::DataFiles().end(),
                                             name) == GameSystem::DataFiles().end()) {
        ReadByItsLoader(name, bytes, size);
        return 0;
    }
    GameSystem system;
    system.ReadDataFile(name, bytes, size);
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
