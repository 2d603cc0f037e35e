#include "TowerFixture.h"

namespace {

using test::Tower;

TEST_F(Tower, TheTutorialFloorIsBuiltFromItsFixedMap) {
    Boot();
    Party({"HERO", "FATHER"});
    Dungeon* d = Open(0, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->IsBroken());
    EXPECT_EQ(game->Text("dungeon/status/floor_name"), "Sprout Tower Floor 1");
    EXPECT_EQ(game->Text("dungeon/status/key_count"), "0");
    game->Shot("/tmp/tower_tutorial.png");
}

}  // namespace
