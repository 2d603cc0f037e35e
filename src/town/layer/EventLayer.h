#pragma once

#include <functional>
#include <string>

#include "ui/TouchBlockLayer.h"

namespace eng {
class Label;
class Menu;
class MenuItem;
class Ref;
class Scale9Sprite;
class Sprite;
}  // namespace eng

// The question box of the town and the tower: a prompt on the left half of the screen with OK, or
// YES and NO (optionally marked as an ad offer). It carries an event ID and a unit tag so that the
// owner knows what the answer is about. The owner shows it, sets the detail, the ID, the tag and the
// callback, picks the buttons with one of the Show calls, and hides it again in the callback.
class EventLayer : public TouchBlockLayer {
public:
    // Hears an eng::String holding the pushed button's name: "OK", "YES" or "NO".
    using Callback = std::function<void(eng::Ref*)>;

    static constexpr float kPopupWidth = 400.0f;
    static constexpr float kPopupHeight = 300.0f;

    static EventLayer* create();

    void SetDetail(const std::string& text);
    std::string GetDetail() const;
    void SetEventID(const std::string& id) { eventId_ = id; }
    const std::string& GetEventID() const { return eventId_; }
    // -1 when the question concerns no unit.
    void SetUnitTag(int tag) { unitTag_ = tag; }
    int GetUnitTag() const { return unitTag_; }
    void SetCallBack(const Callback& callback) { callback_ = callback; }
    eng::Scale9Sprite* GetPopup() const { return popup_; }

    void ShowOK();
    void ShowYesNo();
    void ShowAdsYesNo();

    // A further command button of 170 x 80 in the popup's menu (at (170, 80)), for owners that need
    // one more answer; its name is the caption's key. nullptr when it cannot be made.
    eng::MenuItem* CreateCommandButton(const std::string& pictureKey, const std::string& caption);

    // A touched button: the callback, when set, hears the button's name.
    void PushButton(eng::Ref* button);

    eng::MenuItem* GetOkButton() const { return ok_; }
    eng::MenuItem* GetYesButton() const { return yes_; }
    eng::MenuItem* GetNoButton() const { return no_; }
    eng::Sprite* GetMovieIcon() const { return movieIcon_; }

    const char* getDescription() const override { return "EventLayer"; }

protected:
    bool init() override;

private:
    eng::MenuItem* MakeButton(const char* picture, const char* caption, const char* name, float x);
    void ShowButtons(bool ok, bool yesNo, bool movie);

    std::string eventId_;
    int unitTag_ = -1;
    Callback callback_;
    eng::Scale9Sprite* popup_ = nullptr;
    eng::Menu* menu_ = nullptr;
    eng::Label* detail_ = nullptr;
    eng::MenuItem* ok_ = nullptr;
    eng::MenuItem* yes_ = nullptr;
    eng::MenuItem* no_ = nullptr;
    eng::Sprite* movieIcon_ = nullptr;
};
