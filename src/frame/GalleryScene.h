#pragma once

#include <string>

#include "frame/scene/SceneBase.h"

namespace eng {
class Label;
class Menu;
class Ref;
class Scene;
}  // namespace eng
class ButtonNode;

// The developer screen (`hearthtower --gallery`): every toolkit widget with Korean and English
// texts, the message boxes and the keypad opened from its buttons, and the keys they report shown
// in the label named "result". The back key asks before it leaves for the title.
class GalleryScene : public SceneBase {
public:
    static eng::Scene* createScene();
    static GalleryScene* create();
    bool init() override;
    void MoveToBackScene() override;

    const char* getDescription() const override { return "GalleryScene"; }

private:
    void AddTitle();
    void AddPictures();
    void AddLabels();
    void AddGauges();
    void AddRichText();
    void AddEffect();
    void AddButtons();
    void AddStrip();

    void ShowCloseBox();
    void ShowAskBox();
    void ShowBox(int type, const std::string& message);
    void ShowThreeButtonBox();
    void ShowKeypad();
    void PlayEffect();
    void CycleStrip();
    // Shows what a box, the keypad or the strip reported.
    void Report(const std::string& text);
    void Record(eng::Ref* message);

    // The y of a row given in units below the top of a 640-unit screen.
    float Row(float fromTop) const;

    float top_ = 0.0f;
    float stretch_ = 1.0f;
    eng::Menu* menu_ = nullptr;
    eng::Label* result_ = nullptr;
    ButtonNode* strip_ = nullptr;
    int stripType_ = 0;
    size_t effectsPlayed_ = 0;
    std::string history_;
};
