// Reading the catalog and saving/loading a slot, each against the library work it cannot avoid:
// jsoncpp parsing the same bytes, and LZ4 compressing and decompressing the same JSON texts.
#include <lz4.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog/GameSetting.h"
#include "catalog/GameSystem.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "frame/core/GameState.h"
#include "state/GameData.h"
#include "state/file/JsonFile.h"
#include "state/file/SaveContainer.h"

namespace {
// Median of the runs, in microseconds.
double Median(int runs, const std::function<void()>& work) {
    // The work is called exactly "runs" times, which the load measurement relies on. At least one
    // run is needed, as the middle element is read without a check.
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // Only the middle position has to be right, so a full sort is not needed. For 31 runs it is
    // index 15, with 15 times on either side.
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[static_cast<size_t>(runs / 2)];
}

void Print(const char* name, double value, const char* unit) {
    std::printf("%s: %.3f %s\n", name, value, unit);
}

// Compares building the whole catalog with nothing but parsing its files. The ratio shows how much
// the game's own reading adds to what jsoncpp costs anyway.
void CatalogFigures() {
    std::vector<std::vector<unsigned char>> files;
    size_t bytes = 0;
    for (const auto& name : GameSystem::DataFiles()) {
        // The bytes are held in memory from here on, so the parse figure contains no file access.
        files.push_back(eng::FileUtils::getInstance()->getDataFromFile(name));
        bytes += files.back().size();
    }
    // A new GameSystem is made and destroyed in each run, so nothing carries over from the run
    // before, and both ends count in the time.
    const double read = Median(31, [] {
        GameSystem system;
        system.Init();
    });
    const double parse = Median(31, [&] {
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        // The tree is local to the loop, so each file's parse includes freeing its values again.
        for (const auto& f : files) {
            Json::Value root;
            std::string errors;
            const char* begin = reinterpret_cast<const char*>(f.data());
            reader->parse(begin, begin + f.size(), &root, &errors);
        }
    });
    Print("catalog_files_size", static_cast<double>(bytes), "bytes");
    // Median answers in microseconds, hence the division for milliseconds.
    Print("catalog_read", read / 1000.0, "ms");
    Print("catalog_jsoncpp_parse_only", parse / 1000.0, "ms");
    Print("catalog_ratio", parse > 0 ? read / parse : 0.0, "x");
}

// A run as a day in the middle of the game looks: the family, a bag of items, some counters.
GameData* MakeRun() {
    // CreateGame has to come first, since getGame returns the game held by GameState. The caller
    // receives that same pointer and must not delete it.
    GameState::getInstance()->CreateGame();
    GameData* game = GameState::getGame();
    game->NewGame();
    // Set after NewGame, so that its own starting values cannot replace them.
    game->SetAsset("TURN", 75);
    game->SetAsset("NATION", 2);
    game->SetAsset("GOLD", 12345);
    int n = 0;
    // At most 40 items are taken, in the table's order. n has already been raised when the amount
    // is worked out, so the amounts run 2, 3, 1 and repeat.
    for (const auto& [id, item] : GameState::getSystem()->GetItemTable())
        if (n++ < 40) game->GetItem(item.get(), 1 + n % 3, false);
    game->SortItem();
    for (int t = 0; t < 12; ++t) game->TutorialDone(t * 3);
    for (auto& member : game->GetFamily()) member->AddExp(1234);
    return game;
}

// Measures the game's save and load first, then the library work on the same data. The order
// matters: the saves leave the slot file that the loads read and whose size is printed at the end.
void SlotFigures() {
    GameData* game = MakeRun();
    // Every run overwrites slot 0, so one file remains however many runs there are.
    const double save = Median(51, [&] { game->Save(0); });
    const std::string slot = GetWritablePath() + "game0.sav";
    // Each load goes into a freshly initialised run, as the loading screen does.
    std::vector<std::unique_ptr<GameData>> runs;
    // One game for each timed load, prepared outside the timing. The count must equal the runs
    // passed to Median below, because next moves on by one per call without a bounds check.
    for (int i = 0; i < 51; ++i) {
        runs.push_back(std::make_unique<GameData>());
        runs.back()->Init();
    }
    size_t next = 0;
    const double load = Median(51, [&] { runs[next++]->Load(); });

    // The two parts of a save. The date and time are fixed, so the size of the text does not
    // depend on when the bench runs.
    Json::Value info(Json::objectValue), data(Json::objectValue);
    info["DATE"] = "2026/12/23";
    info["TIME"] = "04:05:06";
    game->SaveCore(info, data);
    // Both texts are made once, outside the timing, which leaves LZ4 alone in the next two
    // figures.
    const std::string texts[2] = {ToCompactJson(info), ToCompactJson(data)};
    std::string blocks[2];
    const double compress = Median(51, [&] {
        for (int i = 0; i < 2; ++i) {
            const int size = static_cast<int>(texts[i].size());
            // The block is first given LZ4's worst-case size so that compression cannot run out of
            // room: 100000 bytes need 100408. It is then cut to the size really written, which the
            // decompression below passes on as its input length.
            blocks[i].resize(static_cast<size_t>(LZ4_compressBound(size)));
            blocks[i].resize(static_cast<size_t>(LZ4_compress_default(texts[i].data(), blocks[i].data(), size,
                                                                      static_cast<int>(blocks[i].size()))));
        }
    });
    const double decompress = Median(51, [&] {
        // The output has exactly the original length, which LZ4 must be told since the block does
        // not store it. Making the string is part of the time.
        for (int i = 0; i < 2; ++i) {
            std::string out(texts[i].size(), '\0');
            LZ4_decompress_safe(blocks[i].data(), out.data(), static_cast<int>(blocks[i].size()),
                                static_cast<int>(out.size()));
        }
    });
    // For context: the library work of a save and a load as a whole (JSON text plus LZ4), without the
    // game's records, the file system and the safe replace.
    const double writeAndCompress = Median(51, [&] { BuildSaveContainer(info, data); });
    // Built once more outside the timing, as the input for the read-back.
    const std::string bytes = BuildSaveContainer(info, data);
    const double decompressAndParse = Median(51, [&] {
        Json::Value out;
        ReadZipData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "bench", out);
    });
    Print("slot_file_size", static_cast<double>(std::filesystem::file_size(slot)), "bytes");
    Print("slot_info_json_size", static_cast<double>(texts[0].size()), "bytes");
    Print("slot_data_json_size", static_cast<double>(texts[1].size()), "bytes");
    Print("slot_save", save, "us");
    Print("slot_load", load, "us");
    Print("lz4_compress_only", compress, "us");
    Print("lz4_decompress_only", decompress, "us");
    // The first two ratios compare against LZ4 alone and the last two against JSON and LZ4
    // together. A save of 300 us against 100 us of library work prints 3.000 x. A zero divisor
    // prints 0.
    Print("save_ratio", compress > 0 ? save / compress : 0.0, "x");
    Print("load_ratio", decompress > 0 ? load / decompress : 0.0, "x");
    Print("json_write_and_lz4_only", writeAndCompress, "us");
    Print("lz4_and_json_parse_only", decompressAndParse, "us");
    Print("save_ratio_to_json_and_lz4", writeAndCompress > 0 ? save / writeAndCompress : 0.0, "x");
    Print("load_ratio_to_lz4_and_json", decompressAndParse > 0 ? load / decompressAndParse : 0.0, "x");
}
}  // namespace

int main(int argc, char** argv) {
    eng::Log::SetQuiet(true);
    const std::string assets = argc > 1 ? argv[1] : HT_DEFAULT_ASSET_DIR;
    // Saves go to memory-backed storage when there is one, so the figure is the game's work and
    // not the disk's sync.
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    const std::filesystem::path writable = base / "hearthtower-bench";
    // Leftovers of an interrupted run are removed, so the saves start in an empty place.
    std::filesystem::remove_all(writable);
    auto* files = eng::FileUtils::getInstance();
    // The paths have to be set before anything is read, because the catalog's files are found
    // through them.
    files->setSearchPaths({assets + "/"});
    files->setWritablePath(writable.string());
    GameSetting::getInstance()->ReadLanguageTable();
    GameSetting::getInstance()->SetLanguage(GameSetting::LANGUAGE_KOREAN);
    // MakeRun takes its items from the system behind GameState, so this has to come before the
    // figures.
    GameState::getInstance()->Init();
    CatalogFigures();
    SlotFigures();
    // The game state is released while its directory still exists, and only then is the directory
    // deleted.
    GameState::getInstance()->Release();
    std::filesystem::remove_all(writable);
    return 0;
}
