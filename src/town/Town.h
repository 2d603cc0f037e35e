#pragma once

#include <json/json.h>

#include <functional>
#include <string>
#include <vector>

#include "catalog/Handle.h"
#include "frame/scene/SceneBase.h"
#include "state/Skill.h"

namespace eng {
class Label;
class Menu;
class MenuItem;
class Node;
class Ref;
class Scene;
class Sprite;
}  // namespace eng
class AlbaPanel;
class AnimationNode;
class BgLayer;
class ButtonNode;
class Character;
class DownTownLayer;
class EventLayer;
class PanelNode;
class SaveLoadLayer;
class Skill;
class StatusLayer;
class MenuLayer;
class StoryLayer;
class SystemLayer;

// The town: the family's home between climbs and the game's main loop. One command a day; the
// screens are twelve containers shown and hidden by the town mode.
class Town : public SceneBase {
public:
    enum Mode {
        MODE_MAIN = 0,
        MODE_ITEM = 1,
        MODE_STATUS = 2,
        MODE_REST_QUESTION = 3,
        MODE_REST = 4,
        MODE_TRAINING_QUESTION = 5,
        MODE_TRAINING = 6,
        MODE_STUDY_SKILL = 7,
        MODE_STUDY_PUPIL = 8,
        MODE_STUDY = 9,
        MODE_ALBA_QUESTION = 10,
        MODE_ALBA = 11,
        MODE_TOWER = 12,
        MODE_TOWN_QUESTION = 13,
        MODE_DOWNTOWN = 14,
        MODE_SYSTEM = 15,
        MODE_FOOD_EATING = 16,
        MODE_BOAT_RACE = 17,
        MODE_BATTLE_FESTIVAL = 18,
        MODE_CARD_FESTIVAL = 19,
        MODE_WAR = 20,
    };
    enum Container {
        CONTAINER_MAIN = 0,
        CONTAINER_STRIP = 1,
        CONTAINER_PANELS = 2,
        CONTAINER_STATUS = 3,
        CONTAINER_BALLOON = 4,
        CONTAINER_EMPTY = 5,
        CONTAINER_ANIMATION = 6,
        CONTAINER_ALBA = 7,
        CONTAINER_DOWNTOWN = 8,
        CONTAINER_SYSTEM = 9,
        CONTAINER_SAVE_LOAD = 10,
        CONTAINER_OPTION = 11,
        CONTAINER_COUNT = 12,
    };
    static constexpr int MESSAGE_BOX_TAG = 103;
    static constexpr int CALENDAR_TEXT_TAG = 102;
    static constexpr int Z_MENU_LAYER = 100;
    static constexpr int Z_CALENDAR = 100;
    static constexpr int Z_STORY = 200;
    static constexpr int Z_MESSAGE = 10000;
    static constexpr int LAST_DAY = 180;
    static constexpr int DAYS_PER_NATION = 30;

    static eng::Scene* scene();
    static Town* create();

    // The town's random draws (moods, job partners, town events): std::rand, unless a test has
    // set a function of its own (an empty one restores std::rand).
    using DrawFunction = std::function<int()>;
    static void SetDrawFunction(DrawFunction draw);
    static int Draw();
    bool init() override;

    void ChangeMode(int mode);
    void HideAll();
    void RefreshInfo();
    bool IsFamilyFullCondition() const;
    void CheckMemberEnable(int minHp, int minSp, bool excludeHero);
    void RefreshButtonNodeByCheck();

    // Touch handlers and callbacks.
    void DoSchedule(eng::Ref* sender);
    void PushStatusButton(eng::Ref* sender);
    void PushItemButton(eng::Ref* sender);
    void PushSystemButton(eng::Ref* sender);
    void PushButton(eng::Ref* sender);
    void PushCharacterPanel(eng::Ref* sender);
    void PushAlbaButton(eng::Ref* sender);
    void PushSave(eng::Ref* sender);
    void PushLoad(eng::Ref* sender);
    void PushOption(eng::Ref* sender);
    void PushQuit(eng::Ref* sender);
    void MenuLayerCallback(eng::Ref* sender);
    void StatusCallback(eng::Ref* sender);
    void OptionEnd(eng::Ref* sender);
    void SaveLoadEnd(eng::Ref* sender);
    void StoryEnd(eng::Ref* sender);
    void TutorialStart(eng::Ref* sender);
    void TutorialEnd(eng::Ref* sender);

    void PushBack() override;
    void MoveToBackScene() override;

    // Activities.
    void StartTraining();
    void StartTrainingCore();
    void StartStudy();
    void StartAlba();
    void StartAlbaCore();
    int GetSelectedAlba() const;
    int GetSelectedAlbaHp() const;
    void AnimationEnd();

    // Day end and departures.
    void ScheduleEnd();
    void ScheduleEndCore();
    void CalendarAnim();
    void TownMenu();
    void TownMenuCore();
    void TownEventEnd();
    void TowerMenu();
    void TowerMenuCore();
    void TowerEventEnd();
    void GotoTower();
    void StartWar();
    void StartFoodEating();
    void StartBoatRace();
    void StartCardFestival();
    void StartFestival();

    // State read by the layers the town owns and by tests.
    int GetMode() const { return mode_; }
    eng::Node* GetContainer(int index) const;
    int GetPendingEventPage() const { return pendingEventPage_; }
    void SetPendingEventPage(int page) { pendingEventPage_ = page; }
    Character* GetJobPartner() const { return jobPartner_; }
    // The hero's skill being taught (chosen on the item menu).
    Skill* GetStudySkill() const { return studySkill_; }
    void SetStudySkill(Skill* skill) { studySkill_ = skill; }
    // The story page the town last started (0 before the first), for the status line and tests.
    int GetLastStoryPage() const { return lastStoryPage_; }
    PanelNode* GetPanelNode() const { return panels_; }
    MenuLayer* GetMenuLayer() const { return menu_; }
    AnimationNode* GetAnimationNode() const { return animation_; }
    eng::Label* GetInfoLabel() const { return infoLabel_; }
    eng::Label* GetBalloonLabel() const { return balloonLabel_; }
    eng::Sprite* GetCalendar() const { return calendar_; }
    eng::MenuItem* GetFestivalButton() const { return festivalButton_; }
    ButtonNode* GetButtonNode() const { return strip_; }
    const std::vector<AlbaPanel*>& GetAlbaPanels() const { return albaPanels_; }

    const char* getDescription() const override { return "Town"; }

private:
    bool BuildContainers();
    bool BuildMainMenu(eng::Node* container);
    bool BuildBalloon(eng::Node* container);
    bool BuildStrip(eng::Node* container);
    bool BuildAlba(eng::Node* container);
    bool BuildSystemMenu(eng::Node* container);
    bool BuildCalendar();
    void ShowContainer(int index);
    void SetBalloon(const std::string& text);
    void ShowStrip(int type);
    void BackToMain();
    void ShowFamilyPanels(int kind);
    std::vector<Character*> CheckedFamily() const;
    // The strip's buttons by name ("ok", "cancel", "close").
    void Answer(const std::string& name);
    void SelectPanel(eng::Ref* panel);
    void Refuse(Character* member, int page);
    // A story page on the town's story layer; the end callback runs when it is over.
    void PlayStory(int page, const std::function<void()>& end);
    void HideStory();
    // Pages whose answer the town reads (EVENT_YES_NO) start from a clean "no".
    void PlayQuestionStory(int page, const std::function<void()>& end);
    // Leaves the town for a scene; when the scene cannot be made yet the town says so and stays.
    bool Depart(int scene, const Json::Value& parameters);
    void ShowNotOpen();
    void ShowResult(const std::string& message);
    void ResumeOrStart();
    void PlayNationMusic();

    int mode_ = MODE_MAIN;
    eng::Node* containers_[CONTAINER_COUNT] = {};
    eng::Label* infoLabel_ = nullptr;
    eng::Label* balloonLabel_ = nullptr;
    eng::MenuItem* festivalButton_ = nullptr;
    eng::Menu* mainMenu_ = nullptr;
    ButtonNode* strip_ = nullptr;
    PanelNode* panels_ = nullptr;
    StatusLayer* status_ = nullptr;
    MenuLayer* menu_ = nullptr;
    AnimationNode* animation_ = nullptr;
    DownTownLayer* downtown_ = nullptr;
    SaveLoadLayer* saveLoad_ = nullptr;
    SystemLayer* option_ = nullptr;
    StoryLayer* story_ = nullptr;
    EventLayer* event_ = nullptr;
    BgLayer* bg_ = nullptr;
    eng::Sprite* calendar_ = nullptr;
    std::vector<AlbaPanel*> albaPanels_;
    int selectedAlba_ = 0;
    Handle<Character> jobPartner_;
    Handle<Skill> studySkill_;
    Handle<Character> trainee_;
    Handle<Character> pupil_;
    std::string raisedCount_;
    int pendingEventPage_ = 0;
    int lastStoryPage_ = 0;
    bool leaving_ = false;
};
