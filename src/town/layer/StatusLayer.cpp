/*
 * Switches between a member's detail page and the equipment lists, which the item menu shows on
 * request. A button on the detail page arrives as a text key and becomes a mode; ChangeMode then
 * opens the matching list and hands over a callback for the slot. A touched row comes back through
 * that callback to Equip, which changes the game data and redraws both the page and the list. When
 * the menu reports that it closed, MenuLayerCallback returns to the detail page.
 */
#include "town/layer/StatusLayer.h"

#include "catalog/ItemData.h"
#include "engine/core/Integer.h"
#include "engine/core/Node.h"
#include "engine/core/String.h"
#include "frame/core/GameState.h"
#include "state/GameData.h"
#include "state/Item.h"
#include "town/layer/CharacterDetailLayer.h"
#include "ui/Messages.h"

StatusLayer* StatusLayer::create() {
    auto* layer = new StatusLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool StatusLayer::init() {
    if (!eng::Layer::init()) return false;
    detail_ = CharacterDetailLayer::create();
    if (!detail_) return false;
    detail_->setName("detail");
    detail_->setPosition(0.0f, 0.0f);
    detail_->SetCallBack([this](eng::Ref* message) { CharacterDetailCallback(message); });
    addChild(detail_, 0);
    GameData* game = GameState::getGame();
    // Without a game or with an empty family the page is left without a member, and Equip then
    // does nothing.
    if (game && !game->GetFamily().empty()) detail_->SetCharacter(game->GetFamily().front().get());
    // The hooks and the callback are still empty at this point, so this first change hides nothing
    // in the town and is not reported to the owner.
    ChangeMode(MODE_DETAIL);
    return true;
}

void StatusLayer::Set(eng::Node* parentLayer, const TownHooks& town, const MenuHooks& menu) {
    detail_->SetParentLayer(parentLayer);
    town_ = town;
    menu_ = menu;
}

void StatusLayer::ChangeMode(int mode) {
    // The mode is stored before the hooks run, so a hook that asks GetMode already gets the new
    // one. A value outside the enum opens nothing but is still stored and reported.
    mode_ = mode;
    if (town_.hideAll) town_.hideAll();
    Character* member = detail_->GetCharacter();
    switch (mode) {
        case MODE_DETAIL:
            detail_->Refresh();
            break;
        case MODE_WEAPON:
        case MODE_WEAPON2:
            // Both weapon slots open the same list; the captured mode decides which slot a touched
            // row fills. The callback holds this layer by a plain pointer, so it must not be
            // called once the layer is gone.
            if (menu_.showEquipList)
                menu_.showEquipList(member, kMenuModeWeapon, [this, mode](eng::Ref* row) {
                    if (mode == MODE_WEAPON)
                        MenuLayerEquipCallbackWeapon(row);
                    else
                        MenuLayerEquipCallbackWeapon2(row);
                });
            break;
        case MODE_ARMOR:
            if (menu_.showEquipList)
                menu_.showEquipList(member, kMenuModeArmor,
                                    [this](eng::Ref* row) { MenuLayerEquipCallbackArmor(row); });
            break;
        default:
            break;
    }
    if (callback_) {
        Callback callback = callback_;
        callback(eng::Integer::create(mode));
    }
}

void StatusLayer::CharacterDetailCallback(eng::Ref* message) {
    auto* key = dynamic_cast<eng::String*>(message);
    if (!key) return;
    if (key->isEqual("weapon"))
        ChangeMode(MODE_WEAPON);
    else if (key->isEqual("weapon2"))
        ChangeMode(MODE_WEAPON2);
    else if (key->isEqual("armor"))
        ChangeMode(MODE_ARMOR);
}

void StatusLayer::Equip(eng::Ref* row, Mode slot) {
    auto* node = dynamic_cast<eng::Node*>(row);
    // The cast is unchecked: the user data of a row must be an Item or null.
    auto* item = node ? static_cast<Item*>(node->getUserData()) : nullptr;
    GameData* game = GameState::getGame();
    Character* member = detail_->GetCharacter();
    if (!item || !item->GetData() || !game || !member) return;
    const std::string& id = item->GetData()->GetID();
    switch (slot) {
        case MODE_WEAPON:
            // The list may hold an entry with this special ID, which empties the slot instead of
            // filling it.
            if (id == "TAKE_OFF_WEAPON")
                game->TakeOffWeapon(member);
            else
                game->EquipWeapon(member, item);
            break;
        case MODE_WEAPON2:
            if (id == "TAKE_OFF_WEAPON")
                game->TakeOffWeapon2(member);
            else
                game->EquipWeapon2(member, item);
            break;
        case MODE_ARMOR:
            if (id == "TAKE_OFF_ARMOR")
                game->TakeOffArmor(member);
            else
                game->EquipArmor(member, item);
            break;
        default:
            return;
    }
    detail_->Refresh();
    // The list stays open after a choice, so it is refreshed as well and another row can be
    // touched.
    if (menu_.refresh) menu_.refresh();
}

void StatusLayer::MenuLayerEquipCallbackWeapon(eng::Ref* row) {
    Equip(row, MODE_WEAPON);
}
void StatusLayer::MenuLayerEquipCallbackWeapon2(eng::Ref* row) {
    Equip(row, MODE_WEAPON2);
}
void StatusLayer::MenuLayerEquipCallbackArmor(eng::Ref* row) {
    Equip(row, MODE_ARMOR);
}

bool StatusLayer::MenuLayerCallback(eng::Ref* message) {
    auto* key = dynamic_cast<eng::String*>(message);
    if (!key || !key->isEqual(msg::kMain)) return false;
    // Outside the equipment modes the message is not for this layer; answering false leaves it to
    // the caller.
    if (mode_ != MODE_WEAPON && mode_ != MODE_WEAPON2 && mode_ != MODE_ARMOR) return false;
    detail_->ResetEquipButton();
    if (town_.changeMode) town_.changeMode(2);
    // This comes after the town's mode change, so the hideAll inside ChangeMode has the last word
    // on the town's containers.
    ChangeMode(MODE_DETAIL);
    return true;
}

void StatusLayer::Refresh() {
    detail_->Refresh();
}
