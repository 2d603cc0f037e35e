/*
 * Keeps the how-to flags in the run, fills numbers into system texts, and leads out of a festival.
 * LeaveFestival works down a chain of scenes, from story to town to title, taking the next one
 * when NextScene reports failure.
 */
#include "festival/FestivalCommon.h"

#include <json/json.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/String.h"
#include "engine/render/Menu.h"
#include "frame/core/GameState.h"
#include "frame/text/StringUtil.h"
#include "state/GameData.h"
#include "ui/CustomMessageBox.h"
#include "ui/MessageBoxBase.h"
#include "ui/Messages.h"

namespace {
constexpr int SCENE_TITLE_ID = 0;
constexpr int SCENE_TOWN_ID = 6;
constexpr int SCENE_STORY_ID = 7;
constexpr int UNAVAILABLE_Z = 3000;
}  // namespace

bool IsFirstFestivalGame(int tutorial) {
    GameData* run = GameState::getGame();
    return !run || !run->IsTutorialDone(tutorial);
}

void MarkFestivalGameSeen(int tutorial) {
    // Without a run nothing is stored, so the how-to screen counts as new the next time.
    if (GameData* run = GameState::getGame()) run->TutorialDone(tutorial);
}

void LeaveFestival(eng::Node* parent, int page, const std::string& back) {
    GameState* state = GameState::getInstance();
    Json::Value parameters(Json::objectValue);
    parameters["PAGE"] = page;
    parameters["NEXT_SCENE"] = SCENE_TOWN_ID;
    parameters["BACK"] = back;
    parameters["NEXT_DAY"] = true;
    if (state->NextScene(SCENE_STORY_ID, parameters)) return;

    eng::log("[Festival] result page %d not shown: the story scene cannot be made", page);
    // Reached only when the story scene, which would have changed the day through NEXT_DAY, did
    // not open; so the day advances once on either way.
    if (GameData* run = GameState::getGame()) run->NextDay();
    if (state->NextScene(SCENE_TOWN_ID)) return;
    auto* box = CustomMessageBox::create(CustomMessageBox::BOX_CLOSE,
                                         state->GetSystemString("SCENE_UNAVAILABLE"), [](eng::Ref* message) {
                                             auto* key = dynamic_cast<eng::String*>(message);
                                             // The kPopup message is ignored; any other string
                                             // from the box leads to the title.
                                             if (key && !key->isEqual(msg::kPopup))
                                                 GameState::getInstance()->NextScene(SCENE_TITLE_ID);
                                         });
    // With no box to show or nothing to put it on, the title is opened without a message.
    if (!box || !parent) {
        state->NextScene(SCENE_TITLE_ID);
        return;
    }
    box->setName("unavailable");
    box->setPosition(eng::Vec2(0.0f, 0.0f));
    parent->addChild(box, UNAVAILABLE_Z);
}

void PushFirstBoxButton(MessageBoxBase* box) {
    if (!box || !box->GetMenu()) return;
    // The first button is the one with tag 0; a box without it is left alone.
    if (eng::Node* first = box->GetMenu()->getChildByTag(0)) box->PusButton(first);
}

std::string FestivalText(const char* key, int number) {
    return FestivalText(key, Number2String(number));
}

std::string FestivalText(const char* key, const std::string& replacement) {
    std::string text = GameState::getInstance()->GetSystemString(key);
    ReplaceString(text, "{N}", replacement);
    return text;
}
