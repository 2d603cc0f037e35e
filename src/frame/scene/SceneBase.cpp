/*
 * Gives a full-screen layer its position, its back key and its quit question. The parts share
 * popup_, which is set while a question is open: a released back key goes through PushBack to
 * QuitPopup, and the answer comes back through doNotification.
 */
#include "frame/scene/SceneBase.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/Scene.h"
#include "engine/core/String.h"
#include "frame/core/GameState.h"
#include "frame/core/ZOrder.h"
#include "ui/CustomMessageBox.h"
#include "ui/Messages.h"

bool SceneBase::init() {
    // Held true until the base layer is ready, so a failed init leaves the flag set and QuitPopup
    // does nothing.
    popup_ = true;
    if (!eng::Layer::init()) return false;
    setPosition(eng::Director::getInstance()->getVisibleOrigin());
    popup_ = false;

    auto* listener = eng::EventListenerKeyboard::create();
    listener->onKeyReleased = [this](eng::EventKeyboard::KeyCode code, eng::Event*) {
        if (code == eng::EventKeyboard::KeyCode::KEY_BACK) PushBack();
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               this);
    return true;
}

void SceneBase::doNotification(eng::Ref* message) {
    if (IsMessage(message, msg::kOk)) {
        // popup_ stays set on this path, so another back key cannot open a second question while
        // the scene is being left.
        MoveToBackScene();
    } else if (IsMessage(message, msg::kCancel)) {
        popup_ = false;
    }
}

void SceneBase::PushBack() {
    QuitPopup(GameState::getInstance()->GetSystemString("QUIT_QUESTION"));
}

void SceneBase::QuitPopup(const std::string& text) {
    if (popup_) return;
    popup_ = true;
    // Without the box there is no way to answer; let the next back key try again.
    if (!AskQuestion(this, text, Z_SCENE_QUESTION, "quit_question",
                     [this](eng::Ref* message) { doNotification(message); }))
        popup_ = false;
}

eng::Scene* SceneBase::WrapInScene(eng::Layer* layer) {
    if (!layer) return nullptr;
    auto* scene = eng::Scene::create();
    if (!scene) return nullptr;
    scene->addChild(layer);
    return scene;
}
