/*
 * Plays one story page as a scene and then leads on to whatever its parameters ask for. The init
 * builds the story layer, ties the layer's end to MoveToBackScene and schedules the page's first
 * step. At the end a hero parameter comes first, then the next day, then the named scene, and a
 * scene that cannot be entered leads to a message and the title.
 */
#include "story/Story.h"

#include "catalog/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/String.h"
#include "frame/core/GameState.h"
#include "frame/core/ZOrder.h"
#include "state/GameData.h"
#include "story/StoryLayer.h"
#include "ui/CustomMessageBox.h"
#include "ui/Messages.h"

namespace {
constexpr int kTitleScene = 0;
}

eng::Scene* Story::scene(const Json::Value& parameters) {
    Story* layer = create(parameters);
    return layer ? WrapInScene(layer) : nullptr;
}

Story* Story::create(const Json::Value& parameters) {
    auto* story = new Story();
    if (story->initWithParameters(parameters)) {
        story->autorelease();
        return story;
    }
    delete story;
    return nullptr;
}

bool Story::initWithParameters(const Json::Value& parameters) {
    if (!SceneBase::init()) return false;
    // Anything but a JSON object is replaced by an empty one, so that the lookups by key below and
    // in MoveToBackScene find nothing instead of failing.
    parameters_ = parameters.isObject() ? parameters : Json::Value(Json::objectValue);
    GameState* state = GameState::getInstance();
    for (const char* key : {"FX_PLIST", "STORY_PLIST"}) {
        const std::string plist = state->GetResourcePath(key);
        if (!plist.empty()) state->LoadSpriteFrame(plist.c_str());
    }
    story_ = StoryLayer::create();
    if (!story_) return false;
    story_->setName("story");
    story_->setPosition(0.0f, 0.0f);
    story_->SetEndCallback([this] { MoveToBackScene(); });
    addChild(story_, 0);

    const Json::Value& page = JsonMember(parameters_, "PAGE");
    if (page.isNull()) {
        // Nothing to play: straight on to where the story would have led.
        eng::log("[Story] No PAGE given; going on to the next scene");
        // With no lines loaded, the scheduled step finds nothing to run and calls the end
        // callback. Because it is scheduled, the scene switch does not happen in the middle of
        // this init.
        story_->NextCallback();
    } else {
        story_->Goto(JsonInt(page));
    }
    // Goto has only scheduled the first step, so this background is in place before it, and a BG
    // line on the page can still replace it.
    story_->SetBg(JsonText(parameters_, "BACK"));
    return true;
}

void Story::MoveToBackScene() {
    // One page, one ending: a late second call must not spend another day or switch twice.
    if (ended_) return;
    // Set before any switch is tried, so a call made from within one is turned away too.
    ended_ = true;
    GameState* state = GameState::getInstance();
    const Json::Value& next = JsonMember(parameters_, "NEXT_SCENE");
    const int scene = next.isNull() ? kTitleScene : JsonInt(next);
    const Json::Value& hero = JsonMember(parameters_, "HERO");
    // A hero is handed to the next scene and ends the matter here: no day is spent.
    if (hero.isObject()) {
        state->NextScene(scene, hero);
        return;
    }
    const Json::Value& nextDay = JsonMember(parameters_, "NEXT_DAY");
    GameData* game = GameState::getGame();
    // Only a real JSON true counts, not 1 or "true". When NextDay answers true, the named scene is
    // not entered from here.
    if (nextDay.isBool() && nextDay == Json::Value(true) && game && game->NextDay()) return;
    if (state->NextScene(scene)) return;
    // The way on is not open yet: say so, then back to the title.
    auto* box = CustomMessageBox::create(CustomMessageBox::BOX_CLOSE,
                                         state->GetSystemString("SCENE_UNAVAILABLE"), [](eng::Ref* m) {
                                             auto* key = dynamic_cast<eng::String*>(m);
                                             if (key && key->isEqual(msg::kClose))
                                                 GameState::getInstance()->NextScene(kTitleScene);
                                         });
    // Without a box nobody could press close, so the title follows directly.
    if (!box) {
        state->NextScene(kTitleScene);
        return;
    }
    box->setName("unavailable");
    box->setPosition(0.0f, 0.0f);
    addChild(box, Z_SCENE_QUESTION);
}

void Story::PushBack() {
    if (story_ && story_->IsSkipable()) story_->PushSkip(nullptr);
}
