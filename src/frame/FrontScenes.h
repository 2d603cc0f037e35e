#pragma once

#include <string>

#include "frame/scene/SceneBase.h"

namespace eng {
class Label;
class MenuItem;
class Scene;
}  // namespace eng
class SaveLoadLayer;
class SystemLayer;

// The title: the challenge's start and continue buttons, the story run's new game, load and hall
// of fame buttons, the system menu and the staff credits.
class TitleScene : public SceneBase {
public:
    static eng::Scene* createScene();
    static TitleScene* create() { return eng::CreateAutoreleased<TitleScene>(); }
    bool init() override;

    void PushBack() override;
    void MoveToBackScene() override;

    // Any story slot (0 to 5) can be loaded.
    static bool IsContinuable();
    void FameHall(eng::Ref* sender);
    void BackToTitle(eng::Ref* sender);
    // Shows the continue button while the challenge save exists; the start button pulses without it.
    void RefreshChallengeButtons();

private:
    // Switches to the scene, or says on screen that it cannot be opened yet.
    void GoTo(int scene);
    void Start(eng::Ref* sender);
    void Continue(eng::Ref* sender);
    void NewStory(eng::Ref* sender);
    void LoadStory(eng::Ref* sender);
    void ShowSystem(eng::Ref* sender);
    void Staff(eng::Ref* sender);
    void OnSystemClosed(eng::Ref* message);

    eng::MenuItem* start_ = nullptr;
    eng::MenuItem* continue_ = nullptr;
    eng::MenuItem* loadStory_ = nullptr;
    SaveLoadLayer* saveLoad_ = nullptr;
    SystemLayer* system_ = nullptr;
};

// The credits; back (key or button) returns to the title once.
class StaffScene : public SceneBase {
public:
    static eng::Scene* createScene();
    static StaffScene* create() { return eng::CreateAutoreleased<StaffScene>(); }
    bool init() override;
    void PushBack() override;
    void MoveToBackScene() override;

private:
    bool leaving_ = false;
};

// Opens the current save slot: the challenge, the town or the final answer. A slot that cannot
// be read returns to the title with a message.
class LoadingScene : public eng::Layer {
public:
    static eng::Scene* createScene();
    static LoadingScene* create() { return eng::CreateAutoreleased<LoadingScene>(); }
    bool init() override;
    // Where a loaded run continues (the scene number), or -1 when the slot cannot be read.
    static int LoadCurrentSlot();

private:
    void Load();
};

// Shows a short text for one frame, then builds the next (slower) scene.
class MoveScene : public eng::Layer {
public:
    static eng::Scene* createScene(int nextScene, const std::string& text);
    static MoveScene* create(int nextScene, const std::string& text);
    using eng::Layer::init;
    bool init(int nextScene, const std::string& text);

private:
    int nextScene_ = 0;
};

// A black screen with one white, centred text of size 48 (loading and moving).
eng::Label* AddCentredMessage(eng::Node* parent, const std::string& text);
// Switches to the scene; when it cannot be made, says so over the parent and returns to the title
// once the message is closed, so that a loading or moving screen never stays up for good.
void NextSceneOrBackToTitle(eng::Node* parent, int scene);
