#pragma once

#include <functional>

#include "engine/core/Node.h"

namespace eng {
class Menu;
class MenuItem;
class Ref;
}  // namespace eng

// The strip of CLOSE / CANCEL / OK command buttons at the foot of a screen. The buttons live in
// the caller's menu; the node itself draws nothing, and the caller adds it to the screen so that it
// lives as long as the screen. The receiver tells the buttons apart by their names ("close",
// "cancel", "ok") or by comparing the sender with the getters.
class ButtonNode : public eng::Node {
public:
    enum Type {
        TYPE_OK = 0,         // OK alone at (X, 80)
        TYPE_CLOSE = 1,      // CLOSE alone, where it was made
        TYPE_OK_CANCEL = 2,  // OK at (X - 100, 80), CANCEL at (X + 100, 80)
        TYPE_CANCEL = 3,     // CANCEL alone at (X, 80)
        TYPE_NONE = 4,       // and above: nothing
    };
    using Callback = std::function<void(eng::Ref*)>;

    ~ButtonNode() override;

    // nullptr when a button cannot be made (the buttons made so far are taken out of the menu).
    static ButtonNode* create(eng::Menu* menu, const Callback& callback);

    void PushButton(eng::Ref* sender);
    // Hides the three buttons, then shows and places those of the type. X is the middle of the
    // screen's right-hand part, measured now.
    void Refresh(int type);

    eng::MenuItem* GetCloseButton() const { return closeButton_; }
    eng::MenuItem* GetCancelButton() const { return cancelButton_; }
    eng::MenuItem* GetOkButton() const { return okButton_; }

    const char* getDescription() const override { return "ButtonNode"; }

protected:
    bool initWithMenu(eng::Menu* menu, const Callback& callback);

private:
    Callback callback_;
    // The menu holds the buttons; the strip keeps a reference too, so a screen that drops its menu
    // first leaves nothing dangling here.
    eng::MenuItem* closeButton_ = nullptr;
    eng::MenuItem* cancelButton_ = nullptr;
    eng::MenuItem* okButton_ = nullptr;
};
