#include "frame/FrontScenes.h"

#include <algorithm>

#include "catalog/CatalogKey.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/String.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Sprite.h"
#include "frame/SceneManager.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "frame/core/ZOrder.h"
#include "state/GameData.h"
#include "state/GameDataBase.h"
#include "state/screen/SaveLoadLayer.h"
#include "system/SystemLayer.h"
#include "ui/CustomMessageBox.h"
#include "ui/Messages.h"
#include "ui/WidgetBuilder.h"

namespace {
constexpr int kChallengeSlot = 99;
constexpr int kStorySlots = 6;
constexpr int kPulseTag = 1;
constexpr int kOpeningPage = 100;
const char kVersion[] = "Ver2.12k";
// A light text on the title's dark ground.
const eng::Color3B kVersionColour(236, 232, 255);
// The wordmark keeps this much of the top edge free; half the height of a title button.
constexpr float kTitleTopMargin = 56.0f;
constexpr float kButtonHalfHeight = 45.0f;
// The letters fill the upper part of the wordmark's picture; the rest is clear.
constexpr float kWordmarkShare = 0.45f;
constexpr float kTallDesignHeight = 852.0f;
constexpr float kWideLift = 15.0f;
// The round icons stand a little higher than their spot at (x, 60) to leave room for a caption.
constexpr float kIconY = 74.0f;
constexpr float kIconCaptionY = 16.0f;
// The top of the staff screen's button (80 + 40) and a margin.
constexpr float kStaffButtonTop = 135.0f;

GameState* State() {
    return GameState::getInstance();
}
std::string Text(const char* key) {
    return SystemText(key);
}

// The callback of a menu item bound to a member of the scene.
template <class T>
eng::MenuItem::Callback Bind(T* self, void (T::*method)(eng::Ref*)) {
    return [self, method](eng::Ref* sender) { (self->*method)(sender); };
}

void SetCallback(eng::MenuItem* item, eng::MenuItem::Callback callback, const char* name) {
    if (!item) return;
    item->setCallback(std::move(callback));
    item->setName(name);
}

eng::Scene* Wrap(eng::Layer* layer, const char* name) {
    eng::Scene* scene = SceneBase::WrapInScene(layer);
    if (scene && name) layer->setName(name);
    return scene;
}
}  // namespace

eng::Label* AddCentredMessage(eng::Node* parent, const std::string& text) {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    if (auto* black = eng::LayerColor::create(eng::Color4B(0, 0, 0, 255), visible.width, visible.height)) {
        black->setPosition(origin);
        parent->addChild(black);
    }
    eng::Label* label = CreateLabel(parent, text, origin.x + visible.width / 2, origin.y + visible.height / 2,
                                    48, eng::Color3B::WHITE, 20, -1);
    if (label) label->setName("message");
    return label;
}

void NextSceneOrBackToTitle(eng::Node* parent, int scene) {
    if (State()->NextScene(scene)) return;
    auto* box =
        CustomMessageBox::create(CustomMessageBox::BOX_CLOSE, Text("SCENE_UNAVAILABLE"), [](eng::Ref* m) {
            auto* key = dynamic_cast<eng::String*>(m);
            if (key && !key->isEqual(msg::kPopup)) State()->NextScene(SCENE_TITLE);
        });
    if (!box) {
        State()->NextScene(SCENE_TITLE);
        return;
    }
    box->setName("unavailable");
    box->setPosition(eng::Director::getInstance()->getVisibleOrigin());
    parent->addChild(box, Z_POPUP);
}

// ---------------------------------------------------------------- title

eng::Scene* TitleScene::createScene() {
    return Wrap(create(), "title");
}

bool TitleScene::init() {
    if (!SceneBase::init()) return false;
    const float w = visibleSize_.width, h = visibleSize_.height;

    if (eng::Sprite* back = CreateSprite(this, State()->GetResource("TITLE_BACK"), w / 2, h / 2, 0, -1)) {
        // The picture (drawn for the tall design) covers the visible area at one scale for both
        // sides, cropped at the edges on the wide design rather than squashed.
        const eng::Size picture = back->getContentSize();
        if (picture.width > 0.0f && picture.height > 0.0f)
            back->setScale(std::max(w / picture.width, h / picture.height));
        back->setName("back");
    }
    // On the wide design the challenge pair stands a little higher, clear of the story row.
    const float lift = h < kTallDesignHeight ? kWideLift : 0.0f;
    // The wordmark sits below the top edge and above the buttons: on the wide design it is
    // lowered and made smaller so that none of it is cut off.
    if (eng::Sprite* mark = CreateSprite(this, State()->GetResource("TITLE"), w / 2, h / 2 + 150, 10, -1)) {
        const float height = mark->getContentSize().height;
        const float room = h - kTitleTopMargin - (h / 2 - 20 + lift + kButtonHalfHeight + 10);
        const float scale = height > 0.0f ? std::min(1.0f, room / (height * kWordmarkShare)) : 1.0f;
        mark->setScale(scale);
        mark->setPositionY(std::min(h / 2 + 150, h - kTitleTopMargin - height * scale / 2));
        mark->setName("wordmark");
    }

    eng::Menu* menu = AddMenu(this, 10);
    if (!menu) return false;
    menu->setName("menu");
    const ResourceData& button = State()->GetResource("TITLE_BUTTON");
    start_ = CreateTextMenuItem(menu, button, Text("TITLE_START_LITE"), w / 2, h / 2 - 120 + lift, 32,
                                eng::Color3B::BLACK, 10, -1);
    SetCallback(start_, Bind(this, &TitleScene::Start), "start");
    continue_ = CreateTextMenuItem(menu, button, Text("TITLE_CONTINUE_LITE"), w / 2, h / 2 - 20 + lift, 32,
                                   eng::Color3B::BLACK, 10, -1);
    SetCallback(continue_, Bind(this, &TitleScene::Continue), "continue");

    // The story run's entries: a new family, a saved family (while a slot exists), the hall of fame.
    const float rowY = h / 2 - 220;
    struct StoryButton {
        const char* text;
        const char* name;
        void (TitleScene::*action)(eng::Ref*);
        float x;
    } story[] = {
        {TextKey("TITLE_NEW_GAME"), "new_story", &TitleScene::NewStory, w / 2 - 250},
        {TextKey("TITLE_LOAD_GAME"), "load_story", &TitleScene::LoadStory, w / 2},
        {TextKey("TITLE_FAME_HALL"), "fame_hall", &TitleScene::FameHall, w / 2 + 250},
    };
    for (const auto& b : story) {
        eng::MenuItem* item =
            CreateTextMenuItem(menu, button, Text(b.text), b.x, rowY, 30, eng::Color3B::BLACK, 10, -1);
        if (!item) continue;
        item->setScale(0.75f);
        SetCallback(item, Bind(this, b.action), b.name);
        if (b.action == &TitleScene::LoadStory) loadStory_ = item;
    }

    // The two round icons, each with a caption below that says what it opens.
    const struct {
        const char* resource;
        const char* caption;
        const char* name;
        void (TitleScene::*action)(eng::Ref*);
        float x;
    } icons[] = {
        {"SYSTEM_BUTTON", "TITLE_SYSTEM_CAPTION", "system", &TitleScene::ShowSystem, 150},
        {"STAFF_BUTTON", "TITLE_STAFF_CAPTION", "staff", &TitleScene::Staff, 50},
    };
    for (const auto& icon : icons) {
        eng::MenuItem* item =
            CreateMenuItem(menu, State()->GetResource(icon.resource), icon.x, kIconY, 10, -1);
        SetCallback(item, Bind(this, icon.action), icon.name);
        if (eng::Label* caption =
                CreateLabel(this, Text(icon.caption), icon.x, kIconCaptionY, 20, kVersionColour, 20, -1)) {
            FitLabel(caption, 96);
            caption->setName(std::string(icon.name) + "_caption");
        }
    }

    if (eng::Label* version = CreateLabel(this, kVersion, w - 15, 5, 24, kVersionColour, 20, -1)) {
        version->setAnchorPoint(eng::Vec2(1.0f, 0.0f));
        version->setName("version");
    }

    saveLoad_ = SaveLoadLayer::create(SaveLoadLayer::MODE_LOAD);
    if (saveLoad_) {
        saveLoad_->setName("load_screen");
        saveLoad_->setPosition(eng::Vec2(0.0f, 0.0f));
        saveLoad_->setVisible(false);
        saveLoad_->SetBackCallback([this](eng::Ref* s) { BackToTitle(s); });
        addChild(saveLoad_, Z_SCREEN_LAYER);
    }
    system_ = SystemLayer::create(SystemLayer::TYPE_TITLE);
    if (system_) {
        system_->setName("system_menu");
        system_->setPosition(eng::Vec2(0.0f, 0.0f));
        system_->SetCallback([this](eng::Ref* m) { OnSystemClosed(m); });
        addChild(system_, Z_SYSTEM_LAYER);
    }

    RefreshChallengeButtons();
    State()->PlayMusic("BGM_TITLE", true);
    return true;
}

bool TitleScene::IsContinuable() {
    for (int slot = 0; slot < kStorySlots; ++slot)
        if (GameDataBase::IsLoadAble(slot)) return true;
    return false;
}

void TitleScene::RefreshChallengeButtons() {
    const bool saved = GameDataBase::IsLoadAble(kChallengeSlot);
    if (continue_) continue_->setVisible(saved);
    if (loadStory_) loadStory_->setVisible(IsContinuable());
    if (!start_) return;
    start_->stopActionByTag(kPulseTag);
    start_->setScale(1.0f);
    if (saved) return;
    auto* pulse = eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.1f), eng::ScaleTo::create(0.3f, 0.95f), nullptr));
    if (!pulse) return;
    pulse->setTag(kPulseTag);
    start_->runAction(pulse);
}

void TitleScene::GoTo(int scene) {
    if (State()->NextScene(scene)) return;
    // A screen that cannot be made yet says so, as the move and loading screens do; the title stays.
    auto* box = CustomMessageBox::create(CustomMessageBox::BOX_CLOSE, Text("SCENE_UNAVAILABLE"));
    if (!box) return;
    box->setName("unavailable");
    box->setPosition(eng::Vec2(0.0f, 0.0f));
    addChild(box, Z_SCENE_QUESTION);
}

void TitleScene::Start(eng::Ref*) {
    if (!GameDataBase::IsLoadAble(kChallengeSlot)) {
        GoTo(SCENE_CHALLENGE_CHARACTER);
        return;
    }
    AskOkCancel(this, Text("START_WARNING"), Z_SCENE_QUESTION, "start_warning",
                [this] { GoTo(SCENE_CHALLENGE_CHARACTER); });
}

void TitleScene::Continue(eng::Ref*) {
    State()->SetSaveSlot(kChallengeSlot);
    State()->NextScene(SCENE_LOADING);
}

void TitleScene::NewStory(eng::Ref*) {
    State()->CreateGame();
    if (GameData* game = GameState::getGame()) game->NewGame();
    // A new family first hears the old tale, then arrives in the first town.
    Json::Value opening(Json::objectValue);
    opening["PAGE"] = kOpeningPage;
    opening["NEXT_SCENE"] = SCENE_TOWN;
    opening["BACK"] = "FIRST_BACK";
    State()->NextScene(SCENE_STORY, opening);
}

void TitleScene::LoadStory(eng::Ref*) {
    if (!saveLoad_) return;
    saveLoad_->Refresh(SaveLoadLayer::MODE_LOAD);
    saveLoad_->setVisible(true);
}

void TitleScene::FameHall(eng::Ref*) {
    GoTo(SCENE_FAME_HALL);
}

void TitleScene::BackToTitle(eng::Ref*) {
    if (saveLoad_) saveLoad_->setVisible(false);
}

void TitleScene::ShowSystem(eng::Ref*) {
    if (system_) system_->setVisible(true);
}

void TitleScene::OnSystemClosed(eng::Ref*) {
    if (system_) system_->setVisible(false);
    RefreshChallengeButtons();
}

void TitleScene::Staff(eng::Ref*) {
    GoTo(SCENE_STAFF);
}

void TitleScene::PushBack() {
    // The innermost open screen closes first: a message of the title's own, then its screens.
    for (const char* box : {"unavailable", "start_warning"}) {
        if (eng::Node* open = getChildByName(box)) {
            open->removeFromParent();
            return;
        }
    }
    if (saveLoad_ && saveLoad_->isVisible()) {
        if (!saveLoad_->Back()) saveLoad_->setVisible(false);
        return;
    }
    if (system_ && system_->isVisible()) {
        if (!system_->Back()) system_->MenuBack(nullptr);
        return;
    }
    QuitPopup(Text("END_APP"));
}

void TitleScene::MoveToBackScene() {
    eng::Director::getInstance()->end();
}

// ---------------------------------------------------------------- staff credits

eng::Scene* StaffScene::createScene() {
    return Wrap(create(), "staff");
}

bool StaffScene::init() {
    if (!SceneBase::init()) return false;
    leaving_ = false;
    const float w = visibleSize_.width, h = visibleSize_.height;
    if (eng::Label* list =
            CreateLabel(this, Text("STAFF_LIST"), w / 2, h - 20, 24, eng::Color3B::WHITE, 20, -1)) {
        list->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
        list->setName("list");
        // The credits stay between the top edge and the button on both designs.
        FitLabel(list, w - 40, h - 20 - kStaffButtonTop);
    }
    eng::Menu* menu = AddMenu(this, 10);
    if (!menu) return false;
    // Leaving the credits goes back to the title: the button says so.
    eng::MenuItem* back =
        State()->CreateCommandButton(menu, w / 2, 80, "COMMAND_CANCEL", Text("BACK"), eng::Size(170, 80));
    SetCallback(
        back, [this](eng::Ref*) { PushBack(); }, "back");
    return true;
}

void StaffScene::PushBack() {
    if (leaving_) return;
    leaving_ = true;
    MoveToBackScene();
}

void StaffScene::MoveToBackScene() {
    State()->NextScene(SCENE_TITLE);
}

// ---------------------------------------------------------------- loading

eng::Scene* LoadingScene::createScene() {
    return Wrap(create(), "loading");
}

bool LoadingScene::init() {
    if (!eng::Layer::init()) return false;
    AddCentredMessage(this, Text("LOADING"));
    scheduleOnce([this](float) { Load(); }, 0.01f, "load");
    return true;
}

int LoadingScene::LoadCurrentSlot() {
    State()->CreateGame();
    GameData* game = GameState::getGame();
    if (!game || !game->Load()) return -1;
    if (game->GetAsset("GAME_MODE") == 1) {
        game->SetAsset("LOAD_END", 1);
        return SCENE_CHALLENGE;
    }
    return game->GetAsset("TURN") < 180 ? SCENE_TOWN : SCENE_FINAL_ANSWER;
}

void LoadingScene::Load() {
    const int next = LoadCurrentSlot();
    if (next >= 0) {
        NextSceneOrBackToTitle(this, next);
        return;
    }
    // A slot that cannot be read never opens an empty run: say so, then back to the title.
    auto* box = CustomMessageBox::create(CustomMessageBox::BOX_CLOSE, Text("LOAD_FAILED"), [](eng::Ref* m) {
        auto* key = dynamic_cast<eng::String*>(m);
        if (key && !key->isEqual(msg::kPopup)) State()->NextScene(SCENE_TITLE);
    });
    if (!box) {
        State()->NextScene(SCENE_TITLE);
        return;
    }
    box->setName("load_failed");
    box->setPosition(eng::Director::getInstance()->getVisibleOrigin());
    addChild(box, Z_POPUP);
}

// ---------------------------------------------------------------- move

eng::Scene* MoveScene::createScene(int nextScene, const std::string& text) {
    return Wrap(create(nextScene, text), "move");
}

MoveScene* MoveScene::create(int nextScene, const std::string& text) {
    return eng::CreateAutoreleased<MoveScene>(nextScene, text);
}

bool MoveScene::init(int nextScene, const std::string& text) {
    if (!eng::Layer::init()) return false;
    nextScene_ = nextScene;
    AddCentredMessage(this, Text(text.empty() ? "MOVING" : text.c_str()));
    scheduleOnce([this](float) { NextSceneOrBackToTitle(this, nextScene_); }, 0.01f, "move");
    return true;
}
