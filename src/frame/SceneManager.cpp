/*
 * Fills the factory table of SceneManagerBase with the game's scenes and reads a scene's number
 * back from its name. Factories and SetFactory register the rows before they touch the table, so
 * going through this class needs no earlier call. Code that uses the base directly, as GameState
 * does, finds these scenes only after RegisterScenes has run.
 */
#include "frame/SceneManager.h"

#include <string>

#include "catalog/JsonRead.h"
#include "challenge/Challenge.h"
#include "challenge/ChallengeCharacter.h"
#include "challenge/FameHall.h"
#include "challenge/FinalAnswer.h"
#include "challenge/NewFameHall.h"
#include "dungeon/Dungeon.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionFade.h"
#include "festival/BoatRace.h"
#include "festival/CardGame.h"
#include "festival/FoodEating.h"
#include "frame/FrontScenes.h"
#include "story/Story.h"
#include "town/Town.h"

void SceneManager::RegisterScenes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // One row per scene; Move reads NEXT_SCENE and TEXT, Story and NewFameHall the whole object.
    const std::map<int, Factory> rows = {
        {SCENE_TITLE, [](const Json::Value&) { return TitleScene::createScene(); }},
        {SCENE_STAFF, [](const Json::Value&) { return StaffScene::createScene(); }},
        {SCENE_DUNGEON, [](const Json::Value&) { return Dungeon::scene(); }},
        {SCENE_LOADING, [](const Json::Value&) { return LoadingScene::createScene(); }},
        {SCENE_MOVE,
         [](const Json::Value& p) {
             // A NEXT_SCENE that is not a number, such as the text "5", leads to the title, and a
             // TEXT that is not text becomes an empty one, so bad parameters still give a scene.
             const Json::Value& next = JsonMember(p, "NEXT_SCENE");
             const std::string text = JsonIsText(JsonMember(p, "TEXT")) ? JsonText(p, "TEXT") : "";
             return MoveScene::createScene(next.isNumeric() ? JsonInt(next) : SCENE_TITLE, text);
         }},
        {SCENE_FOOD_EATING, [](const Json::Value&) { return FoodEating::scene(); }},
        {SCENE_BOAT_RACE, [](const Json::Value&) { return BoatRace::scene(); }},
        {SCENE_CARD_GAME, [](const Json::Value&) { return CardGame::scene(); }},
        {SCENE_TOWN, [](const Json::Value&) { return Town::scene(); }},
        {SCENE_STORY, [](const Json::Value& p) { return Story::scene(p); }},
        {SCENE_FINAL_ANSWER, [](const Json::Value&) { return FinalAnswer::scene(); }},
        {SCENE_FAME_HALL, [](const Json::Value&) { return FameHall::scene(); }},
        {SCENE_NEW_FAME_HALL, [](const Json::Value& p) { return NewFameHall::scene(p); }},
        {SCENE_CHALLENGE_CHARACTER, [](const Json::Value&) { return ChallengeCharacter::scene(); }},
        {SCENE_CHALLENGE, [](const Json::Value&) { return Challenge::scene(); }},
    };
    // Writes through the base, since this class's own SetFactory would first come back into
    // RegisterScenes.
    for (const auto& [scene, factory] : rows) SceneManagerBase::SetFactory(scene, factory);
}

const std::map<int, SceneManager::Factory>& SceneManager::Factories() {
    RegisterScenes();
    return SceneManagerBase::Factories();
}

// Registering first keeps the replacement: if the rows were written later, they would overwrite
// it. An empty factory takes the row out, and requests for that number then fail.
void SceneManager::SetFactory(int scene, Factory factory) {
    RegisterScenes();
    SceneManagerBase::SetFactory(scene, std::move(factory));
}

std::string SceneManager::SceneIdOf(const eng::Scene* scene) {
    // GetNextSceneCore names the scene before a fade is wrapped around it, so the number sits on
    // the inner scene. A fade leading to scene 4 gives "4"; a null scene gives "".
    if (auto* fade = dynamic_cast<const eng::TransitionFade*>(scene)) scene = fade->getInScene();
    return scene ? scene->getName() : std::string();
}
