/*
 * Shows one centred sprite whose picture follows the asset NATION. Creation and RefreshBg both
 * build the key with CurrentKey and pass it to ChangeBg, the one place that swaps the picture.
 */
#include "town/layer/BgLayer.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "state/GameData.h"
#include "town/layer/SpritePicture.h"

BgLayer* BgLayer::create() {
    auto* layer = new BgLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

std::string BgLayer::CurrentKey() {
    GameData* game = GameState::getGame();
    // Without a game the number is 0, which gives BG_NATION0.
    return "BG_NATION" + std::to_string(game ? game->GetAsset("NATION") : 0);
}

bool BgLayer::init() {
    if (!eng::Layer::init()) return false;
    background_ = eng::Sprite::create();
    if (!background_) return false;
    background_->setName("background");
    background_->setPosition(visibleSize_.width / 2, visibleSize_.height / 2);
    addChild(background_, 0);
    ChangeBg(CurrentKey());
    return true;
}

void BgLayer::RefreshBg() {
    ChangeBg(CurrentKey());
}

void BgLayer::ChangeBg(const std::string& key) {
    if (!background_) return;
    if (!SetSpritePicture(background_, GameState::getInstance()->GetResource(key))) {
        eng::log("[BgLayer::ChangeBg] No picture for background '%s'", key.c_str());
        return;
    }
    // Stored only after the picture was set, so GetKey names the one on screen.
    key_ = key;
}
