#include "frame/scene/SceneBase.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/Scene.h"
#include "engine/core/String.h"
#include "frame/core/GameState.h"
#include "ui/CustomMessageBox.h"

bool SceneBase::init() {
    popup_ = true;
    if (!eng::Layer::init()) return false;
    setPosition(eng::Director::getInstance()->getVisibleOrigin());
    popup_ = false;

    auto* listener = eng::EventListenerKeyboard::create();
    listener->onKeyReleased = [this](eng::EventKeyboard::KeyCode code, eng::Event*) {
        if (code == eng::EventKeyboard::KeyCode::KEY_BACK) PushBack();
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void SceneBase::doNotification(eng::Ref* message) {
    auto* text = dynamic_cast<eng::String*>(message);
    if (!text) return;
    if (text->isEqual("OK")) {
        MoveToBackScene();
    } else if (text->isEqual("CANCEL")) {
        popup_ = false;
    }
}

void SceneBase::PushBack() { QuitPopup(GameState::getInstance()->GetSystemString("QUIT_QUESTION")); }

void SceneBase::QuitPopup(const std::string& text) {
    if (popup_) return;
    popup_ = true;
    auto* box = CustomMessageBox::create(CustomMessageBox::BOX_OK_CANCEL, text,
                                         [this](eng::Ref* message) { doNotification(message); });
    if (!box) {
        // Without the box there is no way to answer; let the next back key try again.
        popup_ = false;
        return;
    }
    box->setPosition(eng::Vec2(0.0f, 0.0f));
    addChild(box, 10000);
}

eng::Scene* SceneBase::WrapInScene(eng::Layer* layer) {
    if (!layer) return nullptr;
    auto* scene = eng::Scene::create();
    if (!scene) return nullptr;
    scene->addChild(layer);
    return scene;
}
