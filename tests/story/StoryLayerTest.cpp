/*
 * These tests play small story pages of their own through StoryLayer and check what it shows and
 * what it changes in the game. The fixture adds the pages to the loaded catalog, starts a new game
 * and puts a layer under the test's root node. A test then jumps to a page with Play, taps through
 * it with Continue and reads the dialog, buttons, portraits, boxes and assets. The catalog, the
 * sound table and the battle panel hooks outlive a single test, so set-up loads the first two only
 * when needed and tear-down restores the hooks.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <tuple>
#include <vector>

#include "catalog/GameSound.h"
#include "catalog/GameSystem.h"
#include "catalog/SkillData.h"
#include "dungeon/battle/BattleLayer.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/Skill.h"
#include "story/StoryBattlePanel.h"
#include "story/StoryLayer.h"
#include "town/layer/LoveLayer.h"
#include "ui/CustomMessageBox.h"
#include "ui/UiFixture.h"
#include "ui/WidgetBuilder.h"

namespace {

// One line of a page. Lines that share a page number are played in the order of the table, and the
// form of param depends on the command.
struct Line {
    int page;
    const char* command;
    const char* param;
    const char* text;
};

// Pages of our own, far above the shipped ones, added once to the loaded catalog.
const Line kPages[] = {
    // A question and its two answers.
    {90000, "RIGHT_FACE", "FACE_WIFE", ""},
    {90000, "YES_NO", "90001,90002", ""},
    {90000, "RIGHT_TALK", "", "Shall we have stew tonight?"},
    {90000, "RIGHT_TALK", "", "(not reached)"},
    {90001, "RIGHT_TALK", "", "Stew it is."},
    {90002, "RIGHT_TALK", "", "Bread, then."},
    // A question that asks nothing: the page goes on.
    {90003, "YES_NO", "-1,90002", ""},
    {90003, "RIGHT_TALK", "", "Just a thought."},
    {90003, "RIGHT_TALK", "", "Anyway."},
    // The checks.
    {90010, "HP_CHECK", "50,-1,90011", ""},
    {90010, "RIGHT_TALK", "", "strong"},
    {90011, "RIGHT_TALK", "", "weak"},
    {90012, "GOLD_CHECK", "100,90013,90011", ""},
    {90013, "RIGHT_TALK", "", "rich"},
    {90014, "ASSET_CHECK", "EVENT_YES_NO,1,90013,90011", ""},
    {90015, "SP_CHECK", "10,90013,90011", ""},
    {90016, "HP_CHECK", "50,90013", ""},
    {90016, "RIGHT_TALK", "", "too few parts"},
    // Asset changes and what skipping keeps.
    {90020, "ASSET", "GOLD-30", ""},
    {90020, "RIGHT_TALK", "", "Thirty for the baker."},
    {90021, "SKIP_ON", "", ""},
    {90021, "RIGHT_TALK", "", "A long story begins."},
    {90021, "ASSET", "GOLD-30", ""},
    {90021, "LOVE", "WIFE", ""},
    {90021, "RIGHT_TALK", "", "It goes on and on."},
    {90021, "GOTO", "90022", ""},
    {90021, "RIGHT_TALK", "", "(never)"},
    {90022, "RIGHT_TALK", "", "Where the skipping stopped."},
    // Items.
    {90030, "GET_ITEM", "ITEM0", ""},
    {90030, "RIGHT_TALK", "", "A potion!"},
    {90031, "GET_ITEM", "NO_SUCH_ITEM ALSO_NONE", ""},
    {90031, "RIGHT_TALK", "", "Nothing there."},
    {90032, "SKIP_ON", "", ""},
    {90032, "RIGHT_TALK", "", "Before the gift."},
    {90032, "GET_ITEM", "ITEM0", ""},
    {90032, "RIGHT_TALK", "", "After the gift."},
    // Bond.
    {90040, "LOVE", "WIFE", ""},
    {90040, "RIGHT_TALK", "", "Thank you, dear."},
    {90041, "LOVE", "NOBODY", ""},
    {90041, "RIGHT_TALK", "", "Who?"},
    // Choices.
    {90050, "SELECT", "90051,90052", "Left road/Right road"},
    {90050, "RIGHT_TALK", "", "(not reached)"},
    {90051, "RIGHT_TALK", "", "left"},
    {90052, "RIGHT_TALK", "", "right"},
    {90053, "SELECT", "90051,90052", "Only road"},
    // Missing things go on.
    {90060, "LEFT_FACE", "FACE_NOBODY", ""},
    {90060, "IMAGE", "NO_PICTURE,10,10", ""},
    {90060, "SOUND", "NO_SOUND", ""},
    {90060, "BG", "NO_BACKGROUND", ""},
    {90060, "BGM", "NO_MUSIC", ""},
    {90060, "ARROW", "NO_BUTTON", ""},
    {90060, "UNKNOWN_WORD", "", ""},
    {90060, "HIDE", "NOTHING", ""},
    {90060, "ASSET", "GOLD", ""},
    {90060, "GOTO", "99999", ""},
    {90061, "GOTO", "90061", ""},
    // Dialog.
    {90070, "RIGHT_TALK", "0", "Record: {N}"},
    {90070, "LEFT_TALK", "BOAT_RECORD", "Record: {N}"},
    {90071, "RIGHT_TALK", "",
     "This line is far too long to fit inside a balloon without being shrunk down to size, in any language"},
    {90072, "BGM", "BGM_TOWN1", ""},
    {90072, "BGM", "0", ""},
    {90073, "BGM", "BGM_TOWN1", ""},
    {90073, "BGM", "", ""},
    // Battles.
    {90080, "BATTLE", "0,90081,90082,90083", ""},
    {90080, "RIGHT_TALK", "", "no fight"},
    {90081, "RIGHT_TALK", "", "won"},
    {90082, "RIGHT_TALK", "", "lost"},
    {90083, "RIGHT_TALK", "", "ran"},
    // Portraits, the info box, pictures.
    {90090, "LEFT_FACE", "FACE_HERO0", ""},
    {90090, "RIGHT_FACE", "FACE_BABY", ""},
    {90090, "SHOW_INFO", "", ""},
    {90090, "IMAGE", "GOLD,100,200", ""},
    {90090, "RIGHT_TALK", "", "Hi!"},
    {90090, "INTRODUCE", "RIGHT", "Bean"},
    {90090, "HIDE", "TALK_BALLOON", ""},
    // Tutorial arrows over the owner's buttons.
    {90100, "ARROW", "REST", ""},
    {90100, "RIGHT_TALK", "", "Rest here."},
    {90100, "ARROW_ROTATE", "SYSTEM", ""},
    {90100, "RIGHT_TALK", "", "Save here."},
    {90100, "HIDE", "ARROW", ""},
    {90100, "RIGHT_TALK", "", "That's all."},
    // Timed steps.
    {90110, "RIGHT_FACE", "FACE_TOMAS", ""},
    {90110, "FADE_OUT", "", ""},
    {90110, "THIEF", "", ""},
    {90110, "FADE_IN", "", ""},
    {90110, "QUAKE", "", ""},
    {90110, "RIGHT_TALK", "", "He got away!"},
};

// Gives each test a new game and a new story layer, along with helpers that act as the player
// would. A fatal failure in SetUp skips the test body, but TearDown still runs.
class StoryLayerTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameSystem* system = GameState::getSystem();
        ASSERT_NE(system, nullptr);
        // The sound table belongs to a singleton and stays loaded for later tests, so it is read
        // only once.
        if (GameSound::getInstance()->GetSoundTable().empty()) GameSound::getInstance()->Init();
        // Page 90000 stands for the whole set. Without this check every test would append the same
        // lines again and the pages would play them twice.
        if (system->GetTalkList(90000).empty()) {
            Json::Value root(Json::arrayValue);
            for (const Line& l : kPages) {
                Json::Value r;
                r["PAGE"] = l.page;
                r["COMMAND"] = l.command;
                r["PARAM"] = l.param;
                // Both languages get the same text, so the expected strings do not depend on the
                // language in use.
                r["KOR"] = l.text;
                r["ENG"] = l.text;
                root.append(r);
            }
            const std::string bytes = Json::FastWriter().write(root);
            ASSERT_TRUE(system->ReadDataFile("data/story.json", bytes.data(), bytes.size()));
        }
        GameState::getInstance()->CreateGame();
        game_ = GameState::getGame();
        game_->NewGame();
        story_ = StoryLayer::create();
        ASSERT_NE(story_, nullptr);
        root_->addChild(story_, 10);
        // Counts how often a story ends, which lets the tests catch a page that ends twice as well
        // as one that never ends.
        story_->SetEndCallback([this] { ++ends_; });
    }
    // The hooks are static and some tests replace them with lambdas that refer to their own
    // locals, so the real ones are put back before anything else is torn down.
    void TearDown() override {
        StoryLayer::SetBattlePanelHooks(BattlePanelHooksForStories());
        UiTest::TearDown();
    }

    // The single step lets the layer run the page's commands up to the first one that waits.
    void Play(int page) {
        story_->Goto(page);
        Step(1);
    }
    // Finishes the line being written and steps on, as a player taps twice.
    void Continue() {
        // A failed ASSERT leaves only this helper, not the calling test, so the test goes on with
        // its own checks.
        ASSERT_TRUE(story_->IsWaitingForTap());
        // The first tap only completes a line that is still being written. If it is already
        // complete, that tap is left out, or the story would move on by two lines.
        if (story_->IsWriting()) Tap(story_->GetContinueItem());
        Tap(story_->GetContinueItem());
    }
    eng::Node* Box() const { return story_->getChildByName("story_box"); }
    // An empty string means there is no box, so a search in it fails instead of reading through a
    // null pointer.
    std::string BoxMessage() const {
        auto* box = dynamic_cast<MessageBoxBase*>(Box());
        return box ? box->GetBoxData().message : std::string();
    }
    void CloseBox() {
        auto* box = dynamic_cast<MessageBoxBase*>(Box());
        ASSERT_NE(box, nullptr);
        // The button with tag 0 is the one that confirms the box.
        Tap(box->GetMenu()->getChildByTag(0));
    }
    // Null counts as not shown. Only the node's own flag is read, so a hidden parent goes
    // unnoticed.
    bool Shown(const eng::Node* node) const { return node && node->isVisible(); }
    Character* Member(const char* id) const { return game_->FindFamily(id); }

    GameData* game_ = nullptr;
    StoryLayer* story_ = nullptr;
    int ends_ = 0;
};

TEST_F(StoryLayerTest, YesNoAsksWithOnlyTheTwoAnswersAndKeepsThePortraits) {
    Play(90000);
    EXPECT_EQ(story_->GetDialogText(), "Shall we have stew tonight?");
    EXPECT_TRUE(Shown(story_->GetYesButton()));
    EXPECT_TRUE(Shown(story_->GetNoButton()));
    EXPECT_FALSE(Shown(story_->GetContinueItem()));
    Tap(story_->GetContinueItem()->getParent());  // a tap elsewhere does not step on
    // Line indexes start at 0: the portrait is 0, the question's pages are 1 and the question's
    // text is 2, where the story must still stand.
    EXPECT_EQ(story_->GetLineIndex(), 2);

    Tap(story_->GetYesButton());
    Step(1);
    EXPECT_EQ(story_->GetPage(), 90001);
    EXPECT_EQ(story_->GetDialogText(), "Stew it is.");
    // Page 90001 sets no portrait, so the one seen here was carried over from the question's page.
    EXPECT_TRUE(Shown(story_->GetRightPortrait()));
    EXPECT_FALSE(Shown(story_->GetYesButton()));
    // The answer page has one line, so stepping on from it ends the story.
    Continue();
    EXPECT_EQ(ends_, 1);

    // A question left open never carries into a page the owner jumps to.
    Play(90000);
    ASSERT_TRUE(Shown(story_->GetYesButton()));
    Play(90002);
    EXPECT_FALSE(Shown(story_->GetYesButton()));
    EXPECT_FALSE(Shown(story_->GetNoButton()));
    EXPECT_TRUE(Shown(story_->GetContinueItem()));
}

TEST_F(StoryLayerTest, YesNoWithANegativePageAsksNothing) {
    // With -1 as the first page, YES_NO leaves the following talk line an ordinary one that waits
    // for a tap.
    Play(90003);
    EXPECT_FALSE(Shown(story_->GetYesButton()));
    EXPECT_TRUE(Shown(story_->GetContinueItem()));
    EXPECT_EQ(story_->GetDialogText(), "Just a thought.");
    Continue();
    EXPECT_EQ(story_->GetDialogText(), "Anyway.");
}

TEST_F(StoryLayerTest, ChecksJumpOrGoOn) {
    // The values are set before the page is played. A case that stays on its own page has
    // expectPage equal to page.
    struct Case {
        int page, hp, sp, gold, yesNo;
        int expectPage;
        const char* text;
    };
    // A check takes a limit, the page for reaching it and the page for missing it. Reaching it is
    // enough: 50 HP passes a limit of 50 and 99 gold fails a limit of 100. A target of -1 stays on
    // the page, and so does a check with too few parts, even at 1 HP.
    const Case cases[] = {
        {90010, 40, 0, 0, 0, 90011, "weak"},         {90010, 50, 0, 0, 0, 90010, "strong"},
        {90012, 0, 0, 99, 0, 90011, "weak"},         {90012, 0, 0, 100, 0, 90013, "rich"},
        {90014, 0, 0, 0, 1, 90013, "rich"},          {90014, 0, 0, 0, 0, 90011, "weak"},
        {90015, 0, 9, 0, 0, 90011, "weak"},          {90015, 0, 10, 0, 0, 90013, "rich"},
        {90016, 1, 0, 0, 0, 90016, "too few parts"},
    };
    Character* hero = game_->GetMe();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " hp " + std::to_string(c.hp) + " sp " + std::to_string(c.sp) +
                     " gold " + std::to_string(c.gold));
        // HP and SP can only be changed by a difference here, so the difference to the wanted
        // value is added.
        hero->AddHp(c.hp - hero->GetHp());
        hero->AddSp(c.sp - hero->GetSp());
        game_->SetAsset("GOLD", c.gold);
        game_->SetAsset("EVENT_YES_NO", c.yesNo);
        Play(c.page);
        Step(1);
        EXPECT_EQ(story_->GetPage(), c.expectPage);
        EXPECT_EQ(story_->GetDialogText(), c.text);
    }
}

TEST_F(StoryLayerTest, AssetChangesOnBoundedAssets) {
    struct Case {
        const char* param;
        const char* asset;
        int before, after;
    };
    // Results are held to the asset's range: 500 - 900 stops at 0, and EVENT_YES_NO turns 7 into 1
    // and -5 into 0. Without an operator, or without a number after it, the asset keeps its value.
    const Case cases[] = {
        {"GOLD-30", "GOLD", 500, 470},
        {"GOLD+30", "GOLD", 500, 530},
        {"GOLD-900", "GOLD", 500, 0},
        {"EVENT_YES_NO=1", "EVENT_YES_NO", 0, 1},
        {"EVENT_YES_NO=7", "EVENT_YES_NO", 0, 1},
        {"EVENT_YES_NO=-5", "EVENT_YES_NO", 1, 0},
        {"GOLD", "GOLD", 500, 500},
        {"GOLD=", "GOLD", 500, 500},
        {"TURN=-5", "TURN", 3, 0},
    };
    GameSystem* system = GameState::getSystem();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.param);
        // Each case has its own page, numbered from 91000 by its place in the table. The pages
        // stay in the catalog, so they are added only when absent.
        const int page = 91000 + static_cast<int>(i);
        if (system->GetTalkList(page).empty()) {
            const std::string bytes = std::string("[{\"PAGE\":") + std::to_string(page) +
                                      ",\"COMMAND\":\"ASSET\",\"PARAM\":\"" + c.param + "\"}]";
            ASSERT_TRUE(system->ReadDataFile("data/story.json", bytes.data(), bytes.size()));
        }
        game_->SetAsset(c.asset, c.before);
        Play(page);
        EXPECT_EQ(game_->GetAsset(c.asset), c.after);
    }
    // Played through, an ASSET line takes effect once.
    game_->SetAsset("GOLD", 500);
    Play(90020);
    Continue();
    // Tapping through the line that follows must not take the 30 again: 500 - 30 = 470, not 440.
    EXPECT_EQ(game_->GetAsset("GOLD"), 470);
}

TEST_F(StoryLayerTest, SkippingKeepsAssetsPassesLoveAndStopsAtGoto) {
    // A known start value, so that the 30 spent by the skipped ASSET line shows up as 470.
    game_->SetAsset("GOLD", 500);
    Play(90021);
    EXPECT_TRUE(story_->IsSkipable());
    story_->PushSkip(nullptr);
    story_->PushSkip(nullptr);  // one question only
    eng::Node* question = root_->getChildByTag(StoryLayer::kSkipQuestionTag);
    ASSERT_NE(question, nullptr);
    int questions = 0;
    // The question hangs on the root node, not on the story layer. Each comparison adds 1 or 0, so
    // the sum is the number of questions open.
    for (eng::Node* child : root_->getChildren())
        questions += child->getTag() == StoryLayer::kSkipQuestionTag;
    EXPECT_EQ(questions, 1);
    Tap(dynamic_cast<MessageBoxBase*>(question)->GetMenu()->getChildByTag(0));  // OK
    Step(2);
    EXPECT_EQ(game_->GetAsset("GOLD"), 470);
    // Skipping runs the ASSET line but passes over the LOVE line, so the bond stays at its
    // starting value.
    EXPECT_EQ(Member("WIFE")->GetLove(), 0);
    // GOTO is still followed while skipping, and the skipping ends on the page it leads to, whose
    // first line is shown as usual.
    EXPECT_EQ(story_->GetPage(), 90022);
    EXPECT_FALSE(story_->IsSkipping());
    EXPECT_EQ(story_->GetDialogText(), "Where the skipping stopped.");
    EXPECT_FALSE(story_->IsSkipable());  // a new page needs its own SKIP_ON
    Continue();
    EXPECT_EQ(ends_, 1);
}

TEST_F(StoryLayerTest, GetItemShowsItsBoxOnceAndSkipIsNotOfferedOverIt) {
    ItemData* potion = GameState::getSystem()->FindItemData("ITEM0");
    ASSERT_NE(potion, nullptr);
    Play(90030);
    ASSERT_NE(Box(), nullptr);
    EXPECT_NE(BoxMessage().find(potion->GetName()), std::string::npos) << BoxMessage();
    ASSERT_NE(game_->FindItem(potion), nullptr);
    EXPECT_EQ(game_->FindItem(potion)->GetCount(), 1);
    // With the box open there is no way to step on underneath it. Closing the box is what
    // continues the page.
    EXPECT_FALSE(Shown(story_->GetContinueItem()));
    CloseBox();
    Step(1);
    EXPECT_EQ(story_->GetDialogText(), "A potion!");
    // Closing the box must not hand out the item a second time.
    EXPECT_EQ(game_->FindItem(potion)->GetCount(), 1);

    Play(90031);  // no such items: no box, the page goes on
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(story_->GetDialogText(), "Nothing there.");

    // While the box is up there is no skipping, so the page cannot end twice.
    Play(90032);
    Continue();
    ASSERT_NE(Box(), nullptr);
    // SKIP_ON is in force on this page, so it is the open box alone that blocks skipping here.
    EXPECT_FALSE(story_->IsSkipable());
    story_->PushSkip(nullptr);
    EXPECT_EQ(root_->getChildByTag(StoryLayer::kSkipQuestionTag), nullptr);
    CloseBox();
    Step(1);
    EXPECT_EQ(story_->GetDialogText(), "After the gift.");
    Continue();
    // The extra steps give a late second ending time to show up in the count.
    Step(5);
    EXPECT_EQ(ends_, 1);
    // One potion came from page 90030 and one from 90032. The page with unknown items added none.
    EXPECT_EQ(game_->FindItem(potion)->GetCount(), 2);
}

TEST_F(StoryLayerTest, GetItemWhileSkippingGivesTheItemWithoutABox) {
    ItemData* potion = GameState::getSystem()->FindItemData("ITEM0");
    Play(90032);
    story_->PushSkip(nullptr);
    auto* question = dynamic_cast<MessageBoxBase*>(root_->getChildByTag(StoryLayer::kSkipQuestionTag));
    ASSERT_NE(question, nullptr);
    Tap(question->GetMenu()->getChildByTag(0));
    Step(2);
    EXPECT_EQ(Box(), nullptr);
    // There is no GOTO on this page, so skipping runs past the last line and ends the story, once.
    EXPECT_EQ(ends_, 1);
    ASSERT_NE(game_->FindItem(potion), nullptr);
    EXPECT_EQ(game_->FindItem(potion)->GetCount(), 1);
}

TEST_F(StoryLayerTest, BondRisesWithItsMessagesAndTheSoulSkillComesOnce) {
    Character* wife = Member("WIFE");
    const std::string name = wife->GetData()->GetName();
    // The field from is the bond before the page is played. The page raises it by one, and the
    // panel shows the new value as stars.
    struct Case {
        int from;
        const char* key;
    };
    // The three starting points are the first step, a step in the middle and the step to the
    // highest bond of 5. The same character is used throughout, so the values must rise.
    const Case cases[] = {{0, "RELATIONSHIP_LV1"}, {2, "RELATIONSHIP_LV_UP"}, {4, "RELATIONSHIP_LV5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        while (wife->GetLove() < c.from) wife->IncreaseLove();
        Play(90040);
        EXPECT_EQ(wife->GetLove(), c.from + 1);
        EXPECT_TRUE(Shown(story_->GetLovePanel()));
        EXPECT_EQ(story_->GetLovePanel()->GetStars(), c.from + 1);
        // The panel with the stars comes first and the message box follows only after a delay,
        // which is why the box is looked for both before and after the 61 steps.
        EXPECT_EQ(Box(), nullptr);
        Step(61);
        ASSERT_NE(Box(), nullptr);
        std::string expected = GameState::getInstance()->GetSystemString(c.key);
        EXPECT_NE(BoxMessage().find(name), std::string::npos) << BoxMessage();
        CloseBox();
        Step(1);
        EXPECT_EQ(story_->GetDialogText(), "Thank you, dear.");
        Continue();
    }
    // The last case has just brought the bond from 4 to 5, and this is what grants the skill and
    // starts the victory music, played once without a loop.
    EXPECT_TRUE(wife->HasSkill("IRON_BODY"));
    EXPECT_EQ(GameSound::getInstance()->GetCurrentMusic(), "BGM_VICTORY");
    EXPECT_FALSE(GameSound::getInstance()->IsLoop());

    // At the top already: no second soul skill.
    Play(90040);
    Step(61);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(BoxMessage().find("IRON_BODY"), std::string::npos);
    CloseBox();
    // Counts the skill in the list instead of asking HasSkill, which could not tell one copy from
    // two.
    int copies = 0;
    for (const auto& skill : wife->GetSkillList()) copies += skill->GetData()->GetID() == "IRON_BODY";
    EXPECT_EQ(copies, 1);
    // The page was played once more at the top, and the bond stays at 5.
    EXPECT_EQ(wife->GetLove(), 5);

    Play(90041);  // nobody of that name: the page goes on
    EXPECT_EQ(story_->GetDialogText(), "Who?");
}

TEST_F(StoryLayerTest, SelectJumpsByTheChosenItem) {
    Play(90050);
    ASSERT_TRUE(Shown(story_->GetSelectItem(0)));
    ASSERT_TRUE(Shown(story_->GetSelectItem(1)));
    EXPECT_FALSE(Shown(story_->GetContinueItem()));
    // Reads the label attached to the choice button by its tag, so it also works on a button that
    // is hidden.
    auto caption = [&](int i) {
        return story_->GetSelectItem(i)->getChildByTag<eng::Label*>(TEXT_LABEL_TAG)->getString();
    };
    EXPECT_EQ(caption(0), "Left road");
    EXPECT_EQ(caption(1), "Right road");
    Tap(story_->GetSelectItem(1));
    Step(1);
    EXPECT_EQ(story_->GetDialogText(), "right");
    EXPECT_FALSE(Shown(story_->GetSelectItem(0)));

    Play(90053);
    EXPECT_TRUE(Shown(story_->GetSelectItem(0)));
    // This page names two target pages but has only one caption, and a choice without a caption is
    // not offered.
    EXPECT_FALSE(Shown(story_->GetSelectItem(1)));
    EXPECT_EQ(caption(0), "Only road");
    // A jump from elsewhere never leaves the choice standing.
    Play(90051);
    EXPECT_FALSE(Shown(story_->GetSelectItem(0)));
}

TEST_F(StoryLayerTest, MissingThingsAreLoggedAndThePageEnds) {
    eng::LogCapture log;
    // The page has an ASSET line with no operator, so the gold must be the same afterwards.
    const int gold = game_->GetAsset("GOLD");
    Play(90060);
    // None of the failing commands waits for a tap, so the page runs through to its GOTO. The
    // target has no lines, and the story ends there.
    Step(2);
    EXPECT_EQ(ends_, 1);
    EXPECT_EQ(game_->GetAsset("GOLD"), gold);
    EXPECT_FALSE(Shown(story_->GetLeftPortrait()));
    EXPECT_FALSE(Shown(story_->GetPicture()));
    EXPECT_FALSE(Shown(story_->GetBackground()));
    for (const char* missing : {"FACE_NOBODY", "NO_PICTURE", "NO_SOUND", "NO_BACKGROUND", "NO_MUSIC",
                                "NO_BUTTON", "Story page 99999 has no lines"})
        EXPECT_TRUE(log.contains(missing)) << missing;

    // A page that only jumps to itself is cut off instead of spinning for ever.
    log.clear();
    Play(90061);
    // One step per jump is enough to reach the limit, and the few extra steps leave room for the
    // cut-off itself.
    Step(StoryLayer::kMaxJumpsWithoutWait + 5);
    // The count goes on from the first page of this test, so the cut-off adds exactly one ending.
    EXPECT_EQ(ends_, 2);
    EXPECT_TRUE(log.contains("keeps jumping"));
}

TEST_F(StoryLayerTest, LinesAreWrittenOutAndATapOrAKeyFinishesThem) {
    Play(90001);
    EXPECT_TRUE(story_->IsWriting());
    // The page has a single line, so if this tap also stepped on, the story would end. The checks
    // below show that it has not.
    Tap(story_->GetContinueItem());
    EXPECT_FALSE(story_->IsWriting());
    EXPECT_EQ(story_->GetPage(), 90001);
    EXPECT_EQ(ends_, 0);

    Play(90003);
    ASSERT_TRUE(story_->IsWriting());
    // Keys go through the director's dispatcher as real input does, and each press is followed by
    // its release.
    auto* keys = eng::Director::getInstance()->getEventDispatcher();
    keys->dispatchKey(eng::EventKeyboard::KeyCode::KEY_SPACE, true);
    keys->dispatchKey(eng::EventKeyboard::KeyCode::KEY_SPACE, false);
    // The first key does the work of the first tap and only completes the line. The next one moves
    // to the following line.
    EXPECT_FALSE(story_->IsWriting());
    EXPECT_EQ(story_->GetDialogText(), "Just a thought.");
    keys->dispatchKey(eng::EventKeyboard::KeyCode::KEY_ENTER, true);
    keys->dispatchKey(eng::EventKeyboard::KeyCode::KEY_ENTER, false);
    EXPECT_EQ(story_->GetDialogText(), "Anyway.");
    Step(120);  // written out by itself
    EXPECT_FALSE(story_->IsWriting());
}

TEST_F(StoryLayerTest, TalkLinesFillInTextAssetsAndStayInsideTheBalloon) {
    game_->SetTextAsset("BOAT_RECORD", "42.5");
    Play(90070);
    // The parameter 0 names no text asset, so the placeholder stays as it is. The next line names
    // BOAT_RECORD, and {N} becomes 42.5.
    EXPECT_EQ(story_->GetDialogText(), "Record: {N}");
    // One balloon picture serves both sides. It is mirrored with a scale of -1 for the speaker on
    // the right and has its normal scale for the one on the left.
    EXPECT_EQ(story_->GetBalloon()->getScaleX(), -1.0f);
    Continue();
    EXPECT_EQ(story_->GetDialogText(), "Record: 42.5");
    EXPECT_EQ(story_->GetBalloon()->getScaleX(), 1.0f);

    Play(90071);
    // Completes the line first, so that the whole text is measured and not just the part written
    // so far.
    Tap(story_->GetContinueItem());
    const eng::Rect balloon = story_->GetBalloon()->getBoundingBox();
    for (eng::Node* label : story_->GetDialogNode()->getChildren()) {
        const eng::Rect box = label->getBoundingBox();
        // The label's box is relative to the dialog node, which may be moved or scaled. Going
        // through world space and taking off the layer's origin brings both edges into the layer's
        // coordinates, where they can be compared with the balloon.
        const eng::Vec2 left =
            story_->GetDialogNode()->convertToWorldSpace(eng::Vec2(box.getMinX(), box.getMinY()));
        const eng::Vec2 right =
            story_->GetDialogNode()->convertToWorldSpace(eng::Vec2(box.getMaxX(), box.getMaxY()));
        const eng::Vec2 origin = story_->convertToWorldSpace(eng::Vec2(0, 0));
        EXPECT_GE(left.x - origin.x, balloon.getMinX());
        EXPECT_LE(right.x - origin.x, balloon.getMaxX());
    }
}

TEST_F(StoryLayerTest, MusicStopsForZeroOrNothing) {
    // Both pages start a piece of music and then stop it, one with 0 and one with an empty
    // parameter, so the silence must come from the second line.
    for (int page : {90072, 90073}) {
        Play(page);
        EXPECT_FALSE(GameSound::getInstance()->IsPlaying()) << page;
        EXPECT_EQ(GameSound::getInstance()->GetCurrentMusic(), "") << page;
    }
}

TEST_F(StoryLayerTest, TheTowersBattlePanelFightsThePagesEnemy) {
    // The turn is set by hand because the enemy's level is checked below, and the expected 7
    // belongs to turn 37.
    game_->SetAsset("TURN", 37);
    Play(90080);
    auto* panel = dynamic_cast<BattleLayer*>(story_->GetBattlePanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    ASSERT_NE(panel->GetEnemy(), nullptr);
    EXPECT_EQ(panel->GetEnemy()->GetData()->GetID(), "BANDIT");
    EXPECT_EQ(panel->GetEnemy()->GetLevel(), 7);
    EXPECT_EQ(panel->GetFighter(), game_->GetMe());
    // The story stands still until the panel reports a result. No tap may carry it past the fight.
    EXPECT_FALSE(story_->IsWaitingForTap());
    EXPECT_FALSE(Shown(story_->GetBalloon()));
    panel->Fight(nullptr);
    // Runs until the panel hides itself. The limit of 6000 steps turns a fight that never finishes
    // into a failed check instead of an endless loop.
    for (int i = 0; i < 6000 && panel->isVisible(); ++i) Step(1);
    EXPECT_FALSE(panel->isVisible());
    Step(1);
    const std::string after = story_->GetDialogText();
    // The outcome of the fight is not fixed, so either result is accepted, but the page must agree
    // with the text.
    EXPECT_TRUE(after == "won" || after == "lost") << after;
    EXPECT_EQ(story_->GetPage(), after == "won" ? 90081 : 90082);
}

TEST_F(StoryLayerTest, ABattleThatCannotBeShownGoesOnAndAStandInPanelJumpsByTheResult) {
    eng::LogCapture log;
    StoryLayer::BattlePanelHooks none;
    none.create = [](const std::function<void(eng::Ref*)>&) -> eng::Node* { return nullptr; };
    // The hooks must be set before the layers below are created, and the layer from the fixture is
    // left alone.
    StoryLayer::SetBattlePanelHooks(none);
    StoryLayer* bare = StoryLayer::create();
    ASSERT_NE(bare, nullptr);
    root_->addChild(bare, 20);
    bare->Goto(90080);
    Step(1);
    // Without a panel the BATTLE line is passed over and the next line of the same page is shown.
    // The pages for the results have been read all the same.
    EXPECT_EQ(bare->GetDialogText(), "no fight");
    EXPECT_EQ(bare->GetWinPage(), 90081);
    EXPECT_TRUE(log.contains("no battle panel"));
    // Taken away so that this layer does not run on beside the ones created below.
    bare->removeFromParent();

    // A stand-in panel hears the fight and answers for it.
    std::function<void(eng::Ref*)> close;
    Character* enemy = nullptr;
    Character* fighter = nullptr;
    StoryLayer::BattlePanelHooks hooks;
    // Keeps the callback so the test can end the fight itself. The lambda refers to locals of this
    // test, so the hooks must not stay installed beyond it.
    hooks.create = [&](const std::function<void(eng::Ref*)>& c) {
        close = c;
        return eng::Node::create();
    };
    hooks.start = [&](eng::Node*, Character* e, Character* f) {
        enemy = e;
        fighter = f;
    };
    StoryLayer::SetBattlePanelHooks(hooks);
    game_->SetAsset("TURN", 37);
    // The first word of the result picks the page. The number after win does not disturb the
    // choice.
    struct Case {
        const char* result;
        const char* text;
    };
    for (const Case& c : {Case{"win 120", "won"}, Case{"lose", "lost"}, Case{"run", "ran"}}) {
        SCOPED_TRACE(c.result);
        StoryLayer* layer = StoryLayer::create();
        ASSERT_NE(layer, nullptr);
        root_->addChild(layer, 20);
        layer->Goto(90080);
        Step(1);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->GetLevel(), 7);
        EXPECT_EQ(fighter, game_->GetMe());
        EXPECT_TRUE(layer->GetBattlePanel()->isVisible());
        // Answers as a panel would, with the result as a string object. The layer must still be
        // alive here, because the callback belongs to it.
        close(eng::String::create(c.result));
        Step(1);
        EXPECT_FALSE(layer->GetBattlePanel()->isVisible());
        EXPECT_EQ(layer->GetDialogText(), c.text);
        layer->removeFromParent();
        // Cleared so that the next round fails unless the start hook is called again for the new
        // layer.
        enemy = nullptr;
    }
}

TEST_F(StoryLayerTest, PortraitsInfoPicturesAndNames) {
    game_->SetAsset("GOLD", 1234);
    Play(90090);
    eng::Sprite* left = story_->GetLeftPortrait();
    eng::Sprite* right = story_->GetRightPortrait();
    EXPECT_TRUE(Shown(left));
    EXPECT_TRUE(Shown(right));
    EXPECT_EQ(left->getPosition(), eng::Vec2(0, 0));
    // The right portrait is placed from the right edge of the visible area, and its face record
    // moves it inwards by 40.
    EXPECT_EQ(right->getPosition(), eng::Vec2(Visible().width - 40, 0));  // FACE_BABY stands 40 in
    // The baby's balloon sits 120 lower: its offset comes from its face record.
    EXPECT_FLOAT_EQ(story_->GetBalloon()->getPositionY(), 510.0f - 120.0f);
    EXPECT_TRUE(Shown(story_->GetInfoBox()));
    // The info box shows the gold set at the top of this test, 1234, followed by a G.
    EXPECT_EQ(story_->GetInfoBox()->getChildByTag<eng::Label*>(0)->getString(), "1234G");
    EXPECT_TRUE(Shown(story_->GetPicture()));
    EXPECT_EQ(story_->GetPicture()->getPosition(), eng::Vec2(100, 200));
    // Steps from the talk line to INTRODUCE, which swaps the balloon for the name box and waits
    // for a tap of its own.
    Continue();
    EXPECT_TRUE(Shown(story_->GetNameBox()));
    EXPECT_FALSE(Shown(story_->GetBalloon()));
    EXPECT_EQ(story_->GetNameBox()->getChildByTag<eng::Label*>(100)->getString(), "Bean");
    // The name box is centred under the portrait on the side named by the parameter, here the
    // right.
    EXPECT_FLOAT_EQ(story_->GetNameBox()->getPositionX(), right->getBoundingBox().getMidX());
    // The HIDE line that remains does not wait, so this tap ends the story.
    Continue();
    EXPECT_EQ(ends_, 1);
}

TEST_F(StoryLayerTest, ArrowsPointAtTheTutorialButtons) {
    eng::Node* menu = eng::Node::create();
    // The names must match the parameters of the ARROW lines, because the story finds its target
    // among this node's children by name.
    for (auto [name, x, y] : {std::tuple{"REST", 100.0f, 100.0f}, std::tuple{"SYSTEM", 1056.0f, 560.0f}}) {
        eng::Node* button = eng::Node::create();
        button->setName(name);
        button->setPosition(x, y);
        menu->addChild(button);
    }
    root_->addChild(menu);
    story_->SetTutorialNode(menu);
    Play(90100);
    // There are two arrows, one pointing down and one turned on its side, and only the one in use
    // is visible.
    EXPECT_TRUE(Shown(story_->GetArrow(0)));
    EXPECT_FALSE(Shown(story_->GetArrow(1)));
    EXPECT_EQ(story_->GetArrow(0)->getAnchorPoint(), eng::Vec2(0.5f, 0.0f));
    // The arrow bobs by up to 20 points above the button.
    EXPECT_FLOAT_EQ(story_->GetArrow(0)->getPositionX(), 100.0f);
    // The button is at y = 100 and the arrow starts 30 above it. With the bobbing of up to 20 it
    // can be anywhere from 130 to 150, so a range is checked.
    EXPECT_GE(story_->GetArrow(0)->getPositionY(), 130.0f);
    EXPECT_LE(story_->GetArrow(0)->getPositionY(), 150.0f);
    Continue();
    EXPECT_FALSE(Shown(story_->GetArrow(0)));
    EXPECT_TRUE(Shown(story_->GetArrow(1)));
    EXPECT_FLOAT_EQ(story_->GetArrow(1)->getRotation(), 270.0f);
    EXPECT_FLOAT_EQ(story_->GetArrow(1)->getPositionY(), 560.0f);
    // The turned arrow does the same sideways. The button is at x = 1056, so the arrow moves
    // between 1056 - 30 = 1026 and 1026 - 20 = 1006, level with the button.
    EXPECT_LE(story_->GetArrow(1)->getPositionX(), 1026.0f);
    EXPECT_GE(story_->GetArrow(1)->getPositionX(), 1006.0f);
    Continue();
    EXPECT_FALSE(Shown(story_->GetArrow(0)));
    EXPECT_FALSE(Shown(story_->GetArrow(1)));
    // Takes the menu back from the story before the fixture is torn down.
    story_->SetTutorialNode(nullptr);
}

TEST_F(StoryLayerTest, FadesAndTheThiefWaitThenGoOn) {
    // The page runs fade out, thief, fade in and quake in turn. The first three hold up the next
    // command until they are done, so the steps below follow that order.
    Play(90110);
    EXPECT_FALSE(story_->IsWaitingForTap());
    Step(62);
    EXPECT_EQ(story_->GetFadeLayer()->getOpacity(), 255);  // black
    EXPECT_FALSE(story_->IsWaitingForTap());
    Step(32);  // the thief runs across
    // The thief is the right portrait itself, which has left the visible area on the right by now.
    EXPECT_GT(story_->GetRightPortrait()->getPositionX(), Visible().width);
    Step(62);
    EXPECT_EQ(story_->GetFadeLayer()->getOpacity(), 0);
    // The quake does not hold the page up, so the talk line is already there and waiting while the
    // layer still shakes.
    EXPECT_EQ(story_->GetDialogText(), "He got away!");
    EXPECT_TRUE(story_->IsWaitingForTap());
    Step(20);  // the quake settles where it started
    // The shaking moves the whole layer, so it has to come back to its exact position or
    // everything on it would stay shifted.
    EXPECT_EQ(story_->getPosition(), eng::Vec2(0, 0));
}

}  // namespace
