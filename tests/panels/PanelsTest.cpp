/*
 * Checks the family panels, skill rows, love stars, job panel, detail page and status screen of
 * the town against a freshly started game. The fixture starts that game and keeps plain pointers
 * to its six members; each case then changes a member or an item through the game's own state and
 * reads the widgets back. Taps go through the UI fixture, and callbacks append to local lists so
 * that both content and order can be compared. The status screen is wired with hooks that write
 * down their calls, and the test itself plays the part of the equipment list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/GameSystem.h"
#include "engine/core/Integer.h"
#include "engine/core/String.h"
#include "engine/render/Label.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/Item.h"
#include "state/Skill.h"
#include "town/layer/AlbaPanel.h"
#include "town/layer/CharacterDetailLayer.h"
#include "town/layer/CharacterPanel.h"
#include "town/layer/LoveLayer.h"
#include "town/layer/PanelNode.h"
#include "town/layer/SkillListNode.h"
#include "town/layer/StatusLayer.h"
#include "ui/GaugeBar.h"
#include "ui/UiFixture.h"
#include "ui/WidgetBuilder.h"

namespace {

class PanelsTest : public uitest::UiTest {
protected:
    // The order matters: the base fixture is set up first, CreateGame must run before getGame, and
    // NewGame comes before the family is read. A failed ASSERT here makes gtest skip the test
    // body, so the cases may rely on game_ and on six members.
    void SetUp() override {
        UiTest::SetUp();
        GameState::getInstance()->CreateGame();
        game_ = GameState::getGame();
        ASSERT_NE(game_, nullptr);
        game_->NewGame();
        for (const auto& member : game_->GetFamily()) family_.push_back(member.get());
        ASSERT_EQ(family_.size(), 6u);
    }
    // n may be at most the family's size, 6; a larger one would run past the end of the list.
    std::vector<Character*> First(size_t n) const {
        return std::vector<Character*>(family_.begin(), family_.begin() + static_cast<long>(n));
    }
    Character* Member(const std::string& id) const { return game_->FindFamily(id); }
    // Adds one piece and returns the entry the game itself holds, found again by its data. An
    // unknown id is reported as a failure here, and callers still check the result for null.
    Item* Give(const std::string& id) {
        ItemData* data = GameState::getSystem()->FindItemData(id);
        EXPECT_NE(data, nullptr) << id;
        game_->GetItem(data, 1, true);
        return game_->FindItem(data);
    }
    static bool Shown(const eng::Node* node) { return node && node->isVisible(); }
    // Compares the sprite's frame with the cached frame of the key by address. It returns a word
    // rather than a bool so that a failure prints which frame was expected.
    static std::string FrameOf(const eng::Sprite* sprite, const char* key) {
        const std::string name = GameState::getInstance()->GetResourcePath(key);
        return sprite->getSpriteFrame() == eng::SpriteFrameCache::getInstance()->findSpriteFrame(name)
                   ? key
                   : "other";
    }

    GameData* game_ = nullptr;
    // Plain pointers into the game's family list, valid only as long as the game keeps those
    // members.
    std::vector<Character*> family_;
};

TEST_F(PanelsTest, TwoColumnLayoutByFamilySize) {
    struct Case {
        size_t n;
        std::vector<eng::Vec2> at;
    };
    // Up to three panels stand in one column at x 124, the middle between 0 and 248; from four on
    // there are two columns, with rows 120 apart. Five is the odd case: the second panel goes to
    // (248, 120), level with the third, and the top right place stays empty.
    const Case cases[] = {
        {1, {{124, 120}}},
        {2, {{124, 180}, {124, 60}}},
        {3, {{124, 240}, {124, 120}, {124, 0}}},
        {4, {{0, 180}, {248, 180}, {0, 60}, {248, 60}}},
        {5, {{0, 240}, {248, 120}, {0, 120}, {248, 0}, {0, 0}}},
        {6, {{0, 240}, {248, 240}, {0, 120}, {248, 120}, {0, 0}, {248, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        PanelNode* node = PanelNode::create(First(c.n), CharacterPanel::TYPE_GAUGE);
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->GetPanelList().size(), c.n);
        for (size_t i = 0; i < c.n; ++i) {
            CharacterPanel* panel = node->GetPanelList()[i];
            EXPECT_EQ(panel->getPosition(), c.at[i]) << i;
            // Panel and menu item point at each other through their user data, so either one leads
            // to the other. Their positions must agree too, or the item would lie beside the panel
            // it belongs to.
            auto* item = static_cast<eng::MenuItem*>(panel->getUserData());
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->getPosition(), c.at[i]);
            EXPECT_EQ(item->getUserData(), panel);
        }
    }
}

TEST_F(PanelsTest, EachDisplayKindShowsItsParts) {
    struct Case {
        CharacterPanel::Type kind;
        bool hp, sp, satiety, exp, skill, list, checkBox;
    };
    // TYPE_SATIETY shows the satiety gauge in place of experience, and TYPE_SKILL drops every
    // gauge for a label. The skill list and the check box are extras on top of the TYPE_GAUGE set.
    const Case cases[] = {
        {CharacterPanel::TYPE_GAUGE, true, true, false, true, false, false, false},
        {CharacterPanel::TYPE_SATIETY, true, true, true, false, false, false, false},
        {CharacterPanel::TYPE_SKILL, false, false, false, false, true, false, false},
        {CharacterPanel::TYPE_SKILL_LIST, true, true, false, true, false, true, false},
        {CharacterPanel::TYPE_CHECK, true, true, false, true, false, false, true},
    };
    Character* hero = Member("HERO");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        CharacterPanel* panel = CharacterPanel::create(hero, c.kind);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(Shown(panel->GetHpGauge()), c.hp);
        EXPECT_EQ(Shown(panel->GetSpGauge()), c.sp);
        EXPECT_EQ(Shown(panel->GetSatietyGauge()), c.satiety);
        EXPECT_EQ(Shown(panel->GetExpGauge()), c.exp);
        EXPECT_EQ(Shown(panel->GetSkillLabel()), c.skill);
        EXPECT_EQ(Shown(panel->GetSkillList()), c.list);
        EXPECT_EQ(Shown(panel->GetCheckBox()), c.checkBox);
        // Even in the TYPE_CHECK kind the mark stays hidden, because nothing has checked the panel
        // yet.
        EXPECT_FALSE(Shown(panel->GetCheckMark()));
        EXPECT_TRUE(Shown(panel->GetFaceSprite()));
        EXPECT_EQ(panel->GetNameLabel()->getString(), "Hal Lv.1");
    }
}

TEST_F(PanelsTest, GaugesAndHungerMarksFollowTheMember) {
    Character* son = Member("SON");
    CharacterPanel* panel = CharacterPanel::create(son, CharacterPanel::TYPE_SATIETY);
    ASSERT_NE(panel, nullptr);
    // Half of the maximum is taken away for 50 percent, the whole satiety for 0, and 40 points of
    // experience are added, which make 40 percent of a level that needs 100.
    son->AddHp(-son->GetHpMax() / 2);
    son->AddSatiety(-son->GetSatiety());
    son->AddExp(40);
    panel->Refresh();
    EXPECT_EQ(panel->GetHpGauge()->GetPercent(), 50);
    EXPECT_EQ(panel->GetSatietyGauge()->GetPercent(), 0);
    // The experience gauge is not among the visible parts of TYPE_SATIETY, yet Refresh still has
    // to fill it.
    EXPECT_EQ(panel->GetExpGauge()->GetPercent(), 40);
    EXPECT_TRUE(Shown(panel->GetFoodMark()));
    EXPECT_FALSE(Shown(panel->GetAngerMark()));
}

TEST_F(PanelsTest, SkillKindShowsTheLevelOfTheNamedSkill) {
    struct Case {
        const char* skill;
        const char* text;
    };
    // A skill with a level reads Lv.3, one that is just known reads Known, and one the hero lacks
    // reads Unknown.
    const Case cases[] = {{"SWORD", "Lv.3"}, {"FEEL_TRAP", "Known"}, {"FIRE", "Unknown"}};
    PanelNode* node = PanelNode::create({Member("HERO")}, CharacterPanel::TYPE_GAUGE);
    ASSERT_NE(node, nullptr);
    for (const Case& c : cases) {
        // One node serves all the cases; the panel is fetched from the list again after each Reset
        // rather than kept from before it.
        node->Reset(CharacterPanel::TYPE_SKILL, c.skill);
        EXPECT_EQ(node->GetPanelList()[0]->GetSkillLabel()->getString(), c.text) << c.skill;
    }
}

TEST_F(PanelsTest, CheckingDisablingAndTouches) {
    PanelNode* node = PanelNode::create(family_, CharacterPanel::TYPE_CHECK);
    ASSERT_NE(node, nullptr);
    root_->addChild(node);
    std::vector<Character*> touched;
    // The sender is the touched panel itself, not its menu item, so the member can be read
    // straight from it.
    node->SetCallBack([&](eng::Ref* sender) {
        touched.push_back(static_cast<CharacterPanel*>(dynamic_cast<eng::Node*>(sender))->GetCharacter());
    });
    node->CheckArray({Member("SON"), Member("BABY")});
    EXPECT_EQ(node->GetCheckedFamily(), (std::vector<Character*>{Member("SON"), Member("BABY")}));

    CharacterPanel* son = node->FindPanel(Member("SON"));
    // Disabling hides the box and the mark and also takes the panel out of the checked family: of
    // SON and BABY only BABY remains, a count of 1.
    son->SetEnable(false);
    EXPECT_FALSE(Shown(son->GetCheckBox()));
    EXPECT_FALSE(Shown(son->GetCheckMark()));
    EXPECT_EQ(son->getColor(), CharacterPanel::kDisabledColor);
    EXPECT_EQ(node->GetCheckedFamily(), std::vector<Character*>{Member("BABY")});
    EXPECT_EQ(node->GetCheckedCount(), 1);
    EXPECT_TRUE(Shown(node->FindPanel(Member("BABY"))->GetCheckMark()));

    Step(1);
    Tap(son);
    EXPECT_TRUE(touched.empty());
    Tap(node->FindPanel(Member("WIFE")));
    EXPECT_EQ(touched, std::vector<Character*>{Member("WIFE")});

    // The son is still disabled from above and would not be counted, so all panels are enabled
    // before CheckAll can reach 6.
    node->EnableAll(true);
    node->CheckAll();
    EXPECT_EQ(node->GetCheckedCount(), 6);
    node->UnCheckAll();
    EXPECT_EQ(node->GetCheckedCount(), 0);
}

TEST_F(PanelsTest, SkillRowsShowPowerColourAndEmptyPlaces) {
    Character* hero = Member("HERO");
    Item* sword = Give("WPN_SWORD2");
    ASSERT_NE(sword, nullptr);
    // The sword is equipped before the list is made, so row 0, the SWORD skill, gets the weapon
    // colour and the power mark.
    game_->EquipWeapon(hero, sword);
    {
        // With true the hero's unused places are listed as well; the list made with false further
        // down ends after the known skills.
        SkillListNode* list = SkillListNode::create(hero, true);
        ASSERT_NE(list, nullptr);
        auto* power = list->GetRow(0)->getChildByTag<eng::Label*>(SkillListNode::kPowerTag);
        EXPECT_EQ(list->GetRowSkill(0), hero->GetSkill("SWORD"));
        EXPECT_EQ(power->getString(), std::to_string(hero->GetPower(hero->GetSkill("SWORD"))));
        EXPECT_EQ(power->getColor(), SkillListNode::kWeaponPowerColor);
        EXPECT_TRUE(Shown(list->GetRow(0)->getChildByTag(SkillListNode::kPowerMarkTag)));
        EXPECT_FALSE(Shown(list->GetRow(1)->getChildByTag(SkillListNode::kPowerMarkTag)));  // FEEL_TRAP
        // The hero has five places and two skills: three empty grey rows, the rest hidden.
        for (int i = 2; i < 5; ++i) {
            EXPECT_TRUE(Shown(list->GetRow(i))) << i;
            EXPECT_EQ(list->GetRow(i)->getColor(), SkillListNode::kLockedColor);
            EXPECT_EQ(list->GetRowSkill(i), nullptr);
        }
        EXPECT_FALSE(Shown(list->GetRow(5)));
    }
    // Adds a third skill directly to the hero's list, so TWO_HAND becomes row 2 and row 3 is the
    // first hidden one.
    hero->GetSkillList().push_back(
        std::make_unique<Skill>(GameState::getSystem()->FindSkillData("TWO_HAND"), 1));
    // Without the weapon the power of row 0 goes back to black.
    game_->TakeOffWeapon(hero);
    SkillListNode* list = SkillListNode::create(hero, false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRow(0)->getChildByTag(SkillListNode::kPowerTag)->getColor(), eng::Color3B::BLACK);
    EXPECT_EQ(list->GetRow(2)->getColor(), SkillListNode::kFinalColor);
    EXPECT_FALSE(Shown(list->GetRow(3)));
}

TEST_F(PanelsTest, StarsAndThePoppingStar) {
    LoveLayer* love = LoveLayer::create();
    ASSERT_NE(love, nullptr);
    root_->addChild(love);
    // Stars 0 to 2 are lit and the last of them, index 2, pops: it starts at half size, is above
    // 1.5 after 12 steps and has settled at 1.0 after 42.
    love->RefreshWithEffect(3);
    for (int i = 0; i < LoveLayer::kStars; ++i)
        EXPECT_EQ(FrameOf(love->GetStar(i), "STAR"), i < 3 ? "STAR" : "other") << i;
    EXPECT_FLOAT_EQ(love->GetStar(2)->getScale(), 0.5f);
    Step(12);
    EXPECT_GT(love->GetStar(2)->getScale(), 1.5f);
    Step(30);
    EXPECT_FLOAT_EQ(love->GetStar(2)->getScale(), 1.0f);
}

TEST_F(PanelsTest, JobPanelChecks) {
    AlbaPanel* job = AlbaPanel::create("MENU_ALBA", "Bakery", "Knead the dough\nbefore sunrise.");
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->getContentSize(), eng::Size(350, 160));
    EXPECT_FALSE(job->IsChecked());
    job->Check(true);
    EXPECT_TRUE(job->IsChecked());
    // The text has its own line break but must still keep to about 220 of the panel's 350; the
    // half unit allows for rounding.
    EXPECT_LE(job->GetDetailLabel()->getBoundingBox().size.width, 220.5f);
}

TEST_F(PanelsTest, DetailPageTitlesAndTheHerosMissingBond) {
    CharacterDetailLayer* detail = CharacterDetailLayer::create();
    ASSERT_NE(detail, nullptr);
    detail->SetCharacter(Member("HERO"));
    EXPECT_FALSE(detail->GetLoveLayer()->isVisible());
    EXPECT_FALSE(detail->GetWeapon2Button()->isVisible());
    EXPECT_EQ(detail->GetLevelLabel()->getString(), "Level 1 (Exp : 0/ 100)");

    Character* wife = Member("WIFE");
    // Each call adds one star, so the page has to show 2 when the wife is set on it afterwards.
    wife->IncreaseLove();
    wife->IncreaseLove();
    detail->SetCharacter(wife);
    EXPECT_TRUE(detail->GetLoveLayer()->isVisible());
    EXPECT_EQ(detail->GetLoveLayer()->GetStars(), 2);
    // Without an ending the title is the relation from the character's data; ending 1 or 2
    // replaces it with the hero's or the devil's title.
    EXPECT_EQ(detail->GetTitleLabel()->getString(), wife->GetData()->GetRelation());
    wife->SetEnding(1);
    EXPECT_EQ(CharacterDetailLayer::TitleOf(wife), GameState::getInstance()->GetSystemString("TITLE_HERO"));
    wife->SetEnding(2);
    EXPECT_EQ(CharacterDetailLayer::TitleOf(wife), GameState::getInstance()->GetSystemString("TITLE_DEVIL"));

    // Built here from the DAUGHTER data and not part of the game's family. As a challenger it gets
    // a title of its own, and its bond is hidden as the hero's is.
    Character challenger(GameState::getSystem()->FindCharacterData("DAUGHTER"), 1);
    challenger.SetChallenge();
    EXPECT_EQ(CharacterDetailLayer::TitleOf(&challenger), "Brawler");
    detail->SetCharacter(&challenger);
    EXPECT_FALSE(detail->GetLoveLayer()->isVisible());
}

TEST_F(PanelsTest, EquippingThroughTheStatusScreen) {
    StatusLayer* status = StatusLayer::create();
    ASSERT_NE(status, nullptr);
    root_->addChild(status);
    std::vector<int> modes;
    // All hooks write into this one list, so the comparisons below check the order between town
    // and menu calls too.
    std::vector<std::string> calls;
    std::function<void(eng::Ref*)> equip;
    StatusLayer::TownHooks town;
    town.hideAll = [&] { calls.push_back("hide"); };
    town.changeMode = [&](int mode) { calls.push_back("town " + std::to_string(mode)); };
    StatusLayer::MenuHooks menu;
    // Keeps the callback that the status screen hands to the equipment list, so the test can
    // choose a row itself.
    menu.showEquipList = [&](Character* member, int menuMode, std::function<void(eng::Ref*)> callback) {
        calls.push_back(member->GetData()->GetID() + " list " + std::to_string(menuMode));
        equip = std::move(callback);
    };
    menu.refresh = [&] { calls.push_back("refresh"); };
    // The hooks have to be in place before the first tap, since that tap already uses them.
    status->Set(root_, town, menu);
    status->SetCallback([&](eng::Ref* m) { modes.push_back(dynamic_cast<eng::Integer*>(m)->getValue()); });

    CharacterDetailLayer* detail = status->GetCharacterDetailLayer();
    Character* hero = Member("HERO");
    ASSERT_EQ(detail->GetCharacter(), hero);
    Item* sword = Give("WPN_SWORD2");
    ASSERT_NE(sword, nullptr);
    const std::string swordText = sword->GetItemString();

    Step(1);
    Tap(detail->GetWeaponButton());
    EXPECT_EQ(detail->GetWeaponButton()->getChildByTag(SCALE9_BACK_TAG)->getColor(),
              CharacterDetailLayer::kChosenButtonColor);
    // Calling an empty std::function throws, so the test stops here if the tap did not ask for a
    // list.
    ASSERT_TRUE(equip);
    EXPECT_EQ(modes, std::vector<int>{1});
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "HERO list 6"}));

    // The callback reads the chosen Item from the user data of the node it is given; a bare node
    // is enough for that.
    eng::Node* row = eng::Node::create();
    row->setUserData(sword);
    equip(row);
    EXPECT_EQ(hero->GetEquipedWeapon(), sword);
    auto weaponText = [&] {
        return detail->GetWeaponButton()->getChildByTag<eng::Label*>(TEXT_LABEL_TAG)->getString();
    };
    EXPECT_EQ(weaponText(), swordText);

    // Taking off runs through the same callback: a special item of the game stands in the row and
    // empties the weapon slot instead of filling it.
    row->setUserData(game_->GetTakeOffWeaponItem());
    equip(row);
    EXPECT_EQ(hero->GetEquipedWeapon(), nullptr);
    EXPECT_EQ(weaponText(), "None");
    EXPECT_NE(game_->FindItem(sword->GetData()), nullptr);  // back in the bag

    // Cleared so that the next comparison holds just the calls made by the menu's messages.
    calls.clear();
    EXPECT_FALSE(status->MenuLayerCallback(eng::String::create("study")));
    // With the weapon list open, "main" is handled: the screen returns to the detail mode, tells
    // the town and hides the list, and the weapon button loses its chosen colour. The message
    // "study" just before is left to others, hence false.
    EXPECT_TRUE(status->MenuLayerCallback(eng::String::create("main")));
    EXPECT_EQ(status->GetMode(), StatusLayer::MODE_DETAIL);
    EXPECT_EQ(calls, (std::vector<std::string>{"town 2", "hide"}));
    EXPECT_EQ(detail->GetWeaponButton()->getChildByTag(SCALE9_BACK_TAG)->getColor(), eng::Color3B::WHITE);
    EXPECT_FALSE(status->MenuLayerCallback(eng::String::create("main")));  // no list open any more
}

TEST_F(PanelsTest, EquipmentButtonsNeedAParentLayer) {
    CharacterDetailLayer* detail = CharacterDetailLayer::create();
    ASSERT_NE(detail, nullptr);
    root_->addChild(detail);
    detail->SetCharacter(Member("HERO"));
    std::vector<std::string> heard;
    detail->SetCallBack([&](eng::Ref* m) { heard.push_back(dynamic_cast<eng::String*>(m)->getString()); });
    Step(1);
    // Without a parent layer the tap is dropped silently. The single "armor" heard at the end
    // shows that it is not made up for later.
    Tap(detail->GetArmorButton());
    EXPECT_TRUE(heard.empty());
    detail->SetParentLayer(root_);
    Tap(detail->GetArmorButton());
    EXPECT_EQ(heard, std::vector<std::string>{"armor"});
}

}  // namespace
