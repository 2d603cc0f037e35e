// The title, the system menu and the slot screen as a new player meets them: in both languages and
// on both designs, with the back key, a mouse and hand-made saves.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/GameSetting.h"
#include "catalog/GameSystem.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/MenuItem.h"
#include "frame/SceneManager.h"
#include "frame/core/GameState.h"
#include "state/GameData.h"
#include "state/file/SaveContainer.h"
#include "state/screen/SaveLoadLayer.h"
#include "support/GameHarness.h"
#include "system/SystemLayer.h"

namespace {
GameState* State() {
    return GameState::getInstance();
}
// Tests use this for message boxes, whose text is compared with the first line of a string from
// the table. A text without a line break comes back whole, because find then gives npos and substr
// takes everything up to the end.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

struct Screen {
    const char* language;
    int width, height;
};
// The order matters: Boot falls back to entry 0, and some tests pick by index. Entries 0 and 1 are
// the two languages on the tall design, 0 and 3 are one language on each design. Tests tell the
// wide design by its height of 720.
const Screen kScreens[] = {{"ENG", 1136, 852}, {"KOR", 1136, 852}, {"ENG", 1280, 720}, {"KOR", 1280, 720}};

// There is no SetUp, so game stays null until a test calls Boot, and the helpers that go through
// game or the game state come after that call. Tests that loop over screens call Boot once for
// each and so start every round with a new harness.
struct Title : ::testing::Test {
    std::unique_ptr<test::GameHarness> game;
    // Returns once the title, scene "0", is running. The ASSERT macros return without a value, so
    // a helper that uses them has to be void.
    void Boot(const Screen& screen = kScreens[0]) {
        // The old harness must be gone before the next is built. Assigning the result of
        // make_unique alone would construct the new one first and have two alive at once.
        game.reset();
        eng::Log::SetQuiet(true);
        test::GameHarness::Options o;
        o.language = screen.language;
        o.width = screen.width;
        o.height = screen.height;
        game = std::make_unique<test::GameHarness>(o);
        ASSERT_TRUE(game->ok());
        ASSERT_TRUE(game->WaitForScene("0"));
        game->Frames(2);
    }
    void TearDown() override {
        // One test installs a switcher that does nothing. It is held by the GameState singleton
        // and not by the fixture, so it is cleared here for each test.
        State()->SetSceneSwitcher({});
        game.reset();
        eng::Log::SetQuiet(false);
    }
    // No separator is added, so this counts on dataDir() ending in one.
    std::string Path(const std::string& file) const { return game->dataDir() + file; }
    // Starts a new run and saves it at once, which replaces the current run of the game state. The
    // tests find the result as "game" plus the slot number plus ".sav", for example game2.sav for
    // slot 2, and use slot 99 for the challenge run.
    void SaveRun(int slot, bool challenge = false) {
        State()->CreateGame();
        GameData* run = GameState::getGame();
        if (challenge)
            run->NewChallenge(GameState::getSystem()->FindCharacterData("HERO"));
        else
            run->NewGame();
        ASSERT_TRUE(run->Save(slot));
    }
    // The node's box in screen (design) coordinates.
    static eng::Rect OnScreen(eng::Node* node) {
        // Two opposite corners are converted and then sorted with min and abs, so a node with a
        // negative scale still gets a box of positive size. With two corners the box is exact for
        // moved and scaled nodes, not for rotated ones.
        const eng::Size size = node->getContentSize();
        const eng::Vec2 a = node->convertToWorldSpace(eng::Vec2(0, 0));
        const eng::Vec2 b = node->convertToWorldSpace(eng::Vec2(size.width, size.height));
        return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
    // The comparisons are strict, so boxes that merely touch do not overlap: for x ranges 0 to 10
    // and 10 to 20 the test 10 < 10 fails.
    static bool Overlap(const eng::Rect& a, const eng::Rect& b) {
        return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
               b.getMinY() < a.getMaxY();
    }
};
}  // namespace

TEST_F(Title, BackKeyAfterChoosingALanguageReloadsTheTexts) {
    Boot({"ENG", 1136, 852});
    // Kept as a copy, since the same key is looked up again after each change of language.
    const std::string english = State()->GetSystemString("TITLE_START_LITE");
    ASSERT_TRUE(game->Tap("menu/system"));
    ASSERT_TRUE(game->Tap("system_menu/language/menu/lang0"));
    game->Back();  // instead of CLOSE
    ASSERT_TRUE(game->WaitForScene("0"));
    game->Frames(2);
    EXPECT_EQ(GameSetting::GetLanguageID(), "KOR");
    // This check sees the string table, the next one the button. A title still showing its old
    // label over a reloaded table would pass here and fail there.
    EXPECT_NE(State()->GetSystemString("TITLE_START_LITE"), english);
    EXPECT_EQ(game->Text("menu/start"), State()->GetSystemString("TITLE_START_LITE"));
    // The row marks Korean as current, and English can be chosen again.
    ASSERT_TRUE(game->Tap("menu/system"));
    auto* english_ = game->Find("system_menu/language/menu/lang1");
    ASSERT_NE(english_, nullptr);
    // The tag carries the choice: the current language's item has -1, the other one has its own
    // index, here 1.
    EXPECT_EQ(english_->getTag(), 1);
    EXPECT_EQ(game->Find("system_menu/language/menu/lang0")->getTag(), -1);
    ASSERT_TRUE(game->Tap("system_menu/language/menu/lang1"));
    ASSERT_TRUE(game->Tap("system_menu/close"));
    ASSERT_TRUE(game->WaitForScene("0"));
    game->Frames(2);
    EXPECT_EQ(State()->GetSystemString("TITLE_START_LITE"), english);
}

TEST_F(Title, BackClosesTheInnermostScreenOfTheSystemMenuFirst) {
    Boot();
    // Slot 2 gives the delete screen an entry to press, and slot 99 is the challenge save that the
    // second question is about.
    SaveRun(2);
    SaveRun(99, true);
    // The menu can be found before it is opened, because it is hidden and not removed. That is why
    // this pointer can be used down to the end of the test and why closing is checked with
    // isVisible.
    auto* system = dynamic_cast<SystemLayer*>(game->Find("system_menu"));
    ASSERT_NE(system, nullptr);
    ASSERT_TRUE(game->Tap("menu/system"));
    // A question inside the delete screen, then the screen, then the menu.
    ASSERT_TRUE(game->Tap("system_menu/menu/delete_saves"));
    ASSERT_TRUE(game->Tap("system_menu/delete_screen/slots/menu/slot2"));
    ASSERT_NE(game->Find("system_menu/delete_screen/question"), nullptr);
    game->Back();
    EXPECT_EQ(game->Find("system_menu/delete_screen/question"), nullptr);
    EXPECT_TRUE(game->Find("system_menu/delete_screen")->isVisible());
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(Path("game2.sav")));
    game->Back();
    // The delete screen is kept and hidden, so it is checked by visibility. The questions, the
    // export screen and the import picker are taken out of the tree, so for them the look-up has
    // to give null.
    EXPECT_FALSE(game->Find("system_menu/delete_screen")->isVisible());
    EXPECT_TRUE(system->isVisible());
    // The export screen and the challenge question close the same way.
    ASSERT_TRUE(game->Tap("system_menu/menu/export"));
    ASSERT_NE(game->Find("system_menu/export_screen"), nullptr);
    game->Back();
    game->Frames(1);
    EXPECT_EQ(game->Find("system_menu/export_screen"), nullptr);
    ASSERT_TRUE(game->Tap("system_menu/menu/delete_challenge"));
    ASSERT_NE(game->Find("system_menu/question"), nullptr);
    game->Back();
    game->Frames(1);
    EXPECT_EQ(game->Find("system_menu/question"), nullptr);
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(Path("game99.sav")));
    // The import picker.
    eng::FileUtils::getInstance()->createDirectory(Path("import"));
    // A single byte is no save, but it is enough here: the list is made of file names and does not
    // depend on readable contents.
    eng::FileUtils::getInstance()->writeFileSynced(Path("import/a.sav"), std::string("x"));
    ASSERT_TRUE(game->Tap("system_menu/menu/import"));
    // The picker need not be there in the frame of the press, so some game time passes before it
    // is looked up.
    game->Seconds(0.2f);
    ASSERT_NE(game->Find("system_menu/import_picker"), nullptr);
    game->Back();
    game->Frames(1);
    EXPECT_EQ(game->Find("system_menu/import_picker"), nullptr);
    EXPECT_TRUE(system->isVisible());
    // Nothing inner is open: the menu closes, and opens again with nothing left over.
    game->Back();
    EXPECT_FALSE(system->isVisible());
    ASSERT_TRUE(game->Tap("menu/system"));
    EXPECT_FALSE(game->Find("system_menu/delete_screen")->isVisible());
    EXPECT_EQ(game->Find("system_menu/import_picker"), nullptr);
}

TEST_F(Title, TheDataRowHoldsItsButtonsWithoutOverlapOnBothDesigns) {
    for (const Screen& screen : kScreens) {
        Boot(screen);
        SaveRun(99, true);
        ASSERT_TRUE(game->Tap("menu/system"));
        auto* system = dynamic_cast<SystemLayer*>(game->Find("system_menu"));
        const float w = system->getContentSize().width;
        // Box 0 is the caption and boxes 1 to 4 are the buttons in the order of the names below. A
        // failure that prints "0 and 1" therefore means the caption and delete_challenge.
        std::vector<eng::Rect> boxes = {OnScreen(game->Find("system_menu/data/caption"))};
        for (const char* name : {"delete_challenge", "delete_saves", "export", "import"}) {
            eng::Node* item = game->Find(std::string("system_menu/menu/") + name);
            ASSERT_NE(item, nullptr) << name;
            ASSERT_TRUE(item->isVisible()) << name;
            boxes.push_back(OnScreen(item));
            // The caption fits its button.
            auto* label = dynamic_cast<eng::Label*>(item->getChildByName("Text"));
            ASSERT_NE(label, nullptr);
            // The content size leaves out the label's own scale, so it is multiplied in: a text
            // 300 wide at scale 0.5 takes 150. The label is a child of the button, so both widths
            // are in the button's units and the button's own scale does not matter.
            EXPECT_LE(label->getContentSize().width * label->getScaleX(), item->getContentSize().width)
                << name;
        }
        for (size_t i = 0; i < boxes.size(); ++i) {
            // Keeps a margin of 30 on both sides: in a layer 1000 wide the boxes must lie between
            // 30 and 970. The boxes are in screen coordinates and w is the layer's own width, so
            // this relies on the layer starting at the left edge without scaling.
            EXPECT_GE(boxes[i].getMinX(), 30.0f) << screen.language << " " << i;
            EXPECT_LE(boxes[i].getMaxX(), w - 30.0f) << screen.language << " " << i;
            // Starting at i + 1 compares each pair once and no box with itself, ten pairs for the
            // five boxes.
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(Overlap(boxes[i], boxes[j]))
                    << screen.language << " " << screen.height << ": " << i << " and " << j;
        }
    }
}

TEST_F(Title, TheWideDesignKeepsTheWordmarkWholeAndTheBackgroundInProportion) {
    for (const Screen& screen : kScreens) {
        Boot(screen);
        SaveRun(99, true);
        SaveRun(1);
        // The title on screen was built before the two saves were written. Going to scene 0 again
        // builds one that knows them, with the continue button measured below.
        State()->NextScene(0);
        ASSERT_TRUE(game->WaitForScene("0"));
        game->Frames(2);
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        // The 720 high window shows 640 design units, so one unit there is 1.125 pixels; at 852 it
        // is one to one. The limits below are in design units.
        EXPECT_EQ(visible.height, screen.height == 720 ? 640.0f : 852.0f);
        eng::Node* back = game->Find("title/back");
        ASSERT_NE(back, nullptr);
        // Equal scales mean the picture is not stretched. It may reach past the bottom and top
        // edges, but must not leave a gap at either.
        EXPECT_EQ(back->getScaleX(), back->getScaleY());
        const eng::Rect backBox = OnScreen(back);
        EXPECT_LE(backBox.getMinY(), 0.0f);
        EXPECT_GE(backBox.getMaxY(), visible.height);
        const eng::Rect mark = OnScreen(game->Find("title/wordmark"));
        EXPECT_LE(mark.getMaxY(), visible.height) << "the wordmark's top is on screen";
        // The letters (the upper part of the picture) stay clear of the challenge buttons.
        const eng::Rect cont = OnScreen(game->Find("menu/continue"));
        // The y axis points up, so getMaxY is the top edge. For a picture 200 high with its top at
        // 640 the letters end at 640 - 90 = 550, and the continue button's top must be below that.
        EXPECT_GT(mark.getMaxY() - 0.45f * mark.size.height, cont.getMaxY());
        const eng::Rect start = OnScreen(game->Find("menu/start"));
        const eng::Rect story = OnScreen(game->Find("menu/new_story"));
        EXPECT_FALSE(Overlap(cont, start));
        // The tall design keeps its own spacing; the wide one stands the challenge pair higher.
        EXPECT_GE(start.getMinY() - story.getMaxY(), screen.height == 720 ? 25.0f : 15.0f) << screen.height;
        // The round icons' captions stay on screen below them.
        for (const char* name : {"title/system_caption", "title/staff_caption"}) {
            ASSERT_NE(game->Find(name), nullptr);
            EXPECT_GE(OnScreen(game->Find(name)).getMinY(), 0.0f);
            EXPECT_FALSE(game->Text(name).empty());
        }
    }
}

TEST_F(Title, VersionReadsOnTheDarkGround) {
    Boot();
    eng::Node* version = game->Find("version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(game->Text("version"), "Ver2.12k");
    const eng::Color3B c = version->getColor();
    // Taking the darkest channel also refuses strong colours: pure yellow has a blue of 0 and
    // would fail.
    EXPECT_GE(std::min({c.r, c.g, c.b}), 200) << "a light colour, not black";
    // The anchor is the bottom right corner, so a longer version text grows to the left and up
    // from its place.
    EXPECT_EQ(version->getAnchorPoint(), eng::Vec2(1.0f, 0.0f));
}

TEST_F(Title, ButtonsLeadToTheirScreensAndSaySoWhenOneCannotOpen) {
    Boot();
    struct Case {
        const char* button;
        int scene;
    };
    for (const Case& c : {Case{"menu/start", 15}, Case{"menu/fame_hall", 11}}) {
        SCOPED_TRACE(c.button);
        // A screen that cannot be made: the title says so and stays.
        const SceneManager::Factory factory = SceneManager::Factories().at(c.scene);
        SceneManager::SetFactory(c.scene, {});
        ASSERT_TRUE(game->Tap(c.button));
        game->Frames(2);
        EXPECT_EQ(game->SceneId(), "0");
        ASSERT_NE(game->Find("title/unavailable"), nullptr);
        EXPECT_EQ(game->Text("title/unavailable/message"),
                  FirstLine(State()->GetSystemString("SCENE_UNAVAILABLE")));
        ASSERT_TRUE(game->Tap("title/unavailable/CLOSE"));
        game->Frames(2);
        EXPECT_EQ(game->Find("title/unavailable"), nullptr);
        // The factory goes back in before the second press, which expects the same button to open
        // its scene.
        SceneManager::SetFactory(c.scene, factory);
        // With the screen there, the button opens it.
        ASSERT_TRUE(game->Tap(c.button));
        EXPECT_TRUE(game->WaitForScene(std::to_string(c.scene)));
        State()->NextScene(0);
        ASSERT_TRUE(game->WaitForScene("0"));
        game->Frames(30);
    }
    // The back key closes the message rather than asking to quit over it.
    ASSERT_TRUE(game->Tap("menu/fame_hall"));
    game->Frames(2);
    game->Back();
    EXPECT_EQ(game->Find("title/unavailable"), nullptr);
    int boxes = 0;
    for (auto* child : game->Find("title")->getChildren())
        boxes += std::string(child->getDescription()) == "MessageBox";
    EXPECT_EQ(boxes, 0) << "no quit question yet";
}

TEST_F(Title, ButtonsLookPressedWhileHeldAndHoveredUnderTheMouse) {
    Boot();
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    auto* item = dynamic_cast<eng::MenuItem*>(game->Find("menu/new_story"));
    ASSERT_NE(item, nullptr);
    const eng::Rect box = OnScreen(item);
    const eng::Vec2 centre(box.getMidX(), box.getMidY());
    // White is the untinted state. The test tells the looks apart by the tint: 220 under the
    // mouse, 170 while held.
    EXPECT_EQ(item->getColor(), eng::Color3B(255, 255, 255));
    // With a mouse: over the button, then away.
    dispatcher->dispatchHover(centre);
    EXPECT_EQ(item->getColor(), eng::Color3B(220, 220, 220));
    // This point near the left edge stands for anywhere off the button, and is used again for the
    // finger that slides away.
    dispatcher->dispatchHover(eng::Vec2(5, 400));
    EXPECT_EQ(item->getColor(), eng::Color3B(255, 255, 255));
    // Held down: darker until the finger lifts (or slides off).
    State()->SetSceneSwitcher([](int, const Json::Value&) {});
    dispatcher->dispatchTouch(eng::EventTouch::EventCode::BEGAN, 0, centre);
    game->Frames(1);
    EXPECT_EQ(item->getColor(), eng::Color3B(170, 170, 170));
    dispatcher->dispatchTouch(eng::EventTouch::EventCode::MOVED, 0, eng::Vec2(5, 400));
    // No frame has run since the move, so the colour has to change back in the handling of the
    // touch itself.
    EXPECT_EQ(item->getColor(), eng::Color3B(255, 255, 255));
    // Ends the touch begun above as cancelled and not as ended, so it does not count as a press.
    dispatcher->dispatchTouch(eng::EventTouch::EventCode::CANCELLED, 0, eng::Vec2(5, 400));
    // A screen over the button hides it from the mouse.
    ASSERT_TRUE(game->Tap("menu/system"));
    dispatcher->dispatchHover(centre);
    EXPECT_EQ(item->getColor(), eng::Color3B(255, 255, 255));
    // The slot screen's boxes show the looks of their invisible items.
    SaveRun(1);
    auto* layer = SaveLoadLayer::create(SaveLoadLayer::MODE_LOAD);
    layer->setName("saves");
    // The high order puts the layer over the title's own nodes, so that it is the one to get the
    // mouse.
    game->Running()->addChild(layer, 5000);
    game->Frames(1);
    // Two nodes share the name slot1: the one under menu is the item that takes the mouse, the one
    // directly under slots is the box that is drawn. The test points at the first and reads the
    // colour of the second.
    eng::Node* slot = game->Find("saves/slots/menu/slot1");
    const eng::Rect slotBox = OnScreen(slot);
    dispatcher->dispatchHover(eng::Vec2(slotBox.getMidX(), slotBox.getMidY()));
    EXPECT_EQ(game->Find("saves/slots/slot1")->getColor(), eng::Color3B(220, 220, 220));
    // Ends the hover without a move to another point, and the box must lose its tint all the same.
    dispatcher->clearHover();
    EXPECT_EQ(game->Find("saves/slots/slot1")->getColor(), eng::Color3B(255, 255, 255));
}

TEST_F(Title, TheWaitTextIsDrawnBeforeTheSaveAndDamagedSlotsLookDisabled) {
    Boot();
    // Slot 4 is the intact save for comparison. Slot 1 starts empty and is saved to below, slot 3
    // stays empty, and slot 5 gets the damaged file.
    SaveRun(4);
    auto* layer = SaveLoadLayer::create(SaveLoadLayer::MODE_SAVE);
    layer->setName("saves");
    game->Running()->addChild(layer, 5000);
    game->Frames(1);
    eng::Node* slot = game->Find("saves/slots/menu/slot1");
    const eng::Rect box = OnScreen(slot);
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    // The press is sent by hand so that no frame runs between the release and the first Frames(1),
    // and the test can look at each frame separately.
    dispatcher->dispatchTouch(eng::EventTouch::EventCode::BEGAN, 0, eng::Vec2(box.getMidX(), box.getMidY()));
    dispatcher->dispatchTouch(eng::EventTouch::EventCode::ENDED, 0, eng::Vec2(box.getMidX(), box.getMidY()));
    // The frame after the press draws the wait text; the save follows in the next one.
    game->Frames(1);
    ASSERT_NE(game->Find("saves/wait"), nullptr) << "the wait text was removed before it was drawn";
    EXPECT_EQ(game->Text("saves/wait/message"), State()->GetSystemString("WAIT_SAVE"));
    // Together with the check after the next frame this fixes the order: first the text with no
    // file yet, then the file with the text gone.
    EXPECT_FALSE(eng::FileUtils::getInstance()->isFileExist(Path("game1.sav")));
    game->Frames(1);
    EXPECT_EQ(game->Find("saves/wait"), nullptr);
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(Path("game1.sav")));

    // Load mode: a damaged slot takes no press and is drawn like the empty ones.
    eng::FileUtils::getInstance()->writeFileSynced(Path("game5.sav"), std::string("TAMBERIS\x01junk"));
    // The layer was made in save mode before the damaged file existed, so it has to read the slots
    // again as well as change its mode.
    layer->Refresh(SaveLoadLayer::MODE_LOAD);
    game->Frames(1);
    EXPECT_FALSE(static_cast<eng::MenuItem*>(game->Find("saves/slots/menu/slot5"))->isEnabled());
    // 128 of 255 is about half opacity, the look of slots that cannot be chosen; the intact slot 4
    // stays at 255.
    EXPECT_EQ(game->Find("saves/slots/slot5")->getOpacity(), 128);
    EXPECT_EQ(game->Find("saves/slots/slot3")->getOpacity(), 128);
    EXPECT_EQ(game->Find("saves/slots/slot4")->getOpacity(), 255);
}

TEST_F(Title, TheTwoDeletionsNameWhatTheyDelete) {
    for (const Screen& screen : {kScreens[0], kScreens[1]}) {
        Boot(screen);
        SaveRun(3);
        SaveRun(99, true);
        ASSERT_TRUE(game->Tap("menu/system"));
        const std::string challenge = game->Text("system_menu/menu/delete_challenge");
        const std::string slots = game->Text("system_menu/menu/delete_saves");
        EXPECT_NE(challenge, slots);
        EXPECT_EQ(challenge, State()->GetSystemString("SAVE_FILE_DELETE"));
        ASSERT_TRUE(game->Tap("system_menu/menu/delete_challenge"));
        const std::string challengeQuestion = game->Text("system_menu/question/message");
        // Closes the challenge question, so that the next press reaches the menu under it.
        game->Back();
        ASSERT_TRUE(game->Tap("system_menu/menu/delete_saves"));
        EXPECT_EQ(game->Text("system_menu/delete_screen/title"), slots);
        ASSERT_TRUE(game->Tap("system_menu/delete_screen/slots/menu/slot3"));
        const std::string slotQuestion = game->Text("system_menu/delete_screen/question/message");
        EXPECT_NE(challengeQuestion, slotQuestion);
        // The run was saved in slot 3, so its digit must appear in the question in either
        // language.
        EXPECT_NE(slotQuestion.find('3'), std::string::npos)
            << "the question names the slot: " << slotQuestion;
        EXPECT_EQ(challengeQuestion, FirstLine(State()->GetSystemString("CHALLENGE_DELETE")));
    }
}

TEST_F(Title, TheImportListPagesNewestFirstWithEachFilesDate) {
    for (const Screen& screen : {kScreens[0], kScreens[3]}) {
        Boot(screen);
        auto* fu = eng::FileUtils::getInstance();
        fu->createDirectory(Path("import"));
        fu->createDirectory(Path("export"));
        // Nine files in the two folders, a name in both offered once.
        for (int i = 0; i < 9; ++i)
            fu->writeFileSynced(Path(i % 2 ? "export/" : "import/") + "save" + std::to_string(i) + ".sav",
                                std::string("x"));
        // Even numbers went to import (0, 2, 4, 6, 8) and odd ones to export (1, 3, 5, 7). This
        // second save0.sav makes ten files but still nine names, which is the size expected of the
        // list.
        fu->writeFileSynced(Path("export/save0.sav"), std::string("y"));
        ASSERT_TRUE(game->Tap("menu/system"));
        ASSERT_TRUE(game->Tap("system_menu/menu/import"));
        game->Seconds(0.2f);
        auto* system = dynamic_cast<SystemLayer*>(game->Find("system_menu"));
        ASSERT_EQ(system->GetImportList().size(), 9u);
        const int perPage = screen.height == 720 ? 4 : 7;
        // Counts up until a name is not found, so it ends as the number of entries on the page,
        // provided they are numbered from file0 without gaps.
        int shown = 0;
        while (game->Find("system_menu/import_picker/menu/file" + std::to_string(shown))) ++shown;
        EXPECT_EQ(shown, perPage) << screen.height;
        // Each entry names its file and when it was written.
        const std::string first = game->Text("system_menu/import_picker/menu/file0");
        // rfind with position 0 can match nowhere but at the start, so the result 0 means that the
        // entry begins with the file name.
        EXPECT_EQ(first.rfind(system->GetImportList()[0], 0), 0u) << first;
        EXPECT_NE(first.find("/"), std::string::npos) << "a date: " << first;
        EXPECT_NE(first.find(":"), std::string::npos) << "a time: " << first;
        // The next page holds the rest; past the last it wraps to the first.
        ASSERT_TRUE(game->Tap("system_menu/import_picker/menu/next"));
        game->Frames(1);
        int rest = 0;
        while (game->Find("system_menu/import_picker/menu/file" + std::to_string(rest))) ++rest;
        // On the tall design 9 - 7 leaves 2 entries. On the wide one 9 - 4 = 5 is more than a page
        // holds, so this page has 4 and one is left for a third.
        EXPECT_EQ(rest, std::min(perPage, 9 - perPage));
        // The entries are numbered from file0 again on each page, so the first one here is item 4
        // or 7 of the whole list.
        EXPECT_EQ(
            game->Text("system_menu/import_picker/menu/file0").rfind(system->GetImportList()[perPage], 0),
            0u);
        EXPECT_FALSE(game->Text("system_menu/import_picker/page").empty());
    }
}

TEST_F(Title, ASlotOfWrongTypesNeitherStopsTheTitleNorPassesTheImport) {
    Boot();
    Json::Value info, data;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(R"({"NATION":"1","DAY":"x","HERO":1e10,"SON":3e9,"DATE":7,"TIME":"09:00:00"})");
    ASSERT_TRUE(Json::parseFromStream(builder, in, &info, &errors));
    SaveRun(1);
    // The run data comes from a real save, so game2.sav differs from a good file in its info part
    // alone.
    ASSERT_TRUE(LoadZip(Path("game1.sav"), data));
    ASSERT_TRUE(SaveZip(Path("game2.sav"), info, data));
    // The title builds its hidden load screen at once: it must read the slot without throwing.
    State()->NextScene(0);
    ASSERT_TRUE(game->WaitForScene("0"));
    game->Frames(2);
    ASSERT_TRUE(game->Tap("menu/load_story"));
    // The time is the one field of the info with a usable type, so it stands alone in the slot's
    // text. The hero's 1e10 is beyond a 32-bit int, whose limit is 2147483647, and shows as level
    // 0.
    EXPECT_EQ(game->Text("load_screen/slots/slot2/text"), "09:00:00") << "wrong types read as missing";
    EXPECT_EQ(game->Text("load_screen/slots/slot2/lv_HERO"), "Lv0");
    // Such a file is not imported.
    eng::FileUtils::getInstance()->createDirectory(Path("import"));
    eng::FileUtils::getInstance()->writeFileSynced(
        Path("import/odd.sav"), eng::FileUtils::getInstance()->getStringFromFile(Path("game2.sav")));
    // Slot 1 holds a good save. Its bytes are kept to show that a refused import leaves the chosen
    // slot as it was.
    const std::string before = eng::FileUtils::getInstance()->getStringFromFile(Path("game1.sav"));
    game->Back();
    ASSERT_TRUE(game->Tap("menu/system"));
    ASSERT_TRUE(game->Tap("system_menu/menu/import"));
    game->Seconds(0.2f);
    // file0 is odd.sav, the one file the test has put in the import folder. The import is taken
    // through slot and confirmation, so the refusal is seen at the last step.
    ASSERT_TRUE(game->Tap("system_menu/import_picker/menu/file0"));
    ASSERT_TRUE(game->Tap("system_menu/import_screen/slots/menu/slot1"));
    ASSERT_TRUE(game->Tap("system_menu/import_screen/question/OK"));
    game->Frames(2);
    EXPECT_EQ(eng::FileUtils::getInstance()->getStringFromFile(Path("game1.sav")), before);
    EXPECT_EQ(game->Text("system_menu/import_screen/warning/message"),
              FirstLine(State()->GetSystemString("IMPORT_FAILED")));
}
