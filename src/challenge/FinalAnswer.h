#pragma once

#include "frame/scene/SceneBase.h"

class ButtonNode;
class Character;
class PanelNode;
namespace eng {
class Label;
class Ref;
class Scene;
}  // namespace eng

// Scene 10: on the last day the player chooses the one member who climbs the last tower. There is
// no way back from here: the back key does nothing.
class FinalAnswer : public SceneBase {
public:
    static eng::Scene* scene();
    static FinalAnswer* create();

    void PushButton(eng::Ref* sender);
    void PushCharacterPanel(eng::Ref* sender);
    void RefreshButtonNodeByCheck();
    void MessageBoxCallback(eng::Ref* answer);
    void PushBack() override {}
    void MoveToBackScene() override;

    // The story page that sends each member up the last tower (0: none).
    static int PageFor(const Character* member);
    PanelNode* GetPanelNode() const { return panels_; }
    ButtonNode* GetButtonNode() const { return buttons_; }
    const char* getDescription() const override { return "FinalAnswer"; }

protected:
    bool init() override;

private:
    PanelNode* panels_ = nullptr;
    ButtonNode* buttons_ = nullptr;
    eng::Label* balloon_ = nullptr;
    bool leaving_ = false;
};
