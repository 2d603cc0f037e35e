#pragma once

#include <functional>

#include "engine/core/Layer.h"
#include "engine/core/Types.h"

namespace eng {
class Label;
class Menu;
class MenuItem;
class Ref;
}  // namespace eng

// The numeric keypad with which a screen asks for a quantity. The number shown is always the
// decimal text of a number between 0 and the maximum, whatever is typed.
class InputNumberLayer : public eng::Layer {
public:
    // Hears every pushed key (the key's menu item) and the OK button.
    using Callback = std::function<void(eng::Ref*)>;

    static InputNumberLayer* create();

    void SetInputNumber(int value);
    // A maximum below the number shown brings the number down to it; a negative maximum counts as 0.
    void SetInputMax(int maximum);
    int GetInputMax() const { return inputMax_; }
    int GetInputNumber() const;
    void SetCallback(const Callback& callback);
    // The centre of the number display in the layer's space.
    const eng::Vec2& GetAnswerPostion() const { return answerPosition_; }

    void PushNumpad(eng::Ref* sender);
    void PushBackspace(eng::Ref* sender);
    void PushClear(eng::Ref* sender);

    const char* getDescription() const override { return "InputNumberLayer"; }

protected:
    bool init() override;

private:
    void CreateKeys(eng::Menu* menu);
    void ShowNumber(long long value);
    void Report(eng::Ref* sender);

    eng::Label* numberLabel_ = nullptr;
    int inputMax_ = 99999999;
    eng::MenuItem* okButton_ = nullptr;
    eng::Vec2 answerPosition_;
    Callback callback_;
};
