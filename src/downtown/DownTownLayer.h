#pragma once

#include <functional>
#include <string>

#include "engine/core/Layer.h"
#include "frame/core/GameProtocol.h"
#include "frame/core/ZOrder.h"

namespace eng {
class Label;
class MenuItem;
class Node;
class Ref;
}  // namespace eng
class BgLayer;
class CardGameLayer;
class ForgeLayer;
class SellLayer;
class ShopLayer;
class StoryLayer;
class UpgradeLayer;

// Downtown: four places (shop, bookstore, forge, bar), the screens inside them and the way back.
// The trade screens do the work; this layer switches between them, changes the background and
// the music, plays the bar's talks and hands control back to its owner, the town or the
// challenge run, which makes it once and shows it again with Reset on every visit.
class DownTownLayer : public eng::Layer, public GameProtocol {
public:
    enum Mode {
        MODE_MAIN = 0,
        MODE_SHOP = 1,
        MODE_BUY = 2,
        MODE_SELL = 3,
        MODE_BOOKSTORE = 4,
        MODE_FORGE = 5,
        MODE_MAKE = 6,
        MODE_UPGRADE = 7,
        MODE_BAR = 8,
        MODE_COOK = 9,
        MODE_CARD = 10,
    };
    enum Panel {
        PANEL_MAIN = 0,
        PANEL_BOTTOM = 1,
        PANEL_SHOP = 2,
        PANEL_FORGE = 3,
        PANEL_BAR = 4,
        PANEL_BUY = 5,
        PANEL_SELL = 6,
        PANEL_MAKE = 7,
        PANEL_UPGRADE = 8,
        PANEL_CARD = 9,
        PANEL_COUNT = 10,
    };
    static constexpr int kQuestionZ = Z_SCENE_QUESTION;

    // What the owner lends downtown: its background (the town's picture and the rooms') and its
    // story layer (the bar's talks and the card tutorial). A missing part leaves the background
    // as it is, and the talks tell the player they are not open yet.
    struct Background {
        std::function<void(const std::string& resourceKey)> change;
        std::function<void()> restore;  // back to the nation's own picture
    };
    struct Story {
        // Shows the story layer on the page; `onEnd` runs when the page is over.
        std::function<void(int page, std::function<void()> onEnd)> play;
        std::function<void()> hide;
    };
    // The town: the day is over (its day end runs). The challenge: the family leaves downtown
    // (the run refreshes its status and hides the holder).
    using LeaveCallback = std::function<void()>;
    // The hooks over the owner's background layer (the picture behind the town).
    static Background BackgroundOf(BgLayer* layer);
    // The hooks over the owner's story layer: shown for the page, hidden when it is over.
    static Story StoryOf(StoryLayer* layer);

    static DownTownLayer* create(const LeaveCallback& onLeave);
    using eng::Layer::init;
    bool init(const LeaveCallback& onLeave);

    // The owner is a town (leaving asks first and ends the day) or a challenge run (leaving is
    // immediate); message boxes go to the owner node.
    void SetTown(eng::Node* town, const Background& background, const Story& story);
    void SetChallenge(eng::Node* challenge, const Background& background, const Story& story);
    // The same with the owner's own background and story layers (either may be missing).
    void SetTown(eng::Node* town, BgLayer* background, StoryLayer* story);
    void SetChallenge(eng::Node* challenge, BgLayer* background, StoryLayer* story);

    // A visit: new stock, the card table back to its start, the layer shown in the mode it was left in.
    void Reset();
    void ChangeMode(int mode, bool playMusic);
    void PushButton(eng::Ref* sender);
    // The back key while downtown is shown: closes the open screen, leaves the open place, or
    // asks about going home, as the on-screen button of that screen would. Answers false when
    // downtown is hidden (the owner's own back then applies); a running bar page keeps the key.
    bool PushBackKey();
    void StoryEnd();
    void CardTutorialEnd();
    void MessageBoxCallback(const std::string& key);
    void ShopCallback(const std::string& key);
    void ForgeCallback(const std::string& key);
    void CardCallback(const std::string& key);

    int GetMode() const { return mode_; }
    eng::Node* GetPanel(int panel) const {
        return panel >= 0 && panel < PANEL_COUNT ? panels_[panel] : nullptr;
    }
    ShopLayer* GetShopLayer() const { return shop_; }
    SellLayer* GetSellLayer() const { return sell_; }
    ForgeLayer* GetForgeLayer() const { return forge_; }
    UpgradeLayer* GetUpgradeLayer() const { return upgrade_; }
    CardGameLayer* GetCardGameLayer() const { return card_; }

    const char* getDescription() const override { return "DownTownLayer"; }

private:
    bool CreateButtons();
    bool CreateBar();
    bool CreateTradeScreens();
    void ShowBottomBar();
    void PlayMusic(int mode);
    void ChangeBackground(const std::string& key);
    void RestoreBackground();
    void PlayStory(int page, void (DownTownLayer::*onEnd)());
    void NotOpenYet();
    void ShowQuestion();
    void SetBackCaption(const char* key);
    eng::Node* BoxParent();

    int mode_ = MODE_MAIN;
    eng::Node* panels_[PANEL_COUNT] = {};
    eng::Node* owner_ = nullptr;
    bool challenge_ = false;
    Background background_;
    Story story_;
    LeaveCallback onLeave_;
    eng::MenuItem* bottomButton_ = nullptr;
    eng::MenuItem* backButton_ = nullptr;  // the way out: home in town, back onto the floor in the challenge
    ShopLayer* shop_ = nullptr;
    SellLayer* sell_ = nullptr;
    ForgeLayer* forge_ = nullptr;
    UpgradeLayer* upgrade_ = nullptr;
    CardGameLayer* card_ = nullptr;
    eng::Label* balloonLabel_ = nullptr;
    bool storyPlaying_ = false;
};
