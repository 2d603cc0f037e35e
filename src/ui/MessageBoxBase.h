#pragma once

#include "engine/core/Types.h"
#include "ui/BoxData.h"
#include "ui/TouchBlockLayer.h"

namespace eng {
class Menu;
class Ref;
class Scale9Sprite;
}  // namespace eng

// A modal box: the screen behind is dimmed and cannot be touched; a 9-slice background holds the
// message (rich text) and a row of buttons. Every button closes the box after reporting its key.
// The owner places the box at (0, 0) and adds it with a high z order.
class MessageBoxBase : public TouchBlockLayer {
public:
    const BoxData& GetBoxData() const { return data_; }
    eng::Scale9Sprite* GetBoxSprite() const { return box_; }
    eng::Menu* GetMenu() const { return menu_; }
    const eng::Size& GetBoxSize() const { return boxSize_; }

    const char* getDescription() const override { return "MessageBox"; }

    // A push on button `sender` (its tag is the button's index).
    void PusButton(eng::Ref* sender);

protected:
    // Answers false when the layer or the background cannot be made; nothing is then shown.
    bool initWithBoxData(const BoxData& data);
    virtual void CreateMessage();
    virtual void CreateButton();

private:
    eng::Scale9Sprite* box_ = nullptr;
    eng::Menu* menu_ = nullptr;
    eng::Size boxSize_;
    BoxData data_;
    bool closed_ = false;
};
