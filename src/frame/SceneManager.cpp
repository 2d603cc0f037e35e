#include "frame/SceneManager.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/TransitionFade.h"
#include "festival/BoatRace.h"
#include "festival/CardGame.h"
#include "frame/FrontScenes.h"

namespace {
std::map<int, SceneManager::Factory>& Table() {
    // One row per scene; Move reads NEXT_SCENE and TEXT, Story and NewFameHall the whole object.
    static std::map<int, SceneManager::Factory> factories = {
        {SCENE_TITLE, [](const Json::Value&) { return TitleScene::createScene(); }},
        {SCENE_STAFF, [](const Json::Value&) { return StaffScene::createScene(); }},
        {SCENE_LOADING, [](const Json::Value&) { return LoadingScene::createScene(); }},
        {SCENE_MOVE,
         [](const Json::Value& p) {
             const int next = p.isObject() && p["NEXT_SCENE"].isInt() ? p["NEXT_SCENE"].asInt() : SCENE_TITLE;
             const std::string text = p.isObject() && p["TEXT"].isString() ? p["TEXT"].asString() : "";
             return MoveScene::createScene(next, text);
         }},
        {SCENE_BOAT_RACE, [](const Json::Value&) { return BoatRace::scene(); }},
        {SCENE_CARD_GAME, [](const Json::Value&) { return CardGame::scene(); }},
    };
    return factories;
}
}  // namespace

const std::map<int, SceneManager::Factory>& SceneManager::Factories() { return Table(); }

void SceneManager::SetFactory(int scene, Factory factory) {
    if (factory)
        Table()[scene] = std::move(factory);
    else
        Table().erase(scene);
}

std::string SceneManager::SceneIdOf(const eng::Scene* scene) {
    if (auto* fade = dynamic_cast<const eng::TransitionFade*>(scene)) scene = fade->getInScene();
    return scene ? scene->getName() : std::string();
}

eng::Scene* SceneManager::GetNextSceneCore(int scene, const Json::Value& parameters) {
    const auto& factories = Factories();
    auto it = factories.find(scene);
    if (it == factories.end()) return nullptr;
    eng::Scene* made = it->second(parameters);
    if (made) made->setName(std::to_string(scene));
    return made;
}
