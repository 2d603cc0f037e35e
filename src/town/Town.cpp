/*
 * Runs the town screen as a set of modes laid over fixed containers. init builds the background,
 * story, menus and panels once; ChangeMode then stores the mode, hides the containers and shows
 * what that mode needs. DoSchedule, Answer and PushCharacterPanel read mode_ to decide what a
 * press means. Question modes collect a choice of members, skill or job, and OK moves on to the
 * matching activity. The panels, item menu, status layer and other layers report back through
 * callbacks bound to this object.
 */
#include "town/Town.h"

#include <cstdlib>
#include <utility>

#include "catalog/CharacterData.h"
#include "catalog/GameSetting.h"
#include "catalog/GameSystem.h"
#include "catalog/NationData.h"
#include "catalog/SceneId.h"
#include "catalog/SkillData.h"
#include "downtown/DownTownLayer.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Integer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/String.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "frame/text/Hangul.h"
#include "frame/text/StringUtil.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/Skill.h"
#include "state/screen/SaveLoadLayer.h"
#include "story/StoryLayer.h"
#include "system/SystemLayer.h"
#include "town/AnimationNode.h"
#include "town/TownRule.h"
#include "town/layer/AlbaPanel.h"
#include "town/layer/BgLayer.h"
#include "town/layer/CharacterDetailLayer.h"
#include "town/layer/CharacterPanel.h"
#include "town/layer/EventLayer.h"
#include "town/layer/MenuLayer.h"
#include "town/layer/PanelNode.h"
#include "town/layer/StatusLayer.h"
#include "ui/ButtonNode.h"
#include "ui/CustomMessageBox.h"
#include "ui/Messages.h"
#include "ui/WidgetBuilder.h"

namespace {
GameState* State() {
    return GameState::getInstance();
}
std::string Text(const char* key) {
    return SystemText(key);
}

// Turns a member function into a menu callback. The lambda keeps a plain pointer, so self has to
// outlive whatever holds the callback.
template <class T>
eng::MenuItem::Callback Bind(T* self, void (T::*method)(eng::Ref*)) {
    return [self, method](eng::Ref* sender) { (self->*method)(sender); };
}

std::string NameOf(const eng::Ref* sender) {
    auto* node = dynamic_cast<const eng::Node*>(sender);
    // A missing sender, or one that is not a node, gives an empty name, which matches none of the
    // buttons DoSchedule knows.
    return node ? node->getName() : std::string();
}

// Indexed with the CONTAINER_ constants, so the order here has to follow theirs. A name left out
// would put a null pointer at the end of the array, which BuildContainers would pass to setName.
const char* const kContainerNames[Town::CONTAINER_COUNT] = {"main",     "strip",       "panels",    "status",
                                                            "balloon",  "study_skill", "animation", "alba",
                                                            "downtown", "system",      "save_load", "option"};

// The schedule and menu buttons of the main menu; x and y below 0 count from the right and top.
struct CommandButton {
    const char* name;
    const char* picture;
    const char* caption;
    float x, y;
    // A set flag measures from the opposite edge: on a screen 1280 wide, x = 80 with fromRight
    // gives 1200.
    bool fromRight, fromTop;
    void (Town::*handler)(eng::Ref*);
};
// The names are keys as well as node names: DoSchedule compares them to choose a mode, and
// BuildMainMenu looks for FESTIVAL. A schedule button renamed only here would do nothing when
// pressed.
const CommandButton kCommands[] = {
    {"REST", "MENU_REST", "COMMAND_REST", 100, 100, false, false, &Town::DoSchedule},
    {"TRAINING", "MENU_TRAINING", "COMMAND_TRAINING", 250, 100, false, false, &Town::DoSchedule},
    {"STUDY", "MENU_STUDY", "COMMAND_STUDY", 400, 100, false, false, &Town::DoSchedule},
    {"ALBA", "MENU_ALBA", "COMMAND_ALBA", 550, 100, false, false, &Town::DoSchedule},
    {"TOWN", "MENU_TOWN", "COMMAND_TOWN", 700, 100, false, false, &Town::DoSchedule},
    {"TOWER", "MENU_TOWER", "COMMAND_TOWER", 850, 100, false, false, &Town::DoSchedule},
    {"FESTIVAL", "MENU_FESTIVAL", "COMMAND_FESTIVAL", 100, 250, false, false, &Town::DoSchedule},
    {"STATUS", "MENU_FAMILY", "COMMAND_STATUS", 80, 380, true, true, &Town::PushStatusButton},
    {"ITEM", "POCKET", "DUNGEON_MENU_ITEM", 80, 230, true, true, &Town::PushItemButton},
    {"SYSTEM", "MENU_SYSTEM", "COMMAND_SYSTEM", 80, 80, true, true, &Town::PushSystemButton},
};

struct SystemButton {
    const char* name;
    const char* picture;
    const char* caption;
    void (Town::*handler)(eng::Ref*);
};
const SystemButton kSystemButtons[] = {
    {"SAVE", "SAVE_BUTTON", "SAVE", &Town::PushSave},
    {"LOAD", "LOAD_BUTTON", "LOAD", &Town::PushLoad},
    {"OPTION", "MENU_SYSTEM", "OPTION", &Town::PushOption},
    {"QUIT", "QUIT_BUTTON", "QUIT", &Town::PushQuit},
};
}  // namespace

namespace {
// A static inside a function is made on first use, so SetDrawFunction can be called before a Town
// exists. The setting is shared by every Town, not kept per screen.
Town::DrawFunction& DrawSource() {
    static Town::DrawFunction draw;
    return draw;
}
}  // namespace

void Town::SetDrawFunction(DrawFunction draw) {
    DrawSource() = std::move(draw);
}

int Town::Draw() {
    const DrawFunction& draw = DrawSource();
    // With no function set, the number comes from std::rand; passing an empty function to
    // SetDrawFunction goes back to that.
    return draw ? draw() : std::rand();
}

eng::Scene* Town::scene() {
    Town* town = create();
    if (!town) return nullptr;
    town->setName("town");
    return SceneBase::WrapInScene(town);
}

Town* Town::create() {
    return eng::CreateAutoreleased<Town>();
}

// Builds the screen in dependency order: the event layer before MenuLayer receives it, the main
// menu before the story gets it as its tutorial node. It needs a game with a hero and otherwise
// fails at once. The event, status, downtown, save and option layers may be missing without making
// init fail.
bool Town::init() {
    if (!SceneBase::init()) return false;
    GameData* game = GetGame();
    if (!game || !game->GetMe()) {
        eng::log("[Town::init] No story run to show\n");
        return false;
    }
    // With the story pages' pictures its story layer loads (then already there).
    State()->LoadSpriteFrames({"TOWN_PLIST", "CARD_PLIST", "FX_PLIST", "STORY_PLIST"});
    // Recovery runs on each entry to town, before the panels are made from the same members.
    for (auto& member : game->GetFamily()) member->RecoverInTown();

    bg_ = BgLayer::create();
    if (!bg_) return false;
    bg_->setName("bg");
    bg_->setPosition(eng::Vec2(0.0f, 0.0f));
    addChild(bg_);
    event_ = EventLayer::create();
    if (event_) {
        event_->setName("event");
        event_->setVisible(false);
        addChild(event_, Z_STORY);
    }
    story_ = StoryLayer::create();
    if (!story_) return false;
    story_->setName("story");
    story_->setVisible(false);
    addChild(story_, Z_STORY);
    if (!BuildContainers() || !BuildCalendar()) return false;
    // Tutorial pages point at the command buttons.
    story_->SetTutorialNode(mainMenu_);

    CalendarAnim();
    mode_ = MODE_MAIN;
    HideAll();
    ShowContainer(CONTAINER_MAIN);
    RefreshInfo();
    FitLabel(balloonLabel_, 320);
    PlayNationMusic();
    for (const char* effect : {"LEVEL_UP", "ZZZ", "GOOD"}) State()->LoadEffect(effect);

    if (game->GetAsset("DAY_STORY") >= 1) {
        // A slot written just before its day's story: the story plays again first.
        HideAll();
        // A delay of 0 runs this on an update after init has returned, when the town is complete
        // and may be left again.
        scheduleOnce([this](float) { ResumeOrStart(); }, 0.0f, "resume");
    } else if (!game->IsTutorialDone(1)) {
        // Marked before it plays, so breaking the tutorial off halfway does not bring it back on
        // the next entry to town.
        game->TutorialDone(1);
        HideAll();
        PlayQuestionStory(3000, [this] { TutorialStart(nullptr); });
    }
    return true;
}

void Town::ResumeOrStart() {
    GameData* game = GetGame();
    if (game && game->ResumeDayStory()) {
        // The flag makes PushBack and MoveToBackScene do nothing from here on, since the day's
        // story is taking over.
        leaving_ = true;
        return;
    }
    BackToMain();
}

// Makes the empty containers first and fills them afterwards, since the Build methods and the
// layers below need a container to hang on. The item menu is the exception: it goes straight onto
// the town, so HideAll has to close it separately.
bool Town::BuildContainers() {
    for (int i = 0; i < CONTAINER_COUNT; ++i) {
        eng::Node* container = eng::Node::create();
        if (!container) return false;
        container->setName(kContainerNames[i]);
        container->setPosition(eng::Vec2(0.0f, 0.0f));
        addChild(container);
        containers_[i] = container;
    }
    if (!BuildMainMenu(containers_[CONTAINER_MAIN]) || !BuildStrip(containers_[CONTAINER_STRIP]) ||
        !BuildBalloon(containers_[CONTAINER_BALLOON]) || !BuildAlba(containers_[CONTAINER_ALBA]) ||
        !BuildSystemMenu(containers_[CONTAINER_SYSTEM]))
        return false;

    GameData* game = GetGame();
    std::vector<Character*> family;
    // Plain pointers for the panels and the item menu; the game data keeps ownership of the
    // members.
    for (auto& member : game->GetFamily()) family.push_back(member.get());
    const float w = visibleSize_.width, h = visibleSize_.height;

    panels_ = PanelNode::create(family, CharacterPanel::TYPE_GAUGE);
    if (!panels_) return false;
    panels_->setName("family");
    panels_->setPosition(eng::Vec2(w - 496, h - 360));
    panels_->SetCallBack(Bind(this, &Town::PushCharacterPanel));
    containers_[CONTAINER_PANELS]->addChild(panels_);

    // event_ may be null here, as that layer is optional. Story pages asked for by the menu go
    // through PlayStory like the town's own.
    menu_ = MenuLayer::create(
        family, event_, [this](int page, const std::function<void()>& end) { PlayStory(page, end); },
        Bind(this, &Town::MenuLayerCallback));
    if (!menu_) return false;
    menu_->setName("item_menu");
    addChild(menu_, Z_MENU_LAYER);

    status_ = StatusLayer::create();
    if (status_) {
        status_->setName("status");
        StatusLayer::TownHooks hooks;
        hooks.hideAll = [this] { HideAll(); };
        hooks.changeMode = [this](int mode) { ChangeMode(mode); };
        StatusLayer::MenuHooks menuHooks;
        menuHooks.showEquipList = [this](Character* member, int menuMode,
                                         std::function<void(eng::Ref*)> equip) {
            // The type, character and callback are set before ChangeMode, so the list opens with
            // them in place.
            menu_->SetType(MenuLayer::KIND_TOWN);
            menu_->SetCurrentCharacter(member);
            menu_->SetEquipCallback(std::move(equip));
            menu_->ChangeMode(menuMode);
        };
        menuHooks.refresh = [this] { menu_->Refresh(); };
        status_->Set(this, hooks, menuHooks);
        status_->SetCallback(Bind(this, &Town::StatusCallback));
        containers_[CONTAINER_STATUS]->addChild(status_);
    }

    animation_ = AnimationNode::create([this] { AnimationEnd(); });
    if (!animation_) return false;
    animation_->setName("anim");
    containers_[CONTAINER_ANIMATION]->addChild(animation_);

    downtown_ = DownTownLayer::create([this] {
        // Downtown can swap the background through the hook below, so the town's own is refreshed
        // before the schedule moves on.
        if (bg_) bg_->RefreshBg();
        ScheduleEnd();
    });
    if (downtown_) {
        downtown_->setName("downtown");
        DownTownLayer::Background background;
        background.change = [this](const std::string& key) {
            if (bg_) bg_->ChangeBg(key);
        };
        background.restore = [this] {
            if (bg_) bg_->RefreshBg();
        };
        DownTownLayer::Story story;
        story.play = [this](int page, std::function<void()> onEnd) { PlayStory(page, onEnd); };
        story.hide = [this] { HideStory(); };
        downtown_->SetTown(this, background, story);
        containers_[CONTAINER_DOWNTOWN]->addChild(downtown_);
    }

    // One slot layer serves both saving and loading; PushSave and PushLoad choose the mode as they
    // open it.
    saveLoad_ = SaveLoadLayer::create(SaveLoadLayer::MODE_SAVE);
    if (saveLoad_) {
        saveLoad_->setName("slots");
        saveLoad_->setPosition(eng::Vec2(0.0f, 0.0f));
        saveLoad_->SetBackCallback(Bind(this, &Town::SaveLoadEnd));
        containers_[CONTAINER_SAVE_LOAD]->addChild(saveLoad_);
    }
    option_ = SystemLayer::create(SystemLayer::TYPE_TOWN);
    if (option_) {
        option_->setName("settings");
        option_->setPosition(eng::Vec2(0.0f, 0.0f));
        option_->SetCallback(Bind(this, &Town::OptionEnd));
        containers_[CONTAINER_OPTION]->addChild(option_);
    }
    return true;
}

bool Town::BuildMainMenu(eng::Node* container) {
    const float w = visibleSize_.width, h = visibleSize_.height;
    mainMenu_ = AddMenu(container, 10);
    if (!mainMenu_) return false;
    mainMenu_->setName("menu");
    for (const auto& c : kCommands) {
        const float x = c.fromRight ? w - c.x : c.x;
        const float y = c.fromTop ? h - c.y : c.y;
        eng::MenuItem* item =
            State()->CreateMenuButton(mainMenu_, x, y, c.picture, Text(c.caption), eng::Size(128, 128));
        if (!item) return false;
        item->setName(c.name);
        item->setCallback(Bind(this, c.handler));
        // Kept aside because RefreshInfo shows this button on festival days only.
        if (std::string(c.name) == "FESTIVAL") festivalButton_ = item;
    }
    eng::Scale9Sprite* box =
        CreateScale9Sprite(container, State()->GetResource("BOX2"), 20, h - 130, 400, 90, 5, -1);
    if (!box) return false;
    box->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
    box->setName("info");
    infoLabel_ = CreateLabel(box, "", 20, 45, 24, 20, -1);
    if (!infoLabel_) return false;
    infoLabel_->setName("text");
    infoLabel_->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
    infoLabel_->setHorizontalAlignment(eng::TextHAlignment::LEFT);
    return true;
}

bool Town::BuildStrip(eng::Node* container) {
    eng::Menu* menu = AddMenu(container, 10);
    if (!menu) return false;
    menu->setName("menu");
    // The strip's buttons reach Answer through PushButton, by node name. ShowStrip changes which
    // of them are offered.
    strip_ = ButtonNode::create(menu, Bind(this, &Town::PushButton));
    if (!strip_) return false;
    container->addChild(strip_);
    return true;
}

bool Town::BuildBalloon(eng::Node* container) {
    if (eng::Sprite* face = CreateSprite(container, State()->GetResource("FACE_HERO0"), -50, 0, 0, -1))
        face->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
    eng::Sprite* balloon = CreateSprite(container, State()->GetResource("MENU_BALLOON"), 420, 510, 1, -1);
    if (!balloon) return false;
    balloon->setName("balloon");
    const eng::Size size = balloon->getContentSize();
    balloonLabel_ = CreateLabel(balloon, "", size.width / 2, size.height / 2 + 20, 24, 20, -1);
    if (!balloonLabel_) return false;
    balloonLabel_->setName("text");
    return true;
}

bool Town::BuildAlba(eng::Node* container) {
    const float w = visibleSize_.width, h = visibleSize_.height;
    eng::Menu* menu = AddMenu(container, 10);
    if (!menu) return false;
    menu->setName("menu");
    const struct {
        int tag;
        const char* picture;
        const char* title;
        const char* detail;
        // These two only fill in the description. The hit points asked for at OK come from
        // TownRule::AlbaCost, so a change there has to be repeated here or the text will state
        // another amount.
        int pay, hp;
        float y;
    } jobs[] = {
        {TownRule::ALBA_CART, "CART", "ALBA1_TITLE", "ALBA1_DETAIL", 500, 50, h - 100},
        {TownRule::ALBA_BOOK, "BOOK_MARK", "ALBA2_TITLE", "ALBA2_DETAIL", 400, 10, h - 300},
    };
    // The middle of the space to the right of x = 640: a width of 1280 gives 320 + 640 = 960.
    const float x = (w - 640) / 2 + 640;
    for (const auto& job : jobs) {
        std::string detail = Text(job.detail);
        ReplaceString(detail, "{N}", job.pay);
        ReplaceString(detail, "{P}", job.hp);
        AlbaPanel* panel = AlbaPanel::create(job.picture, Text(job.title), detail);
        if (!panel) return false;
        panel->setPosition(eng::Vec2(x, job.y));
        container->addChild(panel, 5, job.tag);
        albaPanels_.push_back(panel);
        // An item without a picture, laid over the panel at the same size and place, takes the
        // touch for it.
        eng::MenuItem* item = eng::MenuItem::create(Bind(this, &Town::PushAlbaButton));
        if (!item) return false;
        item->setContentSize(panel->getContentSize());
        item->setPosition(panel->getPosition());
        item->setTag(job.tag);
        item->setName(job.tag == TownRule::ALBA_CART ? "ALBA1" : "ALBA2");
        // PushAlbaButton casts this back to AlbaPanel*, so exactly that pointer type has to be
        // stored.
        item->setUserData(panel);
        menu->addChild(item);
    }
    return true;
}

bool Town::BuildSystemMenu(eng::Node* container) {
    const float w = visibleSize_.width, h = visibleSize_.height;
    eng::Menu* menu = AddMenu(container, 10);
    if (!menu) return false;
    menu->setName("menu");
    // Columns count from 1: the four buttons take columns 1 to 4 of 4, so a fifth entry in
    // kSystemButtons would need the 4 below changed too.
    float column = 1;
    for (const auto& b : kSystemButtons) {
        eng::MenuItem* item = State()->CreateMenuButton(menu, GetVerticalPosition(column, 4), h / 2 + 50,
                                                        b.picture, Text(b.caption), eng::Size(150, 150));
        if (!item) return false;
        item->setName(b.name);
        item->setCallback(Bind(this, b.handler));
        ++column;
    }
    eng::MenuItem* close =
        State()->CreateCommandButton(menu, w / 2, 80, "COMMAND_CANCEL", Text("CANCEL"), eng::Size(170, 80));
    if (!close) return false;
    close->setName("close");
    close->setCallback(Bind(this, &Town::PushButton));
    return true;
}

bool Town::BuildCalendar() {
    calendar_ = CreateSprite(this, State()->GetResource("CALENDAR"), 0, 0, Z_CALENDAR, -1);
    if (!calendar_) return false;
    calendar_->setName("calendar");
    calendar_->setVisible(false);
    const eng::Size size = calendar_->getContentSize();
    eng::Label* label = CreateLabel(calendar_, "", size.width / 2, size.height / 2, 32,
                                    eng::Color3B(107, 78, 40), 20, CALENDAR_TEXT_TAG);
    if (label) label->setName("text");
    return true;
}

eng::Node* Town::GetContainer(int index) const {
    // An index outside the range gives nullptr, which ShowContainer takes as nothing to show.
    return index >= 0 && index < CONTAINER_COUNT ? containers_[index] : nullptr;
}

void Town::ShowContainer(int index) {
    if (eng::Node* container = GetContainer(index)) container->setVisible(true);
}

// Hides the containers only. The background, story, event layer and calendar hang on the town
// itself and keep their visibility, so a story that is up stays up.
void Town::HideAll() {
    for (eng::Node* container : containers_)
        if (container) container->setVisible(false);
    // The item menu closes with the rest; the mode that needs it opens it again.
    if (menu_) menu_->Close();
}

void Town::SetBalloon(const std::string& text) {
    ShowContainer(CONTAINER_BALLOON);
    if (balloonLabel_) balloonLabel_->setString(text);
}

void Town::ShowStrip(int type) {
    ShowContainer(CONTAINER_STRIP);
    if (strip_) strip_->Refresh(type);
}

void Town::BackToMain() {
    mode_ = MODE_MAIN;
    HideAll();
    ShowContainer(CONTAINER_MAIN);
    RefreshInfo();
    FitLabel(balloonLabel_, 320);
}

void Town::ShowFamilyPanels(int kind) {
    ShowContainer(CONTAINER_PANELS);
    if (!panels_) return;
    // Reset switches the panels to the wanted kind, and Refresh follows so that they show it.
    // ChangeMode settles checks and enabling before it comes here.
    panels_->Reset(kind, "");
    panels_->Refresh();
}

std::vector<Character*> Town::CheckedFamily() const {
    return panels_ ? panels_->GetCheckedFamily() : std::vector<Character*>();
}

// True when nobody lacks a single hit or spell point; without a game it is true as well. The
// answer only changes the balloon's text, and resting stays possible either way.
bool Town::IsFamilyFullCondition() const {
    GameData* game = GetGame();
    if (!game) return true;
    for (const auto& member : game->GetFamily())
        if (member->GetHp() < member->GetHpMax() || member->GetSp() < member->GetSpMax()) return false;
    return true;
}

void Town::CheckMemberEnable(int minHp, int minSp, bool excludeHero) {
    if (!panels_) return;
    // Starts from enabled, because the loop below only disables. Otherwise a panel switched off by
    // an earlier question or by Refuse would stay off.
    panels_->EnableAll(true);
    // The hero is recognised by address. excludeHero is set when choosing a pupil, where the
    // hero's own skill is being taught, and left off for training.
    const Character* hero = GetGame() ? GetGame()->GetMe() : nullptr;
    for (CharacterPanel* panel : panels_->GetPanelList()) {
        const Character* member = panel->GetCharacter();
        if (!member) continue;
        if (!TownRule::IsSelectable(*member, member == hero, minHp, minSp, excludeHero))
            panel->SetEnable(false);
    }
}

void Town::RefreshButtonNodeByCheck() {
    // OK is offered only while it would send someone: a checked but disabled panel does not count.
    ShowStrip(CheckedFamily().empty() ? ButtonNode::TYPE_CANCEL : ButtonNode::TYPE_OK_CANCEL);
}

void Town::RefreshInfo() {
    GameData* game = GetGame();
    if (!game) return;
    const int nation = game->GetAsset("NATION");
    // Days run from 1 to DAYS_PER_NATION and then wrap: if that were 30, TURN 0 would be day 1,
    // TURN 29 day 30 and TURN 30 day 1 again.
    const int day = game->GetAsset("TURN") % DAYS_PER_NATION + 1;
    std::string dayText = Text("INFO_DAY");
    ReplaceString(dayText, "{N}", day);
    std::string gold = Text("INFO_GOLD");
    ReplaceString(gold, "{N}", game->GetAsset("GOLD"));
    // Nation 2, for example, looks up NATION2_NAME.
    std::string nameKey = "NATION{N}_NAME";
    ReplaceString(nameKey, "{N}", nation);
    const std::string nationName = State()->GetSystemString(nameKey);
    if (infoLabel_) {
        const std::string text = nationName + " " + dayText + "\n" + gold;
        if (infoLabel_->getString() != text) infoLabel_->setString(text);
        FitLabel(infoLabel_, 360);
    }
    const NationData* record =
        GameState::getSystem() ? GameState::getSystem()->GetNationData(nation) : nullptr;
    // The button appears only when the nation has a record and this day is a festival day in it,
    // so a missing record hides it.
    if (festivalButton_) festivalButton_->setVisible(record && record->IsFestivalDay(day));
}

// Enters a mode from a blank screen: whatever the mode wants visible has to be shown in its own
// case. mode_ is set first because a method called below may change it again, as ShowNotOpen does
// by going back to the main mode.
void Town::ChangeMode(int mode) {
    mode_ = mode;
    HideAll();
    GameData* game = GetGame();
    switch (mode) {
        case MODE_MAIN:
            ShowContainer(CONTAINER_MAIN);
            RefreshInfo();
            break;
        case MODE_ITEM:
            menu_->SetType(MenuLayer::KIND_TOWN);
            menu_->ChangeMode(MenuLayer::MODE_ITEM_LIST);
            break;
        case MODE_STATUS:
            if (panels_) panels_->EnableAll(true);
            ShowFamilyPanels(CharacterPanel::TYPE_GAUGE);
            ShowStrip(ButtonNode::TYPE_CLOSE);
            ShowContainer(CONTAINER_STATUS);
            if (status_) status_->ChangeMode(StatusLayer::MODE_DETAIL);
            break;
        case MODE_REST_QUESTION:
            if (panels_) panels_->EnableAll(true);
            ShowFamilyPanels(CharacterPanel::TYPE_GAUGE);
            SetBalloon(Text(IsFamilyFullCondition() ? "NOT_NEED_REST" : "REST_QUESTION"));
            ShowStrip(ButtonNode::TYPE_OK_CANCEL);
            break;
        case MODE_REST:
            ShowContainer(CONTAINER_ANIMATION);
            animation_->PlayRestAnim();
            break;
        case MODE_TRAINING_QUESTION: {
            // The order matters: old checks go, enabling is worked out, and only then are the
            // panels refreshed and the strip chosen. As nobody is checked yet, the strip offers
            // cancel alone.
            if (panels_) panels_->UnCheckAll();
            CheckMemberEnable(TownRule::TRAINING_HP, 0, false);
            ShowFamilyPanels(CharacterPanel::TYPE_CHECK);
            std::string text = Text("TRAINING_QUESTION");
            ReplaceString(text, "{P}", TownRule::TRAINING_HP);
            SetBalloon(text);
            RefreshButtonNodeByCheck();
            break;
        }
        case MODE_TRAINING:
            StartTraining();
            break;
        // The skill is cleared on entry and set again when MenuLayerCallback receives the study
        // message, so one left from an earlier visit cannot carry over to the pupil question.
        case MODE_STUDY_SKILL:
            // The hero's skills on the item menu; its CLOSE button is the way back.
            studySkill_ = nullptr;
            menu_->SetType(MenuLayer::KIND_TOWN);
            menu_->SetCurrentCharacter(game ? game->GetMe() : nullptr);
            menu_->ChangeMode(MenuLayer::MODE_TEACH_SKILL);
            SetBalloon(Text("STUDY_SKILL_QUESTION"));
            break;
        case MODE_STUDY_PUPIL: {
            if (panels_) panels_->UnCheckAll();
            CheckMemberEnable(0, TownRule::STUDY_SP, true);
            ShowFamilyPanels(CharacterPanel::TYPE_CHECK);
            std::string text = Text("STUDY_QUESTION");
            const std::string skillName =
                studySkill_ && studySkill_->GetData() ? studySkill_->GetData()->GetName() : "";
            ReplaceString(text, "{SKILL}", han_GetNameUr(skillName));
            ReplaceString(text, "{P}", TownRule::STUDY_SP);
            SetBalloon(text);
            RefreshButtonNodeByCheck();
            break;
        }
        case MODE_STUDY:
            StartStudy();
            break;
        case MODE_ALBA_QUESTION:
            SetBalloon(Text("ALBA_QUESTION"));
            ShowContainer(CONTAINER_ALBA);
            // No job is chosen at first, so the strip has cancel only; PushAlbaButton brings in
            // OK.
            for (AlbaPanel* panel : albaPanels_) panel->Check(false);
            selectedAlba_ = 0;
            ShowStrip(ButtonNode::TYPE_CANCEL);
            break;
        case MODE_ALBA:
            StartAlba();
            break;
        case MODE_TOWER:
            TowerMenu();
            break;
        case MODE_TOWN_QUESTION:
            TownMenu();
            break;
        case MODE_DOWNTOWN:
            // Downtown is optional. Without it the player gets a notice, and ShowNotOpen returns
            // to the main mode.
            if (!downtown_) {
                ShowNotOpen();
                break;
            }
            ShowContainer(CONTAINER_DOWNTOWN);
            downtown_->Reset();
            break;
        case MODE_SYSTEM:
            ShowContainer(CONTAINER_SYSTEM);
            break;
        case MODE_FOOD_EATING:
        case MODE_BOAT_RACE:
        case MODE_BATTLE_FESTIVAL:
        case MODE_CARD_FESTIVAL:
        case MODE_WAR: {
            // Indexed by the distance from MODE_FOOD_EATING, so the five festival modes must be
            // consecutive and in this order. DoSchedule depends on the same order when it adds the
            // nation number.
            static const char* const kQuestions[] = {"FE_QUESTION", "BOAT_RACE_QUESTION",
                                                     "BATTLE_FESTIVAL_QUESTION", "CARD_FESTIVAL_QUESTION",
                                                     "WAR_QUESTION"};
            SetBalloon(Text(kQuestions[mode - MODE_FOOD_EATING]));
            ShowStrip(ButtonNode::TYPE_OK_CANCEL);
            break;
        }
        default:
            break;
    }
    // Done after the switch, so that it applies to whatever balloon text the case has set.
    FitLabel(balloonLabel_, 320);
}

void Town::DoSchedule(eng::Ref* sender) {
    // Ignores presses once another mode has been entered, so two quick taps do not start two
    // activities.
    if (mode_ != MODE_MAIN) return;
    const std::string name = NameOf(sender);
    if (name == "TRAINING")
        ChangeMode(MODE_TRAINING_QUESTION);
    else if (name == "STUDY")
        ChangeMode(MODE_STUDY_SKILL);
    else if (name == "REST")
        ChangeMode(MODE_REST_QUESTION);
    else if (name == "ALBA")
        ChangeMode(MODE_ALBA_QUESTION);
    else if (name == "TOWER")
        ChangeMode(MODE_TOWER);
    else if (name == "TOWN")
        ChangeMode(MODE_TOWN_QUESTION);
    else if (name == "FESTIVAL") {
        // Nations 0 to 4 have one festival mode each: nation 2 leads to the mode that asks
        // BATTLE_FESTIVAL_QUESTION. A missing game gives -1, which is ignored like any number
        // above 4.
        const int nation = GetGame() ? GetGame()->GetAsset("NATION") : -1;
        if (nation >= 0 && nation <= 4) ChangeMode(MODE_FOOD_EATING + nation);
    }
}

void Town::PushStatusButton(eng::Ref*) {
    if (mode_ == MODE_MAIN) ChangeMode(MODE_STATUS);
}

void Town::PushItemButton(eng::Ref*) {
    if (mode_ == MODE_MAIN) ChangeMode(MODE_ITEM);
}

void Town::PushSystemButton(eng::Ref*) {
    if (mode_ == MODE_MAIN) ChangeMode(MODE_SYSTEM);
}

void Town::PushButton(eng::Ref* sender) {
    Answer(NameOf(sender));
}

// Handles OK, cancel and close for the strip, the system menu's close button and the back key. OK
// acts only in the question modes listed below, and a name that is none of the three does nothing.
void Town::Answer(const std::string& name) {
    GameData* game = GetGame();
    if (!game) return;
    if (name == msg::kButtonOk) {
        switch (mode_) {
            case MODE_REST_QUESTION:
                // Worked out before ChangeMode, because the rest animation starts inside it and
                // its ticks read these amounts. RestFor therefore sees the members as they are
                // before the recovery.
                for (auto& member : game->GetFamily()) {
                    const TownRule::RestAmount rest = TownRule::RestFor(*member);
                    member->SetRestHp(rest.hp);
                    member->SetRestSp(rest.sp);
                }
                ChangeMode(MODE_REST);
                break;
            case MODE_TRAINING_QUESTION:
                // Checked again here, so an OK that arrives with nobody selected leaves the
                // question open.
                if (!CheckedFamily().empty()) ChangeMode(MODE_TRAINING);
                break;
            case MODE_STUDY_PUPIL:
                if (!CheckedFamily().empty() && studySkill_) ChangeMode(MODE_STUDY);
                break;
            case MODE_ALBA_QUESTION:
                if (GetSelectedAlba() == 0) break;
                // Having exactly the cost is enough. If the hero has less, the warning leaves the
                // job question open, so another job can be picked.
                if (game->GetMe()->GetHp() >= GetSelectedAlbaHp())
                    ChangeMode(MODE_ALBA);
                else
                    State()->Warning(this, Text("NO_HP").c_str());
                break;
            case MODE_TOWER: {
                std::vector<Character*> party = CheckedFamily();
                if (party.empty()) break;  // nobody able to fight: the tower waits
                // The party has to be stored before GotoTower, since the dungeon information is
                // what carries the choice out of this screen.
                game->GetDungeonInfo().party = party;
                GotoTower();
                break;
            }
            case MODE_TOWN_QUESTION:
                ChangeMode(MODE_DOWNTOWN);
                break;
            case MODE_FOOD_EATING:
            case MODE_BOAT_RACE:
            case MODE_BATTLE_FESTIVAL:
            case MODE_CARD_FESTIVAL:
            case MODE_WAR:
                StartFestival();
                break;
            default:
                break;
        }
    } else if (name == msg::kButtonCancel) {
        if (mode_ == MODE_TOWER) {
            // Cancelling still stores the checked members as the party, so the choice is not lost.
            // An empty choice is stored too, while OK refuses one.
            game->GetDungeonInfo().party = CheckedFamily();
            BackToMain();
        } else if (mode_ == MODE_STUDY_PUPIL) {
            // One step back, to the skill list, not out to the main menu.
            ChangeMode(MODE_STUDY_SKILL);
        } else {
            BackToMain();
        }
    } else if (name == msg::kButtonClose) {
        BackToMain();
    }
}

void Town::SelectPanel(eng::Ref* sender) {
    auto* panel = dynamic_cast<CharacterPanel*>(sender);
    if (!panel || !panels_) return;
    // Unchecking the panels first makes this a single choice. The strip is refreshed last, because
    // it depends on who is checked.
    panels_->UnCheckAll();
    panel->Check(true);
    panels_->Refresh();
    RefreshButtonNodeByCheck();
}

// Switches a member's panel off, then plays the story page that goes with the refusal. A page
// below 1 means there is none, and the question simply stays open.
void Town::Refuse(Character* member, int page) {
    if (!member) return;
    if (CharacterPanel* panel = panels_ ? panels_->FindPanel(member) : nullptr) {
        panel->SetEnable(false);
        panel->Refresh();
    }
    RefreshButtonNodeByCheck();
    if (page < 1) return;
    // Out of the way while the page is up; StoryEnd brings the balloon back.
    if (eng::Node* balloon = GetContainer(CONTAINER_BALLOON)) balloon->setVisible(false);
    PlayStory(page, [this] { StoryEnd(nullptr); });
}

void Town::PushCharacterPanel(eng::Ref* sender) {
    auto* panel = dynamic_cast<CharacterPanel*>(sender);
    GameData* game = GetGame();
    if (!panel || !game || !panel->GetCharacter()) return;
    Character* member = panel->GetCharacter();
    const CharacterData* record = member->GetData();
    switch (mode_) {
        case MODE_STATUS:
            if (status_ && status_->GetCharacterDetailLayer())
                status_->GetCharacterDetailLayer()->SetCharacter(member);
            break;
        case MODE_TRAINING_QUESTION:
            // A member who cannot train is refused with the page from the character record. No
            // record means page 0 and so no story.
            if (TownRule::CanTrain(*game->GetMe(), *member))
                SelectPanel(panel);
            else
                Refuse(member, record ? record->GetUpperLevelEventPage() : 0);
            break;
        case MODE_STUDY_PUPIL: {
            if (!studySkill_) break;
            // There are three outcomes: the pupil is selected, refused with a story page, or, in
            // the remaining case, refused with page 0 and a warning that names the member.
            const TownRule::StudyCheck check = TownRule::CheckPupil(*studySkill_, *member);
            if (check.choice == TownRule::STUDY_SELECT) {
                SelectPanel(panel);
            } else if (check.choice == TownRule::STUDY_REFUSE) {
                Refuse(member, check.page);
            } else {
                std::string text = Text("STUDY_FULL_SKILL");
                ReplaceString(text, "{WHO}", han_GetNameUn(record ? record->GetName() : ""));
                Refuse(member, 0);
                State()->Warning(this, text.c_str());
            }
            break;
        }
        case MODE_TOWER:
            // Here a press toggles the panel, so several members can be chosen; training and study
            // replace the choice instead.
            panel->Check(!panel->IsChecked());
            panel->Refresh();
            RefreshButtonNodeByCheck();
            break;
        default:
            break;
    }
}

void Town::PushAlbaButton(eng::Ref* sender) {
    if (mode_ != MODE_ALBA_QUESTION) return;
    auto* item = dynamic_cast<eng::Node*>(sender);
    auto* touched = item ? static_cast<AlbaPanel*>(item->getUserData()) : nullptr;
    // Leaves at most one job checked. A sender without a panel matches none of them; selectedAlba_
    // then becomes 0, and Answer ignores OK.
    for (AlbaPanel* panel : albaPanels_) panel->Check(panel == touched);
    selectedAlba_ = GetSelectedAlba();
    ShowStrip(ButtonNode::TYPE_OK_CANCEL);
}

int Town::GetSelectedAlba() const {
    for (size_t i = 0; i < albaPanels_.size(); ++i)
        if (albaPanels_[i]->IsChecked()) return albaPanels_[i]->getTag();
    // 0 stands for no job, so a job's tag must not be 0.
    return 0;
}

int Town::GetSelectedAlbaHp() const {
    return TownRule::AlbaCost(GetSelectedAlba());
}

void Town::MenuLayerCallback(eng::Ref* sender) {
    // The status layer opens the same item menu for equipment, so it gets the message first. What
    // it handles does not reach the mode checks below.
    if (status_ && status_->MenuLayerCallback(sender)) return;
    auto* message = dynamic_cast<eng::String*>(sender);
    if (!message) return;
    if (message->isEqual(msg::kStudy) && mode_ == MODE_STUDY_SKILL) {
        // Read before ChangeMode, which closes the menu through HideAll.
        studySkill_ = menu_->GetCurrentSkill();
        ChangeMode(MODE_STUDY_PUPIL);
    } else if (message->isEqual(msg::kMain)) {
        BackToMain();
    }
}

// Shows what the status layer's own mode needs; the town's mode_ is not changed here. Detail mode
// brings up the family panels and the close strip as well, the equipment modes only the status
// container.
void Town::StatusCallback(eng::Ref* sender) {
    auto* value = dynamic_cast<eng::Integer*>(sender);
    if (!value) return;
    const int mode = value->getValue();
    if (mode == StatusLayer::MODE_DETAIL) {
        if (panels_) panels_->EnableAll(true);
        ShowFamilyPanels(CharacterPanel::TYPE_GAUGE);
        ShowStrip(ButtonNode::TYPE_CLOSE);
        ShowContainer(CONTAINER_STATUS);
    } else if (mode >= StatusLayer::MODE_WEAPON && mode <= StatusLayer::MODE_ARMOR) {
        ShowContainer(CONTAINER_STATUS);
    }
}

void Town::PushSave(eng::Ref*) {
    // The slots open without a mode of their own: mode_ stays MODE_SYSTEM, which is why PushBack
    // looks at the containers to see what is open.
    if (mode_ != MODE_SYSTEM || !saveLoad_) return;
    ShowContainer(CONTAINER_SAVE_LOAD);
    saveLoad_->Refresh(SaveLoadLayer::MODE_SAVE);
}

void Town::PushLoad(eng::Ref*) {
    if (mode_ != MODE_SYSTEM || !saveLoad_) return;
    ShowContainer(CONTAINER_SAVE_LOAD);
    saveLoad_->Refresh(SaveLoadLayer::MODE_LOAD);
}

void Town::PushOption(eng::Ref*) {
    if (mode_ != MODE_SYSTEM) return;
    ShowContainer(CONTAINER_OPTION);
}

void Town::PushQuit(eng::Ref*) {
    if (mode_ == MODE_SYSTEM) SceneBase::PushBack();
}

// Returns from the settings or, through SaveLoadEnd, from the slots to the system menu. The
// containers are hidden first, because either of the two may be the one that is open.
void Town::OptionEnd(eng::Ref*) {
    mode_ = MODE_SYSTEM;
    HideAll();
    ShowContainer(CONTAINER_SYSTEM);
    FitLabel(balloonLabel_, 320);
}

void Town::SaveLoadEnd(eng::Ref* sender) {
    OptionEnd(sender);
}

// Ends a page started by Refuse. mode_ did not change meanwhile, so the question goes on from
// where it was.
void Town::StoryEnd(eng::Ref*) {
    HideStory();
    ShowContainer(CONTAINER_BALLOON);
}

void Town::TutorialStart(eng::Ref*) {
    // The main menu is shown before the next page, since tutorial pages point at its buttons. Page
    // 3003 follows only when EVENT_YES_NO is 1; any other value ends the tutorial here.
    ShowContainer(CONTAINER_MAIN);
    RefreshInfo();
    GameData* game = GetGame();
    if (game && game->GetAsset("EVENT_YES_NO") == 1)
        PlayStory(3003, [this] { TutorialEnd(nullptr); });
    else
        HideStory();
}

void Town::TutorialEnd(eng::Ref*) {
    HideStory();
}

// Works from the top layer down: nothing happens during a departure or under a popup, then a
// visible story takes the key, then an open item menu, and only then the mode. Taking the mode
// first would act on a screen that something else covers.
void Town::PushBack() {
    if (leaving_ || IsPopup()) return;
    if (story_ && story_->isVisible()) {
        // A story page owns the back key: it may offer to skip, nothing else.
        if (story_->IsSkipable()) story_->PushSkip(nullptr);
        return;
    }
    // An open item menu steps back first (its lists and target choices).
    if (menu_ && menu_->GetMode() != MenuLayer::MODE_CLOSED) {
        menu_->Back();
        return;
    }
    switch (mode_) {
        case MODE_MAIN:
            SceneBase::PushBack();
            break;
        case MODE_STATUS:
            BackToMain();
            break;
        case MODE_DOWNTOWN:
            // Downtown steps back the way its own buttons do (a shop to the place, a place to the
            // square, the square to the question of going home).
            if (downtown_) downtown_->PushBackKey();
            break;
        case MODE_SYSTEM:
            // The slots and settings share MODE_SYSTEM with the menu itself, so visibility decides
            // whether to close them or to leave the menu.
            if (GetContainer(CONTAINER_SAVE_LOAD)->isVisible() || GetContainer(CONTAINER_OPTION)->isVisible())
                OptionEnd(nullptr);
            else
                BackToMain();
            break;
        case MODE_REST_QUESTION:
        case MODE_TRAINING_QUESTION:
        case MODE_STUDY_SKILL:
        case MODE_STUDY_PUPIL:
        case MODE_ALBA_QUESTION:
        case MODE_TOWER:
        case MODE_TOWN_QUESTION:
        case MODE_FOOD_EATING:
        case MODE_BOAT_RACE:
        case MODE_BATTLE_FESTIVAL:
        case MODE_CARD_FESTIVAL:
        case MODE_WAR:
            // The back key answers a question as its cancel button does, unless a story is up.
            if (GetContainer(CONTAINER_STRIP)->isVisible()) Answer("cancel");
            break;
        default:
            break;  // an activity or a departure is under way
    }
}

void Town::MoveToBackScene() {
    // A repeated call must not ask for the title scene twice.
    if (leaving_) return;
    leaving_ = true;
    State()->NextScene(SCENE_TITLE);
}

void Town::ShowNotOpen() {
    State()->Warning(this, Text("NOT_OPEN_YET").c_str());
    BackToMain();
}

void Town::PlayNationMusic() {
    GameData* game = GetGame();
    GameSystem* catalog = GameState::getSystem();
    if (!game || !catalog) return;
    // A nation without a record leaves the music as it is.
    if (const NationData* nation = catalog->GetNationData(game->GetAsset("NATION")))
        State()->PlayMusic(nation->GetBGM(), true);
}
