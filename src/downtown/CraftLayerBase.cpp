/*
 * Builds the screen that the crafting layers have in common and runs the short show after a piece
 * of work. InitBase must succeed before anything else is used; it wires the list rows to PushItem
 * and the close button to PushBack. Derived layers supply PushItem, Redraw and ClearSelection,
 * while page turns, closing and the end of a show all finish in Redraw, so what is drawn follows
 * the current state. ShowInfo fills the panel from the recipe rules in the crafting namespace and
 * returns their verdict.
 */
#include "downtown/CraftLayerBase.h"

#include <algorithm>

#include "catalog/ItemData.h"
#include "downtown/DowntownUtil.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "frame/text/StringUtil.h"
#include "state/GameData.h"
#include "ui/WidgetBuilder.h"

namespace {
// The list takes everything from this x to the right edge of the screen, so only its width changes
// with the screen.
constexpr float kListLeft = 640.0f;
constexpr float kPanelSize = 400.0f;
const eng::Color3B kShort(205, 40, 37);
// Lets StartShow find and stop a show that is still waiting to end.
constexpr int kShowActionTag = 77;

eng::Label* PanelLabel(eng::Node* panel, float x, float y, int size, const eng::Vec2& anchor) {
    eng::Label* label = CreateLabel(panel, "", x, y, size, 20, -1);
    if (label) label->setAnchorPoint(anchor);
    return label;
}
}  // namespace

// Middle of the list's column: on a screen 1136 wide, (1136 - 640) / 2 + 640 = 888.
float CraftLayerBase::ListCenterX() const {
    return (visibleSize_.width - kListLeft) / 2 + kListLeft;
}

bool CraftLayerBase::InitBase(const Callback& callback, bool withCooking) {
    if (!eng::Layer::init()) return false;
    callback_ = callback;
    const float w = visibleSize_.width, h = visibleSize_.height;
    // 140 of the height is kept free and a row takes 50, so a height of 640 gives 10 rows. At
    // least one row is kept even on a very low screen.
    rows_ = std::max(static_cast<int>((h - 140) / 50), 1);

    eng::Menu* rowMenu = AddMenu(this, 0);
    menu_ = AddMenu(this, 10);
    if (!rowMenu || !menu_) return false;
    rowMenu->setTag(1000);
    rowMenu->setName("rows");
    menu_->setName("menu");

    TradeList::Layout layout;
    layout.name = "item";
    layout.x = kListLeft;
    layout.width = w - kListLeft;
    layout.top = h;
    layout.rows = rows_;
    layout.prev = eng::Vec2(690, 50);
    layout.next = eng::Vec2(w - 50, 50);
    layout.pageLabel = eng::Vec2(ListCenterX(), 115);
    layout.pageFontSize = 18;
    layout.noItem = eng::Vec2(ListCenterX(), h / 2 + 50);
    if (!list_.Build(
            this, rowMenu, menu_, layout, [this](int i) { PushItem(i); }, [this] { Redraw(); }))
        return false;

    // The gold box is optional: without it goldLabel_ stays null and RefreshGold does nothing. The
    // panel below is required.
    if (eng::Node* box = downtown::CreateBox(this, 135, h / 2 + 270, 200, 60)) {
        goldLabel_ = CreateLabel(box, "", 100, 30, 24, 20, -1);
        if (goldLabel_) goldLabel_->setName("gold");
    }
    panel_ = downtown::CreateBox(this, 20, h / 2 + 220, kPanelSize, kPanelSize);
    if (!panel_) return false;
    // Anchored at its top left corner, the panel hangs down from h / 2 + 220 instead of being
    // centred there.
    panel_->setAnchorPoint(eng::Vec2(0.0f, 1.0f));
    panel_->setPosition(eng::Vec2(20, h / 2 + 220));
    panel_->setName("info");
    priceLabel_ = PanelLabel(panel_, 20, kPanelSize - 50, 24, eng::Vec2(0.0f, 0.0f));
    if (priceLabel_) priceLabel_->setName("price");
    for (int i = 0; i < kMaterialLines; ++i) {
        // The first line sits at 400 - 100 = 300 and each next one 40 lower, so the eighth is at
        // 20. Names grow from the left edge and counts from the right.
        const float y = kPanelSize - 100 - 40 * static_cast<float>(i);
        nameLabels_[i] = PanelLabel(panel_, 20, y, 24, eng::Vec2(0.0f, 0.0f));
        countLabels_[i] = PanelLabel(panel_, kPanelSize - 20, y, 24, eng::Vec2(1.0f, 0.0f));
        if (nameLabels_[i]) nameLabels_[i]->setName("material" + Number2String(i));
        if (countLabels_[i]) countLabels_[i]->setName("count" + Number2String(i));
    }
    statusLabel_ = CreateLabel(panel_, "", kPanelSize - 20, 20, 32, kShort, 30, kStatusTag);
    if (statusLabel_) {
        statusLabel_->setAnchorPoint(eng::Vec2(1.0f, 0.0f));
        statusLabel_->setName("status");
    }

    eng::MenuItem* close = downtown::CreateCloseButton(menu_, ListCenterX(), 50);
    if (!close) return false;
    close->setCallback([this](eng::Ref*) { PushBack(); });

    GameState* state = GameState::getInstance();
    // Makes a hidden sprite from frame 0 of the resource's picture and starts its loop at once, so
    // StartShow only has to make it visible.
    const auto animation = [&](const char* key, const char* name) -> eng::Sprite* {
        std::string first = state->GetResource(key).name;
        ReplaceString(first, "{N}", 0);
        eng::Sprite* sprite = CreateSprite(this, ("#" + first).c_str(), w / 2, h / 2, 40, -1);
        if (!sprite) {
            eng::log("[CraftLayerBase] the picture of %s cannot be made", key);
            return nullptr;
        }
        sprite->setName(name);
        sprite->setVisible(false);
        PlayAnimation(sprite, key);
        return sprite;
    };
    // Without cooking cookSprite_ stays null, which AnimEndCallback allows for.
    if (withCooking) {
        cookSprite_ = animation("COOK_ANIM", "cook_anim");
        if (!cookSprite_) return false;
    }
    makeSprite_ = animation("MAKE_ANIM", "make_anim");
    return makeSprite_ != nullptr;
}

void CraftLayerBase::PlayAnimation(eng::Sprite* sprite, const std::string& resourceKey) {
    if (!sprite) return;
    const std::string pattern = GameState::getInstance()->GetResource(resourceKey).name;
    auto* animation = eng::Animation::create();
    if (!animation) return;
    for (int i = 0; i < 3; ++i) {
        std::string frame = pattern;
        ReplaceString(frame, "{N}", i);
        animation->addSpriteFrameWithName(frame);
    }
    // With no frame at all nothing is run and the sprite keeps the picture it was made with.
    if (animation->getFrames().empty()) return;
    animation->setDelayPerUnit(0.1f);
    sprite->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
}

// Shrinks the text to 180 so a long sum stays inside the box, which is 200 wide.
void CraftLayerBase::RefreshGold() {
    if (!goldLabel_) return;
    goldLabel_->setString(downtown::GoldText());
    FitLabel(goldLabel_, 180);
}

// The gold is refreshed even with nothing selected, because the box stays visible while the panel
// is hidden.
void CraftLayerBase::HideInfo() {
    RefreshGold();
    if (panel_) panel_->setVisible(false);
}

// Redraws every line from the current state and returns the same verdict that the status line
// shows. Without a game or a panel the answer is false, so nothing counts as makeable.
bool CraftLayerBase::ShowInfo(int cost, const std::vector<crafting::Need>& needs, const Item* except) {
    RefreshGold();
    GameData* game = GameState::getGame();
    if (!game || !panel_) return false;
    panel_->setVisible(true);
    // Exactly the cost is enough: 100 gold pays for a cost of 100.
    const bool enoughGold = game->GetAsset("GOLD") >= cost;
    if (priceLabel_) {
        priceLabel_->setString(Number2String(cost) + "G");
        priceLabel_->setColor(enoughGold ? eng::Color3B::BLACK : kShort);
    }
    for (int i = 0; i < kMaterialLines; ++i) {
        eng::Label* name = nameLabels_[i];
        eng::Label* count = countLabels_[i];
        if (!name || !count) continue;
        // Lines beyond the recipe are hidden, or a short recipe would still show materials of a
        // longer one drawn before it.
        const bool used = i < static_cast<int>(needs.size());
        name->setVisible(used);
        count->setVisible(used);
        if (!used) continue;
        const crafting::Need& need = needs[static_cast<size_t>(i)];
        const int owned = crafting::OwnedAmount(*game, need.kind, except);
        // Owning 2 of 3 reads "2 / 3" in red; from 3 on, the line is black.
        const eng::Color3B color = owned < need.count ? kShort : eng::Color3B::BLACK;
        name->setString(need.kind->GetName());
        count->setString(Number2String(owned) + " / " + Number2String(need.count));
        name->setColor(color);
        count->setColor(color);
        FitLabel(name, kPanelSize - 180);
    }
    // Every material counts, also any past the eighth line, so the check and the payment agree.
    const bool makeable = enoughGold && crafting::HasMaterials(*game, needs, except);
    if (statusLabel_) {
        statusLabel_->setVisible(!makeable);
        // Missing gold is named first, so the material message appears only when the gold
        // suffices.
        statusLabel_->setString(SystemText(enoughGold ? "NO_MATERIAL" : "NO_GOLD"));
    }
    return makeable;
}

// Marks the layer as showing until AnimEndCallback runs. A null sprite still gets the sound, the
// delay and the final redraw.
void CraftLayerBase::StartShow(eng::Sprite* sprite, const std::string& sound) {
    if (sprite) sprite->setVisible(true);
    showing_ = true;
    GameState::getInstance()->PlayEffect(sound);
    // An earlier show is stopped first, otherwise its end would hide the new sprite before its
    // half second is over.
    stopActionByTag(kShowActionTag);
    auto* show = eng::Sequence::create(eng::DelayTime::create(kShowSeconds),
                                       eng::CallFunc::create([this] { AnimEndCallback(); }), nullptr);
    show->setTag(kShowActionTag);
    runAction(show);
}

// Hides both sprites, so it need not know which one was shown, and clears the flag before Redraw
// so the derived layer sees the show as finished.
void CraftLayerBase::AnimEndCallback() {
    showing_ = false;
    if (cookSprite_) cookSprite_->setVisible(false);
    if (makeSprite_) makeSprite_->setVisible(false);
    Redraw();
}

void CraftLayerBase::PushPrevItem() {
    list_.PageDown();
    Redraw();
}

void CraftLayerBase::PushNextItem() {
    list_.PageUp();
    Redraw();
}

// The selection is cleared before the callback, so a screen that is closed and opened later does
// not come back with an old choice.
void CraftLayerBase::PushBack() {
    ClearSelection();
    Redraw();
    if (callback_) callback_("back");
}
