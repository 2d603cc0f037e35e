#include "frame/LogoScene.h"

#include "catalog/GameSound.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/core/GameState.h"
#include "frame/SceneManager.h"

eng::Scene* LogoScene::createScene() {
    auto* layer = create();
    if (!layer) return nullptr;
    auto* scene = eng::Scene::create();
    if (!scene) return nullptr;
    scene->setName("logo");
    scene->addChild(layer);
    return scene;
}

LogoScene* LogoScene::create() { return eng::CreateAutoreleased<LogoScene>(); }

bool LogoScene::init() {
    if (!eng::Layer::init()) return false;
    auto* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();

    if (auto* black = eng::LayerColor::create(eng::Color4B(0, 0, 0, 255), visible.width, visible.height)) {
        black->setPosition(origin);
        addChild(black);
    }
    if (auto* logo = eng::Sprite::create("images/logo.png")) {
        logo->setPosition(eng::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
        addChild(logo, 1);
    }
    scheduleOnce([this](float) { StartGame(); }, 0.1f, "start");
    return true;
}

void LogoScene::LoadGame() {
    GameState* state = GameState::getInstance();
    state->Init();
    GameSound::getInstance()->Init();
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (const char* key : {"UI_PLIST", "CHARACTER_PLIST"}) {
        const std::string plist = state->GetResourcePath(key);
        if (!plist.empty()) cache->addSpriteFramesWithFile(plist);
    }
}

void LogoScene::StartGame() {
    LoadGame();
    GameState::getInstance()->NextScene(SCENE_TITLE);
}
