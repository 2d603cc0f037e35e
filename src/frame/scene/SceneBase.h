#pragma once

#include <string>

#include "engine/core/Layer.h"
#include "frame/core/GameProtocol.h"

namespace eng {
class Ref;
}

// The base of every full-screen scene: the scene's own layer, placed at the visible origin, with
// the back key and the quit question. Subclasses call SceneBase::init() first, then build.
class SceneBase : public eng::Layer, public GameProtocol {
public:
    bool init() override;

    // A message from the quit question: "OK" leaves through MoveToBackScene, "CANCEL" allows
    // another question; other messages are ignored.
    virtual void doNotification(eng::Ref* message);
    // The back key; by default the quit question with "QUIT_QUESTION".
    virtual void PushBack();
    // Shows a two-button question whose answer goes to doNotification, unless one already shows.
    virtual void QuitPopup(const std::string& text);
    // Where "back" leads.
    virtual void MoveToBackScene() = 0;

    bool IsPopup() const { return popup_; }

    // A new scene holding the layer (nullptr when the layer is absent).
    static eng::Scene* WrapInScene(eng::Layer* layer);

protected:
    void SetPopup(bool popup) { popup_ = popup; }

private:
    bool popup_ = false;
};
