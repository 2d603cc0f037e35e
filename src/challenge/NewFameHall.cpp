/*
 * Welcomes a new entry to the hall of fame and settles the case where its place is already taken.
 * initWithParameters builds the character from the JSON and looks for an old entry with the same
 * id and ending. Without one, the new entry is saved at once and PushBack leaves; with one,
 * PushBack first opens a choice between the two pages. The choice runs through Ask to FinalAnswer,
 * which keeps the old entry or replaces it, and old_ being set is what marks the place as
 * contested.
 */
#include "challenge/NewFameHall.h"

#include "catalog/CatalogKey.h"
#include "catalog/CharacterData.h"
#include "catalog/GameSystem.h"
#include "catalog/SceneId.h"
#include "challenge/HallGrid.h"
#include "engine/core/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "frame/core/ZOrder.h"
#include "state/Character.h"
#include "story/text/CustomText.h"
#include "town/layer/CharacterDetailLayer.h"
#include "ui/Messages.h"
#include "ui/WidgetBuilder.h"

namespace {
GameState* State() {
    return GameState::getInstance();
}
constexpr float kSideBySide = 0.7f;
}  // namespace

eng::Scene* NewFameHall::scene(const Json::Value& parameters) {
    NewFameHall* layer = create(parameters);
    if (!layer) return nullptr;
    layer->setName("new_fame_hall");
    return WrapInScene(layer);
}

NewFameHall* NewFameHall::create(const Json::Value& parameters) {
    auto* layer = new NewFameHall();
    if (layer->initWithParameters(parameters)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Defined here, where Character is a complete type, because new_ owns one and has to delete it.
NewFameHall::~NewFameHall() = default;

bool NewFameHall::initWithParameters(const Json::Value& parameters) {
    if (!SceneBase::init()) return false;
    const float w = visibleSize_.width, h = visibleSize_.height;
    hallgrid::AddBackground(this, *this, PictureKey("TITLE_BACK"), true);
    GameSystem* system = GameState::getSystem();
    if (!system) return false;

    // Parameters that are not a JSON object are replaced by an empty one, so new_ is always
    // created and the code below need not test it.
    new_ = std::make_unique<Character>(parameters.isObject() ? parameters : Json::Value(Json::objectValue));
    old_ = new_->GetData() ? system->GetFame(new_->GetData()->GetID(), new_->GetEnding()) : nullptr;
    if (old_) {
        oldPage_ = CharacterDetailLayer::create();
        if (oldPage_) {
            oldPage_->setName("old_page");
            oldPage_->setPosition(640, 0);
            oldPage_->SetCharacter(old_);
            // Kept hidden until ShowSelectHero; PushBack takes its visibility as the sign that the
            // choice is on screen.
            oldPage_->setVisible(false);
            addChild(oldPage_, 1);
        }
    } else {
        // A first entry for this place is kept the moment the scene opens.
        system->AddFame(new_.get());
        // A failed save is logged and the scene carries on.
        if (!system->SaveFame()) eng::log("[NewFameHall] The hall of fame could not be saved");
    }
    newPage_ = CharacterDetailLayer::create();
    if (!newPage_) return false;
    newPage_->setName("new_page");
    newPage_->setPosition(0, 0);
    newPage_->SetCharacter(new_.get());
    addChild(newPage_, 1);

    welcome_ = eng::Node::create();
    if (!welcome_) return false;
    welcome_->setName("welcome");
    addChild(welcome_, 2);
    // Ending 2 gets the devil's words, and any other value the ordinary ones.
    const std::string text = SystemText(new_->GetEnding() == 2 ? "NEW_DEVIL" : "TAMBERIS");
    // The text starts at x 660 and is w - 680 wide, which leaves 20 points at the right edge: on
    // 1136 it runs from 660 to 1116.
    if (CustomText* words = CustomText::create(text, w - 680, h, 40, eng::Color3B::BLACK)) {
        words->setName("words");
        words->setPosition(660, 0);
        words->Align(0.5f, 0.6f);
        welcome_->addChild(words, 1);
    }
    if (eng::Menu* menu = AddMenu(welcome_, 10)) {
        menu->setName("menu");
        hallgrid::AddButton(menu, (w - 640) / 2 + 640, 80, PictureKey("COMMAND_CANCEL"), SystemText("CLOSE"),
                            "close", [this](eng::Ref*) { PushBack(); });
    }

    choiceNode_ = eng::Node::create();
    if (!choiceNode_) return false;
    choiceNode_->setName("choice");
    // Built in advance even when there is no old entry; in that case it simply stays hidden.
    choiceNode_->setVisible(false);
    addChild(choiceNode_, 3);
    if (eng::Label* ask = CreateLabel(choiceNode_, SystemText("DUPLICATE_FAME"), w / 2, h - 50, 24,
                                      eng::Color3B::WHITE, 20, -1))
        FitLabel(ask, w - 40);
    if (eng::Menu* menu = AddMenu(choiceNode_, 10)) {
        menu->setName("menu");
        hallgrid::AddButton(
            menu, GetVerticalPosition(1, 2), 50, PictureKey("COMMAND_OK"), SystemText("SELECT_PREV"), "prev",
            [this](eng::Ref* s) { PushPrev(s); }, 220);
        hallgrid::AddButton(
            menu, GetVerticalPosition(2, 2), 50, PictureKey("COMMAND_OK"), SystemText("SELECT_NEW"), "new",
            [this](eng::Ref* s) { PushNew(s); }, 220);
    }
    return true;
}

void NewFameHall::ShowSelectHero() {
    if (!old_) return;
    welcome_->setVisible(false);
    choiceNode_->setVisible(true);
    // Both pages shrink to 0.7 so that they fit next to each other. The old one goes to the left
    // and the new one to the right, in the same order as their buttons.
    newPage_->setScale(kSideBySide);
    newPage_->setPosition(480, -30);
    if (oldPage_) {
        oldPage_->setScale(kSideBySide);
        oldPage_->setPosition(-120, -30);
        oldPage_->setVisible(true);
    }
}

void NewFameHall::PushBack() {
    if (leaving_) return;
    if (oldPage_ && oldPage_->isVisible()) return;  // the choice is on screen: the buttons decide
    if (!old_) {
        leaving_ = true;
        MoveToBackScene();
        return;
    }
    // With an old entry the first press does not leave: it replaces the welcome with the choice.
    ShowSelectHero();
}

void NewFameHall::PushPrev(eng::Ref*) {
    Ask(CHOICE_OLD);
}
void NewFameHall::PushNew(eng::Ref*) {
    Ask(CHOICE_NEW);
}

void NewFameHall::Ask(int choice) {
    // Stored before the box opens, since the callback receives just the answer and not which
    // button led to it. Asking again overwrites it.
    choice_ = choice;
    AskQuestion(this, SystemText("DUPLICATE_FAME_QUESTION"), Z_SCENE_QUESTION, "question",
                [this](eng::Ref* answer) { FinalAnswer(answer); });
}

void NewFameHall::FinalAnswer(eng::Ref* answer) {
    // Without an OK the choice stays on screen and either button can be pressed again.
    if (!IsMessage(answer, msg::kOk) || leaving_) return;
    GameSystem* system = GameState::getSystem();
    // Keeping the old entry needs no change to the hall, so that answer skips the block and goes
    // straight to leaving.
    if (choice_ == CHOICE_NEW && system && old_) {
        // The old page shows the entry about to go: let go of it first.
        if (oldPage_) {
            oldPage_->SetCharacter(nullptr);
            oldPage_->setVisible(false);
        }
        system->DeleteFame(old_);
        // The pointer refers to the entry just removed, so it must not outlive the call. The new
        // entry is added after the removal, so the two are never in the hall together.
        old_ = nullptr;
        system->AddFame(new_.get());
        if (!system->SaveFame()) eng::log("[NewFameHall] The hall of fame could not be saved");
    }
    leaving_ = true;
    MoveToBackScene();
}

void NewFameHall::MoveToBackScene() {
    // The hall scene looks its entries up when it is built, so the changes have to be made before
    // this call.
    State()->NextScene(SCENE_FAME_HALL);
}
