// Units on the real atlases: their walking animations and how several of them share a cell.
#include "TowerFixture.h"
#include "catalog/UnitData.h"
#include "engine/render/SpriteFrameCache.h"

namespace {

using test::Tower;

struct Units : Tower {
    void SetUp() override {
        Boot();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("images/dungeon.plist");
    }
    static UnitData* Record(const std::string& id) { return GameState::getSystem()->GetUnitData(id); }
    static int Tile(const std::string& id) { return GameState::getSystem()->GetTIleNumber(id); }
};

TEST_F(Units, AUnitIsMadeOnlyWithItsPictureAndTurnsOnlyWhereItHasAWalk) {
    EXPECT_EQ(Unit::create(nullptr), nullptr);
    Json::Value ghost;
    ghost["ID"] = "GHOST";
    ghost["FILENAME"] = "no_such_frame.png";
    UnitData missing(ghost, 0);
    EXPECT_EQ(Unit::create(&missing), nullptr);

    // The hero's walks without a left one: it never turns left, the rest still walk.
    Json::Value record;
    record["ID"] = "HERO";
    record["FILENAME"] = "hero_down_1.png";
    record["DOWN"] = "hero_down_{N}.png";
    record["UP"] = "hero_up_{N}.png";
    record["RIGHT"] = "hero_right_{N}.png";
    record["LEFT"] = "";
    UnitData data(record, 61);
    Unit* unit = Unit::create(&data);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetTileID(), 61);
    EXPECT_EQ(unit->GetFacing(), Unit::FACE_NONE);
    unit->StartLeftAnimation();
    EXPECT_EQ(unit->GetFacing(), Unit::FACE_NONE);
    EXPECT_EQ(unit->getNumberOfRunningActionsByTag(Unit::kAnimationTag), 0u);
    unit->StartUpAnimation();
    EXPECT_EQ(unit->GetFacing(), Unit::FACE_UP);
    EXPECT_EQ(unit->getNumberOfRunningActionsByTag(Unit::kAnimationTag), 1u);
    unit->StartRightAnimation();
    EXPECT_EQ(unit->GetFacing(), Unit::FACE_RIGHT);
    EXPECT_EQ(unit->getNumberOfRunningActionsByTag(Unit::kAnimationTag), 1u);
    // A still object has no walks at all.
    Unit* key = Unit::create(Record("KEY"));
    ASSERT_NE(key, nullptr);
    key->StartDownAnimation();
    EXPECT_EQ(key->GetFacing(), Unit::FACE_NONE);
}

TEST_F(Units, OnASharedCellTheBlockingObjectCountsThenTheDearerAndAHiddenTrapLooksLikeItsTile) {
    BattleMap grid;
    grid.SetSize(4, 1);
    eng::Node* objects = eng::Node::create();
    auto put = [&](const std::string& id, int x) {
        Unit* u = Unit::create(Record(id));
        u->SetMapPosition(x, 0);
        objects->addChild(u);
        return u;
    };
    put("KEY", 0);
    put("ENEMY", 0);  // an enemy that walked onto a key: the enemy counts
    put("ENEMY", 1);
    put("KEY", 1);  // and the other way round
    put("KEY", 2);
    put("TRAP", 2);  // the trap costs 10, the key 1: the dearer counts
    Unit* hidden = put("TRAP", 3);
    hidden->setVisible(false);
    grid.RefreshMapObject(objects);
    EXPECT_EQ(grid.GetMapObject(0, 0), Tile("ENEMY"));
    EXPECT_EQ(grid.GetMapObject(1, 0), Tile("ENEMY"));
    EXPECT_EQ(grid.GetMapObject(2, 0), Tile("TRAP"));
    EXPECT_EQ(grid.GetMapObject(3, 0), Tile("HIDE_TRAP"));
    EXPECT_TRUE(grid.IsEnemyObject(0, 0));
    hidden->setVisible(true);
    grid.RefreshMapObject(objects);
    EXPECT_EQ(grid.GetMapObject(3, 0), Tile("TRAP"));
}

}  // namespace
