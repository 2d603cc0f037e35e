/*
 * Runs the downtown screens as one state machine: ChangeMode hides every panel, shows the one that
 * belongs to the mode and refreshes its content. Button presses arrive in PushButton and are told
 * apart by node name, while the trade screens and the card table report back through callbacks
 * that choose the next mode. The owner calls SetTown or SetChallenge after creation to supply the
 * background and story hooks and the way of leaving, then Reset on a visit. Both hooks may be
 * empty, in which case the picture stays and the stories are skipped or refused.
 */
#include "downtown/DownTownLayer.h"

#include "catalog/GameSystem.h"
#include "catalog/NationData.h"
#include "downtown/ForgeLayer.h"
#include "downtown/SellLayer.h"
#include "downtown/ShopLayer.h"
#include "downtown/UpgradeLayer.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Sprite.h"
#include "festival/CardGameLayer.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "state/GameData.h"
#include "story/StoryLayer.h"
#include "town/layer/BgLayer.h"
#include "ui/CustomMessageBox.h"
#include "ui/Messages.h"
#include "ui/WidgetBuilder.h"

namespace {
GameState* State() {
    return GameState::getInstance();
}

// Indexed by the PANEL_ constants, so the order here must follow theirs.
const char* const kPanelNames[DownTownLayer::PANEL_COUNT] = {
    "main_panel", "bottom_panel", "shop_panel", "forge_panel",   "bar_panel",
    "buy_panel",  "sell_panel",   "make_panel", "upgrade_panel", "card_panel",
};

// The buttons of the place panels. x is measured from the middle of the screen, or from its right
// edge for the bar's buttons; y from the middle.
struct ButtonSpec {
    int panel;
    const char* name;
    const char* icon;
    const char* text;
    bool fromRight;
    float x, y, width, height;
};
// The name is what PushButton matches, so renaming a button here means changing the dispatch too.
// Icon and text are separate keys: the buying button shows the shop's icon with its own caption.
constexpr ButtonSpec kButtons[] = {
    {DownTownLayer::PANEL_MAIN, "shop", "TOWN_SHOP", "TOWN_SHOP", false, -150, 200, 200, 160},
    {DownTownLayer::PANEL_MAIN, "bookstore", "TOWN_BOOKSTORE", "TOWN_BOOKSTORE", false, 150, 200, 200, 160},
    {DownTownLayer::PANEL_MAIN, "forge", "TOWN_FORGE", "TOWN_FORGE", false, -150, -100, 200, 160},
    {DownTownLayer::PANEL_MAIN, "bar", "TOWN_BAR", "TOWN_BAR", false, 150, -100, 200, 160},
    {DownTownLayer::PANEL_SHOP, "shop_buy", "TOWN_SHOP", "SHOP_BUY", false, -150, 50, 200, 160},
    {DownTownLayer::PANEL_SHOP, "shop_sell", "SHOP_SELL", "SHOP_SELL", false, 150, 50, 200, 160},
    {DownTownLayer::PANEL_FORGE, "forge_make", "FORGE_MAKE", "FORGE_MAKE", false, -150, 50, 200, 160},
    {DownTownLayer::PANEL_FORGE, "forge_upgrade", "FORGE_UPGRADE", "FORGE_UPGRADE", false, 150, 50, 200, 160},
    {DownTownLayer::PANEL_BAR, "bar_talk", "BAR_TALK", "BAR_TALK", true, -200, 200, 200, 120},
    {DownTownLayer::PANEL_BAR, "bar_cook", "BAR_COOK", "BAR_COOK", true, -200, 50, 200, 120},
    {DownTownLayer::PANEL_BAR, "bar_card", "BAR_CARD", "BAR_CARD", true, -200, -100, 200, 120},
};

// Which panels each mode shows, the room picture it changes to ("" keeps the picture), and
// whether the bottom bar leads back to the main panel.
struct ModeSpec {
    int panel;
    const char* background;
    bool bottomBar;
};
// Indexed by the mode number, so a row must stand at the position of its mode. Modes may share a
// panel: buying and the bookstore use the buy panel, forging and cooking the make panel, and
// ChangeMode gives each its own list.
constexpr ModeSpec kModes[] = {
    {DownTownLayer::PANEL_MAIN, "", false},          {DownTownLayer::PANEL_SHOP, "BG_SHOP", true},
    {DownTownLayer::PANEL_BUY, "", false},           {DownTownLayer::PANEL_SELL, "", false},
    {DownTownLayer::PANEL_BUY, "BG_LIBRARY", false}, {DownTownLayer::PANEL_FORGE, "BG_SHOP", true},
    {DownTownLayer::PANEL_MAKE, "", false},          {DownTownLayer::PANEL_UPGRADE, "", false},
    {DownTownLayer::PANEL_BAR, "BG_PUB", true},      {DownTownLayer::PANEL_MAKE, "", false},
    {DownTownLayer::PANEL_CARD, "BG_TABLE", false},
};
constexpr int kModeCount = static_cast<int>(sizeof kModes / sizeof kModes[0]);

// The bar's buttons are lower than the places': their 80-pixel icon would run into the caption,
// so it is shrunk into the space above it.
void FitIcon(eng::MenuItem* item) {
    // For a button 120 high the icon is fitted into 120 - 64 = 56 and centred at 60 + 18 = 78,
    // which leaves the lower part to the caption.
    const eng::Size size = item->getContentSize();
    for (eng::Node* child : item->getChildren()) {
        auto* icon = dynamic_cast<eng::Sprite*>(child);
        // Picks out the icon among the children: a sprite that is not the stretched background and
        // lies at depth 100.
        if (!icon || child->getTag() == SCALE9_BACK_TAG || child->getLocalZOrder() != 100) continue;
        FitSprite(icon, size.height - 64, size.height - 64);
        icon->setPositionY(size.height / 2 + 18);
    }
}
}  // namespace

DownTownLayer* DownTownLayer::create(const LeaveCallback& onLeave) {
    return eng::CreateAutoreleased<DownTownLayer>(onLeave);
}

// Every button and screen must be there: a downtown with a missing piece is refused whole (the
// log names the piece), so the owner never shows a place that cannot be left or used.
bool DownTownLayer::init(const LeaveCallback& onLeave) {
    if (!eng::Layer::init()) return false;
    onLeave_ = onLeave;
    for (int i = 0; i < PANEL_COUNT; ++i) {
        panels_[i] = eng::Node::create();
        if (!panels_[i]) return false;
        panels_[i]->setPosition(eng::Vec2(0.0f, 0.0f));
        panels_[i]->setName(kPanelNames[i]);
        // The bottom bar lies above the places, and the card table above both.
        addChild(panels_[i], i == PANEL_BOTTOM ? 20 : (i == PANEL_CARD ? 50 : 0));
    }
    if (!CreateButtons() || !CreateBar() || !CreateTradeScreens()) {
        eng::log("[DownTownLayer] a button or screen of downtown cannot be made");
        return false;
    }
    // The first mode is set silently. The main panel names no room picture, so this works before
    // any background hook has been supplied.
    ChangeMode(MODE_MAIN, false);
    return true;
}

// Makes the place buttons from the table, then the two ways out that are not in it: the one on the
// main panel that leaves downtown and the one on the bottom bar that returns to the main panel.
bool DownTownLayer::CreateButtons() {
    const float w = visibleSize_.width, h = visibleSize_.height;
    eng::Menu* menus[PANEL_COUNT] = {};
    // Makes a panel's menu on first use, so the buttons of one panel share a single menu. Null
    // means the menu could not be made, and the build stops.
    const auto menuOf = [&](int panel) {
        if (!menus[panel]) menus[panel] = AddMenu(panels_[panel], 10);
        return menus[panel];
    };
    const auto push = [this](eng::Ref* sender) { PushButton(sender); };
    for (const ButtonSpec& b : kButtons) {
        eng::Menu* menu = menuOf(b.panel);
        if (!menu) return false;
        // On a screen 1136 wide the shop lands at 568 - 150 = 418 and the bar's talk button at
        // 1136 - 200 = 936.
        const float x = (b.fromRight ? w : w / 2) + b.x;
        eng::MenuItem* item = State()->CreateMenuButton(menu, x, h / 2 + b.y, b.icon, SystemText(b.text),
                                                        eng::Size(b.width, b.height));
        if (!item) return false;
        item->setName(b.name);
        item->setCallback(push);
        if (b.height < 160) FitIcon(item);
    }
    eng::Menu* main = menuOf(PANEL_MAIN);
    eng::MenuItem* back = main ? State()->CreateCommandButton(main, w / 2, 50, "COMMAND_CANCEL",
                                                              SystemText("BACK_TO_BASE"), eng::Size(170, 80))
                               : nullptr;
    if (!back) return false;
    back->setName("back");
    // Kept because SetBackCaption changes its text when the owner changes.
    backButton_ = back;
    back->setCallback(push);
    eng::Menu* bottom = menuOf(PANEL_BOTTOM);
    bottomButton_ = bottom ? State()->CreateCommandButton(bottom, w / 2, 50, "COMMAND_CANCEL",
                                                          SystemText("TOWN_OUT"), eng::Size(170, 80))
                           : nullptr;
    if (!bottomButton_) return false;
    bottomButton_->setName("main");
    bottomButton_->setCallback(push);
    return true;
}

// The greeting is a child of the balloon, so its position is measured inside the balloon and it
// moves along with it.
bool DownTownLayer::CreateBar() {
    eng::Node* bar = panels_[PANEL_BAR];
    eng::Sprite* madam = CreateSprite(bar, State()->GetResource("FACE_MADAM"), 0, 0, 0, -1);
    if (!madam) return false;
    madam->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
    madam->setPosition(eng::Vec2(0.0f, 0.0f));
    madam->setName("madam");
    eng::Sprite* balloon = CreateSprite(bar, State()->GetResource("MENU_BALLOON"), 550, 510, 0, -1);
    if (!balloon) return false;
    balloon->setName("balloon");
    const eng::Size size = balloon->getContentSize();
    balloonLabel_ = CreateLabel(balloon, SystemText("BAR_HELLO"), size.width * 0.5f, size.height * 0.5f + 20,
                                24, eng::Color3B::BLACK, 20, -1);
    if (balloonLabel_) balloonLabel_->setName("hello");
    return balloonLabel_ != nullptr;
}

bool DownTownLayer::CreateTradeScreens() {
    // Buying and selling share one callback, as do forging and upgrading. The callback reads mode_
    // to tell which screen was left.
    const auto shopBack = [this](const std::string& key) { ShopCallback(key); };
    const auto forgeBack = [this](const std::string& key) { ForgeCallback(key); };
    shop_ = ShopLayer::create(shopBack);
    sell_ = SellLayer::create(shopBack);
    forge_ = ForgeLayer::create(forgeBack);
    upgrade_ = UpgradeLayer::create(forgeBack);
    if (!shop_ || !sell_ || !forge_ || !upgrade_) return false;
    // The card layer reports with a string object; any other message is ignored.
    card_ = CardGameLayer::create(CardGameLayer::TYPE_BAR, [this](eng::Ref* message) {
        if (auto* key = dynamic_cast<eng::String*>(message)) CardCallback(key->getString());
    });
    if (!card_) return false;
    card_->setPosition(eng::Vec2(0.0f, 0.0f));
    panels_[PANEL_CARD]->addChild(card_);
    // Each screen is a child of its panel, so switching the panel is enough to show or hide it.
    const std::pair<eng::Node*, int> screens[] = {
        {shop_, PANEL_BUY}, {sell_, PANEL_SELL}, {forge_, PANEL_MAKE}, {upgrade_, PANEL_UPGRADE}};
    const char* const names[] = {"shop_layer", "sell_layer", "forge_layer", "upgrade_layer"};
    for (size_t i = 0; i < 4; ++i) {
        screens[i].first->setPosition(eng::Vec2(0.0f, 0.0f));
        screens[i].first->setName(names[i]);
        panels_[screens[i].second]->addChild(screens[i].first);
    }
    return true;
}

// Wraps the layer in two callbacks so the rest of the class does not depend on it. A null layer
// gives empty callbacks, which ChangeBackground and RestoreBackground skip.
DownTownLayer::Background DownTownLayer::BackgroundOf(BgLayer* layer) {
    if (!layer) return {};
    // The layer lives as long as the scene that owns both it and downtown.
    return {[layer](const std::string& key) { layer->ChangeBg(key); }, [layer] { layer->RefreshBg(); }};
}

DownTownLayer::Story DownTownLayer::StoryOf(StoryLayer* layer) {
    // An empty story makes the talk button answer with a warning and the card button go straight
    // to the table.
    if (!layer) return {};
    // The end callback is set before the jump, so a page that is over at once still ends here.
    return {[layer](int page, std::function<void()> onEnd) {
                layer->SetEndCallback(std::move(onEnd));
                layer->setVisible(true);
                layer->Goto(page);
            },
            [layer] { layer->setVisible(false); }};
}

void DownTownLayer::SetTown(eng::Node* town, BgLayer* background, StoryLayer* story) {
    SetTown(town, BackgroundOf(background), StoryOf(story));
}

void DownTownLayer::SetChallenge(eng::Node* challenge, BgLayer* background, StoryLayer* story) {
    SetChallenge(challenge, BackgroundOf(background), StoryOf(story));
}

// In town mode the way out asks a question first, because challenge_ is false.
void DownTownLayer::SetTown(eng::Node* town, const Background& background, const Story& story) {
    owner_ = town;
    challenge_ = false;
    background_ = background;
    story_ = story;
    SetBackCaption("BACK_TO_BASE");
}

void DownTownLayer::SetChallenge(eng::Node* challenge, const Background& background, const Story& story) {
    // The owner also becomes the parent of warnings and boxes.
    owner_ = challenge;
    challenge_ = true;
    background_ = background;
    story_ = story;
    // The challenger has no home here: the way out leads back onto the tower floor.
    SetBackCaption("DOWNTOWN_TO_TOWER");
}

void DownTownLayer::SetBackCaption(const char* key) {
    auto* label =
        backButton_ ? dynamic_cast<eng::Label*>(backButton_->getChildByTag(TEXT_LABEL_TAG)) : nullptr;
    // A missing caption is tolerated; the button keeps working with whatever it shows.
    if (!label) return;
    label->setString(SystemText(key));
    // The caption's room beside the icon, as the command button lays it out.
    const eng::Size size = backButton_->getContentSize();
    // The scale is set back first, since an earlier and longer caption may have been shrunk. A
    // content size of 170 by 80 leaves 170 - 80 - 5 = 85 for the text.
    label->setScale(1.0f);
    FitLabel(label, size.width - size.height - 5);
}

// Before an owner is set, boxes go onto this layer itself.
eng::Node* DownTownLayer::BoxParent() {
    return owner_ ? owner_ : this;
}

// The town's items are created before ChangeMode, because that call hands the lists to the
// screens. The mode is kept, so downtown reopens at the place where it was left, without
// restarting the music.
void DownTownLayer::Reset() {
    if (GameData* game = GameState::getGame()) game->CreateTownItem();
    card_->ChangeMode(CardGameLayer::MODE_READY);
    setVisible(true);
    ChangeMode(mode_, false);
}

// The switch for every screen. A mode outside the table leaves all panels hidden, and without a
// game the screens get an empty or null list. mode_ is set first because the back handlers depend
// on it.
void DownTownLayer::ChangeMode(int mode, bool playMusic) {
    mode_ = mode;
    for (eng::Node* panel : panels_) panel->setVisible(false);
    GameData* game = GameState::getGame();
    if (mode >= 0 && mode < kModeCount) {
        const ModeSpec& spec = kModes[mode];
        // Modes without a picture keep the current one, so buying still shows the shop's room
        // behind it.
        if (*spec.background) ChangeBackground(spec.background);
        panels_[spec.panel]->setVisible(true);
        if (spec.bottomBar) ShowBottomBar();
        // Lists are handed over on each entry, so a screen starts from the present stock and not
        // from that of an earlier visit.
        switch (mode) {
            case MODE_BUY:
                shop_->Refresh(game ? &game->GetShopItemList() : nullptr);
                break;
            case MODE_BOOKSTORE:
                shop_->Refresh(game ? &game->GetBookstoreItemList() : nullptr);
                break;
            case MODE_SELL:
                sell_->Refresh();
                break;
            case MODE_MAKE:
                forge_->Refresh(game ? game->GetMakeItemList() : std::vector<ItemData*>());
                break;
            case MODE_COOK:
                forge_->Refresh(game ? game->GetCookItemList() : std::vector<ItemData*>());
                break;
            case MODE_UPGRADE:
                upgrade_->Refresh();
                break;
            default:
                break;
        }
    }
    if (playMusic) PlayMusic(mode);
}

void DownTownLayer::ShowBottomBar() {
    panels_[PANEL_BOTTOM]->setVisible(true);
    bottomButton_->setName("main");
}

// The card table has its own track and the other modes use the nation's. If the nation is unknown
// or names no track, the music that is playing goes on.
void DownTownLayer::PlayMusic(int mode) {
    if (mode == MODE_CARD) {
        State()->PlayMusic("BGM_PUB", true);
        return;
    }
    GameData* game = GameState::getGame();
    GameSystem* system = GameState::getSystem();
    const NationData* nation = game && system ? system->GetNationData(game->GetAsset("NATION")) : nullptr;
    if (nation && !nation->GetBGM().empty()) State()->PlayMusic(nation->GetBGM(), true);
}

void DownTownLayer::ChangeBackground(const std::string& key) {
    if (background_.change) background_.change(key);
}

void DownTownLayer::RestoreBackground() {
    if (background_.restore) background_.restore();
}

// Buttons that only change the mode are found in the table. The rest need a condition, a question
// or a story first and are handled below it. A null or foreign sender is ignored.
void DownTownLayer::PushButton(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    const std::string& name = node->getName();
    static const std::pair<const char*, int> kPlaces[] = {
        {"shop", MODE_SHOP},       {"bookstore", MODE_BOOKSTORE},   {"forge", MODE_FORGE},
        {"bar", MODE_BAR},         {"shop_buy", MODE_BUY},          {"shop_sell", MODE_SELL},
        {"forge_make", MODE_MAKE}, {"forge_upgrade", MODE_UPGRADE}, {"bar_cook", MODE_COOK},
    };
    for (const auto& [place, mode] : kPlaces) {
        if (name == place) {
            ChangeMode(mode, true);
            return;
        }
    }
    GameData* game = GameState::getGame();
    if (name == msg::kMain) {
        // The main panel names no picture of its own, so the one the owner had before is brought
        // back here.
        RestoreBackground();
        ChangeMode(MODE_MAIN, true);
    } else if (name == msg::kBack) {
        // In town the player has to confirm, and MessageBoxCallback does the leaving. In a
        // challenge the layer closes at once and the tower's music starts after the owner has been
        // told.
        if (!challenge_) {
            ShowQuestion();
            return;
        }
        setVisible(false);
        if (onLeave_) onLeave_();
        State()->PlayMusic("BGM_TOWER", true);
    } else if (name == "bar_talk") {
        // Talking needs a story hook, a game and the system data; if one is missing the player
        // gets a warning.
        if (!story_.play || !game || !GameState::getSystem()) {
            NotOpenYet();
            return;
        }
        // With GAME_MODE at 1 the talk page is drawn for number 99 instead of the nation's own.
        const int nation = game->GetAsset("GAME_MODE") == 1 ? 99 : game->GetAsset("NATION");
        PlayStory(GameState::getSystem()->GetRandomTalkPage(nation), &DownTownLayer::StoryEnd);
    } else if (name == "bar_card") {
        if (!game) return;
        // One gold is enough to enter the card table; at 0 a warning is shown and the mode stays.
        if (game->GetAsset("GOLD") < 1) {
            State()->Warning(BoxParent(), SystemText("NO_GOLD").c_str());
            return;
        }
        // The tutorial runs once, before the first game. Without a story hook the table opens
        // directly and the tutorial stays unmarked, so it can still be shown later.
        if (game->IsTutorialDone(0) || !story_.play) {
            ChangeMode(MODE_CARD, true);
            return;
        }
        // Marked before the story starts, so a second press never plays it again.
        game->TutorialDone(0);
        PlayStory(1003, &DownTownLayer::CardTutorialEnd);
    }
}

// Returns true when the key has been used up here. A hidden downtown leaves it to others, and
// during a story the key is swallowed so the mode cannot change under it.
bool DownTownLayer::PushBackKey() {
    if (!isVisible()) return false;
    if (storyPlaying_) return true;
    // Trade screens get their own PushBack, which clears their selection before the callback
    // switches the mode, exactly as their close buttons do.
    switch (mode_) {
        case MODE_BUY:
        case MODE_BOOKSTORE:
            shop_->PushBack();
            break;
        case MODE_SELL:
            sell_->PushBack();
            break;
        case MODE_MAKE:
        case MODE_COOK:
            forge_->PushBack();
            break;
        case MODE_UPGRADE:
            upgrade_->PushBack();
            break;
        case MODE_CARD:
            // As the forgive button: only between games, never in the middle of one.
            if (card_->GetMode() == CardGameLayer::MODE_READY) CardCallback("back");
            break;
        case MODE_MAIN:
            // Goes through the button's own handler, so key and button cannot differ. If the
            // button is not found, PushButton receives null and does nothing.
            PushButton(panels_[PANEL_MAIN]->findDescendantByName("back"));
            break;
        default:
            // The remaining modes, shop, forge and bar, are the ones with a bottom bar, so the key
            // acts as its button.
            PushButton(bottomButton_);
            break;
    }
    return true;
}

// Hides the bar so the story stands alone; onEnd decides what is shown afterwards.
void DownTownLayer::PlayStory(int page, void (DownTownLayer::*onEnd)()) {
    panels_[PANEL_BAR]->setVisible(false);
    panels_[PANEL_BOTTOM]->setVisible(false);
    // Set before play, because a story that is over at once runs its end callback inside that call
    // and clears the flag again.
    storyPlaying_ = true;
    story_.play(page, [this, onEnd] { (this->*onEnd)(); });
}

void DownTownLayer::NotOpenYet() {
    State()->Warning(BoxParent(), SystemText("DOWNTOWN_NOT_OPEN").c_str());
}

void DownTownLayer::ShowQuestion() {
    if (BoxParent()->getChildByName("town_out_question")) return;  // asked already
    auto* box = CustomMessageBox::create(CustomMessageBox::BOX_OK_CANCEL, SystemText("TOWN_OUT_QUESTION"),
                                         [this](eng::Ref* message) {
                                             if (auto* key = dynamic_cast<eng::String*>(message))
                                                 MessageBoxCallback(key->getString());
                                         });
    if (!box) return;
    box->setName("town_out_question");
    box->setPosition(eng::Vec2(0.0f, 0.0f));
    // The name set above is what a second press looks for, so only one question can be open under
    // the same parent.
    BoxParent()->addChild(box, kQuestionZ);
}

// The mode is still the bar, so its two panels are shown again directly; going through ChangeMode
// would only repeat the background change.
void DownTownLayer::StoryEnd() {
    storyPlaying_ = false;
    panels_[PANEL_BAR]->setVisible(true);
    ShowBottomBar();
    if (story_.hide) story_.hide();
}

// The flag is cleared before the table opens, otherwise PushBackKey would go on swallowing the key
// there.
void DownTownLayer::CardTutorialEnd() {
    storyPlaying_ = false;
    if (story_.hide) story_.hide();
    ChangeMode(MODE_CARD, true);
}

// An answer other than "OK" leaves downtown as it is. The layer is hidden before the owner is
// told, so the owner may show its own screen at once.
void DownTownLayer::MessageBoxCallback(const std::string& key) {
    if (key != "OK") return;
    setVisible(false);
    if (onLeave_) onLeave_();
}

// The bookstore is entered from the main panel and brought its own picture, so the old one is
// restored. Buying and selling lead back to the shop panel, whose mode sets its picture itself.
void DownTownLayer::ShopCallback(const std::string& key) {
    if (key != "back") return;
    if (mode_ == MODE_BOOKSTORE) {
        RestoreBackground();
        ChangeMode(MODE_MAIN, true);
    } else {
        ChangeMode(MODE_SHOP, true);
    }
}

// The kitchen and the forge share one layer, so only mode_ tells whether the way back leads to the
// bar or to the forge.
void DownTownLayer::ForgeCallback(const std::string& key) {
    if (key != "back") return;
    ChangeMode(mode_ == MODE_COOK ? MODE_BAR : MODE_FORGE, true);
}

// Leaving the table enters the bar with music, which replaces the table's track if the nation has
// one.
void DownTownLayer::CardCallback(const std::string& key) {
    if (key == msg::kBack) ChangeMode(MODE_BAR, true);
}
