#pragma once

#include <string>

#include "engine/core/Layer.h"
#include "frame/core/GameProtocol.h"

namespace eng {
class Sprite;
}

// The picture of the current nation behind the town ("BG_NATION" + the asset NATION).
class BgLayer : public eng::Layer, public GameProtocol {
public:
    static BgLayer* create();

    // The key of the current nation's picture.
    static std::string CurrentKey();
    // Shows the current nation's picture (the town calls it when a month ends).
    void RefreshBg();
    // Shows the picture of the resource key; a key without a loadable picture keeps the old one.
    void ChangeBg(const std::string& key);

    eng::Sprite* GetBackground() const { return background_; }
    const std::string& GetKey() const { return key_; }

    const char* getDescription() const override { return "BgLayer"; }

protected:
    bool init() override;

private:
    eng::Sprite* background_ = nullptr;
    std::string key_;
};
