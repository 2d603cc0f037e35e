// A player bot climbs random floors of every tower in the real scene, through the tile buttons and
// the prompts only: it picks up keys, opens locks, meets enemies and takes the stair. Every floor
// must be climbable with what it holds.
#include "TowerFixture.h"
#include "catalog/UnitData.h"
#include "engine/render/Renderer.h"

namespace {

using test::Tower;

// Draws nothing (the bot needs no pictures), so the soak runs at the speed of the game's logic.
class NoDrawing : public eng::Renderer {
public:
    explicit NoDrawing(eng::Renderer* real) : real_(real) {}
    const char* getName() const override { return "none"; }
    SDL_Renderer* getSDLRenderer() const override { return real_->getSDLRenderer(); }
    eng::Size getOutputSize() const override { return real_->getOutputSize(); }
    void beginFrame(const eng::Color4B&) override {}
    void endFrame() override {}
    void drawTexture(eng::Texture2D*, const SDL_Rect&, bool, const eng::Vec2&, const eng::Vec2&,
                     const eng::Vec2&, const eng::Color4B&) override {}
    void fillQuad(const eng::Vec2&, const eng::Vec2&, const eng::Vec2&, const eng::Color4B&) override {}
    void drawLines(const eng::Vec2*, int, const eng::Color4B&) override {}
    void fillPolygon(const eng::Vec2*, int, const eng::Color4B&) override {}
    void setClipRect(const SDL_Rect*) override {}
    SDL_Texture* createTexture(SDL_Surface* surface) override { return real_->createTexture(surface); }
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }

private:
    eng::Renderer* real_;
};

struct Soak : Tower {
    int Distance(const Unit* u, int x, int y) const {
        return std::abs(u->GetMapX() - x) + std::abs(u->GetMapY() - y);
    }
    bool Reachable(int x, int y) const {
        eng::Node* button = game->Find(Cell(x, y));
        return button && button->isVisible() && button->getParent()->isVisible();
    }
    // One move of the bot; false when it sees nothing left to do.
    bool Act(Dungeon* d, bool& climbed) {
        if (d->IsStoryShown()) return FinishStory();
        if (d->IsBattleShown()) {
            // The bot tries floors, not battles: whoever comes falls before the first blow.
            eng::Node* fight = game->Find("dungeon/battle/menu/fight");
            if (fight && fight->isVisible()) {
                if (Character* enemy = d->GetBattleLayer()->GetEnemy()) enemy->Damage(enemy->GetHp());
                game->Tap("dungeon/battle/menu/fight");
            }
            game->Frames(30);
            return true;
        }
        if (PromptShown()) {
            const std::string id = d->GetEventID();
            if (id == "STAIR") {
                climbed = true;
                return Answer("YES");
            }
            if (id == "LOCK") return Answer("YES");
            return Answer("OK") || Answer("NO");
        }
        Settle(d);
        if (PromptShown() || d->IsStoryShown() || d->IsBattleShown()) return true;
        Unit* hero = d->GetHero();
        const int hx = hero->GetMapX(), hy = hero->GetMapY();
        // An enemy beside the hero is met first: it would stand in the way of every walk.
        for (eng::Node* child : d->GetObjectNode()->getChildren()) {
            auto* unit = dynamic_cast<Unit*>(child);
            if (unit && unit->GetData()->GetType() == UnitData::TYPE_ENEMY && Distance(unit, hx, hy) == 1) {
                game->Tap(Cell(unit->GetMapX(), unit->GetMapY()));
                game->Frames(2);
                return true;
            }
        }
        if (Unit* stair = Object("STAIR"); stair && Reachable(stair->GetMapX(), stair->GetMapY())) {
            Walk(d, stair->GetMapX(), stair->GetMapY());
            return true;
        }
        // The nearest key in reach, then a lock beside the hero or beside a cell in reach, then
        // an enemy the same way.
        Unit* best = nullptr;
        for (eng::Node* child : d->GetObjectNode()->getChildren()) {
            auto* unit = dynamic_cast<Unit*>(child);
            if (unit && unit->getName() == "KEY" && Reachable(unit->GetMapX(), unit->GetMapY()) &&
                (!best || Distance(unit, hx, hy) < Distance(best, hx, hy)))
                best = unit;
        }
        if (best) {
            Walk(d, best->GetMapX(), best->GetMapY());
            return true;
        }
        for (const char* kind : {"LOCK", "ENEMY", "ENEMY2", "ENEMY3", "DOOR"}) {
            if (std::string(kind) == "LOCK" && Run()->GetAsset("KEY") < 1) continue;
            for (eng::Node* child : d->GetObjectNode()->getChildren()) {
                auto* unit = dynamic_cast<Unit*>(child);
                if (!unit || unit->getName() != kind) continue;
                const int ux = unit->GetMapX(), uy = unit->GetMapY();
                if (Distance(unit, hx, hy) == 1) {
                    game->Tap(Cell(ux, uy));
                    game->Frames(2);
                    return true;
                }
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    if (Reachable(ux + dx, uy + dy)) {
                        Walk(d, ux + dx, uy + dy);
                        return true;
                    }
            }
        }
        return false;
    }
};

TEST_F(Soak, ABotClimbsRandomFloorsOfEveryTowerWithWhatEachFloorHolds) {
    Boot();
    Party({"HERO"});
    Character* hero = Run()->GetDungeonInfo().party[0];
    eng::Director* director = eng::Director::getInstance();
    eng::Renderer* real = director->getRenderer();
    NoDrawing none(real);
    director->setRenderer(&none);
    std::vector<int> scenes;
    int floors = 0, climbed = 0;
    std::string stuck;
    for (int stage = 0; stage <= 6; ++stage) {
        for (int n = 0; n < 30; ++n) {
            const int floor = std::vector<int>{2, 4, 7, 9, 12, 13, 17, 19, 23, 30}[n % 10];
            if (stage == 6 && floor > 19) continue;
            hero->SetLevel(60);  // strong enough for every trap and needle of a floor
            hero->RecoverAll();
            Run()->SetAsset("KEY", 0);
            Dungeon* d = Open(stage, floor, static_cast<unsigned>(stage * 1000 + n));
            ASSERT_NE(d, nullptr);
            ASSERT_FALSE(d->IsBroken());
            ASSERT_EQ(Run()->GetAsset("LAST_FLOOR"), floor);
            ++floors;
            GameState::getInstance()->SetSceneSwitcher(
                [&](int scene, const Json::Value&) { scenes.push_back(scene); });
            bool up = false;
            int move = 0;
            for (; move < 120 && !up && !d->IsEnded(); ++move) {
                if (!Act(d, up)) break;
            }
            GameState::getInstance()->SetSceneSwitcher({});
            if (up)
                ++climbed;
            else
                stuck += " stage " + std::to_string(stage) + " floor " + std::to_string(floor) + " seed " +
                         std::to_string(stage * 1000 + n);
        }
    }
    director->setRenderer(real);
    EXPECT_EQ(climbed, floors) << "stuck on" << stuck;
    EXPECT_EQ(floors, 204);
}

}  // namespace
