/*
 * Lets the player check one family member and sends that member to the last tower by way of a
 * story page. A tap on a panel sets the check, the OK button opens a question, and a confirmed
 * answer writes the party and the stage assets before the scene changes. The checked panel is the
 * record of the choice: PushButton and MessageBoxCallback both read it from panels_ instead of
 * keeping a copy. leaving_ makes the handlers deaf while the change of scene is under way.
 */
#include "challenge/FinalAnswer.h"

#include <json/json.h>

#include "catalog/CatalogKey.h"
#include "catalog/CharacterData.h"
#include "catalog/SceneId.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "frame/core/ZOrder.h"
#include "frame/text/StringUtil.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "town/layer/CharacterPanel.h"
#include "town/layer/PanelNode.h"
#include "ui/ButtonNode.h"
#include "ui/CustomMessageBox.h"
#include "ui/Messages.h"
#include "ui/WidgetBuilder.h"

namespace {
GameState* State() {
    return GameState::getInstance();
}
// Used for the balloon text alone; changing it does not change how many floors the tower has.
constexpr int kLastTowerFloors = 20;
}  // namespace

eng::Scene* FinalAnswer::scene() {
    FinalAnswer* layer = create();
    if (!layer) return nullptr;
    layer->setName("final_answer");
    return WrapInScene(layer);
}

FinalAnswer* FinalAnswer::create() {
    auto* layer = new FinalAnswer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Gives 0 for a null member, a member without data and an id that is not in the table. The caller
// then leaves PAGE out of the story's parameters.
int FinalAnswer::PageFor(const Character* member) {
    static const struct {
        const char* id;
        int page;
    } kPages[] = {{"HERO", 91}, {"DAUGHTER", 92}, {"SON", 93}, {"BABY", 94}, {"WIFE", 95}, {"FATHER", 96}};
    const CharacterData* data = member ? member->GetData() : nullptr;
    if (!data) return 0;
    for (const auto& p : kPages)
        if (data->GetID() == p.id) return p.page;
    return 0;
}

bool FinalAnswer::init() {
    if (!SceneBase::init()) return false;
    const float w = visibleSize_.width, h = visibleSize_.height;
    GameData* game = GameState::getGame();
    if (!game) return false;
    const std::string sheet = State()->GetResourcePath("TOWN_PLIST");
    if (!sheet.empty()) State()->LoadSpriteFrame(sheet.c_str());
    std::vector<Character*> family;
    for (const auto& member : game->GetFamily()) {
        // Opening the scene already changes the game state: the whole family is recovered here,
        // before the panels are made from it. The family list holds plain pointers, as the members
        // stay owned by the game.
        member->RecoverAll();
        family.push_back(member.get());
    }

    if (eng::Sprite* back = CreateSprite(this, State()->GetResource("BG_NATION5"), w / 2, h / 2, 0, -1)) {
        back->setName("background");
        const float pictureHeight = back->getContentSize().height;
        // A picture lower than the screen is enlarged evenly in both directions: 640 on a screen
        // 768 high gives a scale of 1.2. A higher one keeps its size.
        if (pictureHeight > 0 && pictureHeight < h) back->setScale(h / pictureHeight);
    }
    eng::Menu* menu = AddMenu(this, 10);
    if (!menu) return false;
    menu->setName("menu");
    buttons_ = ButtonNode::create(menu, [this](eng::Ref* s) { PushButton(s); });
    if (!buttons_) return false;
    buttons_->setName("buttons");
    addChild(buttons_);
    buttons_->Refresh(ButtonNode::TYPE_NONE);

    if (eng::Sprite* hero = CreateSprite(this, State()->GetResource("FACE_HERO0"), 0, 0, 1, -1)) {
        hero->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
        hero->setPosition(-50, 0);
    }
    if (eng::Sprite* balloon = CreateSprite(this, State()->GetResource("MENU_BALLOON"), 420, 510, 2, -1)) {
        balloon->setName("balloon");
        const eng::Size size = balloon->getContentSize();
        std::string text = SystemText("FINAL_ANSWER");
        ReplaceString(text, "{P}", kLastTowerFloors);
        balloon_ = CreateLabel(balloon, text, size.width / 2, size.height / 2 + 20, 24, 1, -1);
        if (balloon_) {
            balloon_->setName("message");
            // Keeps the text inside the balloon, with 30 points spare in width and 40 in height.
            FitLabel(balloon_, size.width - 30, size.height - 40);
        }
    }

    panels_ = PanelNode::create(family, CharacterPanel::TYPE_GAUGE);
    if (!panels_) return false;
    panels_->setName("panels");
    panels_->setPosition(w - 496, h - 360);
    panels_->SetCallBack([this](eng::Ref* s) { PushCharacterPanel(s); });
    panels_->UnCheckAll();
    panels_->Reset(CharacterPanel::TYPE_CHECK, "");
    addChild(panels_, 5);
    // Must come after both buttons_ and panels_ exist, since it derives the buttons from the
    // number of checked panels.
    RefreshButtonNodeByCheck();
    State()->PlayMusic("BGM_FINAL_ANSWER", true);
    return true;
}

void FinalAnswer::PushCharacterPanel(eng::Ref* sender) {
    auto* panel = dynamic_cast<CharacterPanel*>(sender);
    if (!panel || !panels_ || leaving_) return;
    // Clearing all the checks before setting the tapped one makes the panels work as a single
    // choice. Tapping the panel that is already checked leaves it checked.
    panels_->UnCheckAll();
    panel->Check(true);
    panels_->Refresh();
    RefreshButtonNodeByCheck();
}

void FinalAnswer::RefreshButtonNodeByCheck() {
    if (buttons_)
        buttons_->Refresh(panels_ && panels_->GetCheckedCount() > 0 ? ButtonNode::TYPE_OK
                                                                    : ButtonNode::TYPE_NONE);
}

void FinalAnswer::PushButton(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    // One callback serves whatever buttons the node shows, so the name decides whether this was
    // OK.
    if (!button || button->getName() != msg::kButtonOk || !panels_ || leaving_) return;
    const std::vector<Character*> chosen = panels_->GetCheckedFamily();
    if (chosen.empty() || !chosen.front()->GetData()) return;
    std::string text = SystemText("FINAL_ANSWER_QUESTION");
    ReplaceString(text, "{WHO}", chosen.front()->GetData()->GetName());
    if (auto* box = AskQuestion(this, text, Z_SCENE_QUESTION, "question",
                                [this](eng::Ref* a) { MessageBoxCallback(a); }))
        box->setTag(100);
}

void FinalAnswer::MessageBoxCallback(eng::Ref* answer) {
    // Any other answer changes nothing and leaves the check in place, so the player can pick
    // somebody else. The tests are repeated because the answer arrives later than the tap that
    // opened the box.
    if (!IsMessage(answer, msg::kOk) || leaving_ || !panels_) return;
    GameData* game = GameState::getGame();
    const std::vector<Character*> chosen = panels_->GetCheckedFamily();
    if (!game || chosen.empty()) return;
    // The party and the assets are set before the scene change is requested. If that is refused,
    // the next confirmed answer writes them again with the party chosen then.
    game->GetDungeonInfo().party = chosen;
    game->SetAsset("STAGE", 6);
    game->SetAsset("LAST_FLOOR", 1);
    game->SetAsset("KEY", 0);
    Json::Value parameters(Json::objectValue);
    // The scene asked for below is the story; the dungeon is passed along as a parameter.
    parameters["NEXT_SCENE"] = SCENE_DUNGEON;
    parameters["BACK"] = "BG_NATION5";
    if (const int page = PageFor(chosen.front())) parameters["PAGE"] = page;
    // Set before the call so that no tap gets through during it, and taken back when NextScene
    // refuses, or the screen would stay deaf.
    leaving_ = true;
    if (!State()->NextScene(SCENE_STORY, parameters)) {
        leaving_ = false;
        State()->Warning(this, SystemText("NOT_OPEN_YET").c_str());
    }
}

void FinalAnswer::MoveToBackScene() {
    State()->NextScene(SCENE_TITLE);
}
