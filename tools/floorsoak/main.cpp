// Builds random tower floors from every template in each of its four turns with every random floor
// record, and checks that the hero can reach the stair from the start cell with the keys the floor
// holds. Prints the figures as `name: value unit` lines; exits 1 when any floor traps the party.
//
//   floorsoak [--assets DIR] [--per-turn N] [--seed S]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalog/DungeonData.h"
#include "catalog/GameSystem.h"
#include "dungeon/FloorBuilder.h"
#include "engine/core/Log.h"
#include "engine/tilemap/TMXMapData.h"

namespace {

// Replaces bytes with the whole file, read in binary so no line endings are translated. An empty
// file still returns true with empty bytes; false means it could not be opened.
bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The template's "Land" layer as 10 x 10 GIDs; false when the map cannot be read or is not 10 x 10.
bool ReadTemplate(const std::string& path, int* land) {
    std::string bytes;
    eng::TMXMapData map;
    if (!ReadFile(path, bytes) ||
        !eng::ParseTMX(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), path, map))
        return false;
    // The first layer with the right name and size wins; others are skipped. The mask clears the
    // top three bits, where TMX keeps its flip flags, so 0x80000005 becomes tile 5.
    for (const auto& layer : map.layers) {
        if (layer.name != "Land" || layer.width != FloorPlan::kSize || layer.height != FloorPlan::kSize)
            continue;
        for (int i = 0; i < FloorPlan::kSize * FloorPlan::kSize; ++i)
            land[i] = static_cast<int>(layer.gids[i] & 0x1FFFFFFFu);
        return true;
    }
    // No layer matched, and land has not been written.
    return false;
}

}  // namespace

// Exit codes: 0 when no floor is trapped, 1 when at least one is, 2 when the data, the records or
// a template cannot be loaded. Each floor is built twice from the same random state, once without
// repair and once with it, so the two trapped counts compare like with like.
int main(int argc, char** argv) {
    std::string assets = HT_DEFAULT_ASSET_DIR;
    long perTurn = 100000;
    unsigned seed = 1;
    // Options come in flag and value pairs; the bound i + 1 < argc guarantees that argv[i + 1] is
    // there to read.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--assets"))
            assets = argv[i + 1];
        else if (!strcmp(argv[i], "--per-turn"))
            perTurn = atol(argv[i + 1]);
        else if (!strcmp(argv[i], "--seed"))
            seed = static_cast<unsigned>(atol(argv[i + 1]));
    }
    eng::Log::SetQuiet(true);
    GameSystem system;
    for (const char* name : {"data/tile_id.json", "data/unit.json", "data/dungeon.json"}) {
        std::string bytes;
        if (!ReadFile(assets + "/" + name, bytes) || !system.ReadDataFile(name, bytes.data(), bytes.size())) {
            fprintf(stderr, "floorsoak: cannot read %s/%s\n", assets.c_str(), name);
            return 2;
        }
    }
    // These pointers are borrowed from the list held by system, which must stay alive and
    // unchanged while they are used.
    std::vector<const DungeonData*> records;
    for (const auto& d : system.GetDungeonList())
        if (d->IsRandom()) records.push_back(d.get());
    // The loop below picks a record modulo records.size(), which would divide by zero on an empty
    // list.
    if (records.empty()) {
        fprintf(stderr, "floorsoak: no random floor records\n");
        return 2;
    }

    // Both builders read the same system and differ only in the repair setting.
    FloorBuilder builder(system);
    FloorBuilder raw(system);
    raw.SetRepair(false);
    long floors = 0, trapped = 0, rawTrapped = 0, repairedBlockers = 0, repairedLocks = 0, movedKeys = 0;
    // Seeded once for the whole run, so the same seed, data and C library give the same floors
    // again.
    srand(seed);
    for (int t = 1; t <= 30; ++t) {
        int base[FloorPlan::kSize * FloorPlan::kSize];
        const std::string path = assets + "/map/" + std::to_string(t) + ".tmx";
        if (!ReadTemplate(path, base)) {
            fprintf(stderr, "floorsoak: template %s cannot be read as a 10 x 10 Land layer\n", path.c_str());
            return 2;
        }
        for (int turn = 0; turn < 4; ++turn) {
            for (long n = 0; n < perTurn; ++n) {
                // Records are taken in rotation: with 3 of them, n = 0, 1, 2, 3 picks records 0,
                // 1, 2, 0. A perTurn below the number of records leaves the later ones untried.
                const DungeonData& record = *records[static_cast<size_t>(n) % records.size()];
                int land[FloorPlan::kSize * FloorPlan::kSize];
                // Work on a fresh copy, because the placeholder and rotation steps write into land
                // and base has to serve every later floor of this template.
                std::copy(base, base + FloorPlan::kSize * FloorPlan::kSize, land);
                builder.ReplacePlaceholders(land, record);
                // Turn 0 leaves the floor as drawn; turn 3 rotates it three times.
                for (int k = 0; k < turn; ++k) FloorBuilder::RotateLand(land);
                // Draw one number and seed with it before each build. Without the second srand,
                // the repaired build would go on from where the raw one stopped and make a
                // different floor, and the comparison would mean nothing. The next iteration's
                // rand() carries on from the repaired build's sequence.
                const unsigned state = static_cast<unsigned>(rand());
                srand(state);
                const FloorPlan unrepaired = raw.Build(land, record, 0, 0);
                srand(state);
                const FloorPlan plan = builder.Build(land, record, 0, 0);
                ++floors;
                if (!raw.CanReachStair(unrepaired, 0, 0)) ++rawTrapped;
                repairedBlockers += plan.droppedBlockers;
                repairedLocks += plan.droppedLocks;
                movedKeys += plan.movedKeys;
                // This result alone decides the exit code. Only the first five trapped floors are
                // printed, while the count goes on.
                if (!builder.CanReachStair(plan, 0, 0)) {
                    if (trapped < 5)
                        fprintf(stderr,
                                "floorsoak: template %d turn %d stage %d floors %d~%d traps the party\n", t,
                                turn, record.GetStage(), record.GetFloorMin(), record.GetFloorMax());
                    ++trapped;
                }
            }
        }
    }
    // With the default perTurn of 100000 this is 30 * 4 * 100000 = 12000000 floors.
    printf("floors_built: %ld floors\n", floors);
    printf("templates_times_turns: %d combinations\n", 30 * 4);
    printf("floors_per_template_turn: %ld floors\n", perTurn);
    printf("trapped_without_repair: %ld floors\n", rawTrapped);
    printf("walls_or_illusions_taken_out: %ld cells\n", repairedBlockers);
    printf("keys_moved_out_from_behind_locks: %ld keys\n", movedKeys);
    printf("locks_left_out: %ld locks\n", repairedLocks);
    printf("trapped_after_repair: %ld floors\n", trapped);
    return trapped == 0 ? 0 : 1;
}
