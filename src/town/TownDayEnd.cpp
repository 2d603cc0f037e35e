// The end of a town day, the calendar, the invitations of the TOWN and TOWER commands, and the
// departures to the tower, the festivals and the war.
#include <cstdlib>

#include "catalog/CharacterData.h"
#include "catalog/GameSetting.h"
#include "catalog/GameSystem.h"
#include "catalog/SceneId.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "frame/text/StringUtil.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "story/StoryLayer.h"
#include "town/Town.h"
#include "town/layer/BgLayer.h"
#include "town/layer/PanelNode.h"
#include "ui/ButtonNode.h"
#include "ui/WidgetBuilder.h"

namespace {
GameState* State() {
    return GameState::getInstance();
}
std::string Text(const char* key) {
    return SystemText(key);
}

// ScheduleEnd draws an index with modulo 5, so the number of pages here and that divisor must
// change together.
const int kRandomEvents[] = {1010, 1020, 1030, 1040, 1050};

int PageOf(const Character* member, CharacterData::EventPage page) {
    return member && member->GetData() ? member->GetData()->GetEventPage(page) : 0;
}

// Parameters for a departure to SCENE_STORY: the page to play, the scene that follows and the
// background key.
Json::Value StoryParameters(int page, int next, const char* back) {
    Json::Value p(Json::objectValue);
    p["PAGE"] = page;
    p["NEXT_SCENE"] = next;
    p["BACK"] = back;
    return p;
}

// GotoTower and StartWar both travel through SCENE_MOVE, and this names the dungeon as the scene
// after it.
Json::Value ToTower() {
    Json::Value p(Json::objectValue);
    p["NEXT_SCENE"] = SCENE_DUNGEON;
    return p;
}
}  // namespace

// Chooses what comes before the day closes: an event queued by an activity goes first, otherwise
// one draw in five plays a random page. All paths lead to ScheduleEndCore, except when the town is
// already being left.
void Town::ScheduleEnd() {
    if (leaving_) return;
    if (pendingEventPage_ >= 1) {
        HideAll();
        PlayStory(pendingEventPage_, [this] { ScheduleEndCore(); });
        return;
    }
    if (Draw() % 5 != 0) {
        ScheduleEndCore();
        return;
    }
    HideAll();
    PlayStory(kRandomEvents[Draw() % 5], [this] { ScheduleEndCore(); });
}

// Advances the calendar and either leaves the town or returns to its main view. TownEventEnd calls
// it directly, which skips both the queued and the random events.
void Town::ScheduleEndCore() {
    HideStory();
    // Cleared once the day closes, so a queued event is not played again on the next day.
    pendingEventPage_ = 0;
    GameData* game = GetGame();
    if (!game || leaving_) return;
    // When NextDay answers true the town stops here; leaving_ then blocks later calls of
    // ScheduleEnd and Depart.
    if (game->NextDay()) {
        leaving_ = true;
        return;
    }
    // TURN is read after NextDay. If the final scene is refused, the code falls through and the
    // town goes on with its main view.
    if (game->GetAsset("TURN") >= LAST_DAY) {
        // The last day is spent: the family gives its final answer.
        if (Depart(SCENE_FINAL_ANSWER, Json::Value())) return;
    }
    BackToMain();
    CalendarAnim();
    // The picture and the music change only on turns divisible by DAYS_PER_NATION, the boundary
    // between two nations.
    if (game->GetAsset("TURN") % DAYS_PER_NATION == 0) {
        if (bg_) bg_->RefreshBg();
        PlayNationMusic();
    }
}

// Slides the calendar in from the left, holds it at the centre for a second and moves it out to
// the right, 1.6 seconds in all. The text shows the days left, LAST_DAY minus TURN.
void Town::CalendarAnim() {
    GameData* game = GetGame();
    if (!calendar_ || !game) return;
    const float w = visibleSize_.width, h = visibleSize_.height;
    const float width = calendar_->getContentSize().width;
    if (auto* label = dynamic_cast<eng::Label*>(calendar_->getChildByTag(CALENDAR_TEXT_TAG))) {
        std::string text = Text("D_DAY");
        ReplaceString(text, "{DAY}", LAST_DAY - game->GetAsset("TURN"));
        label->setString(text);
        label->setScale(GameSetting::getInstance()->GetLanguage() == GameSetting::LANGUAGE_ENGLISH ? 0.7f
                                                                                                   : 1.0f);
    }
    // Stops a slide that may still be running, so two movements do not pull at the same node.
    calendar_->stopAllActions();
    calendar_->setVisible(true);
    calendar_->setPosition(eng::Vec2(-width, h / 2));
    calendar_->runAction(eng::Sequence::create(eng::MoveTo::create(0.3f, eng::Vec2(w / 2, h / 2)),
                                               eng::DelayTime::create(1.0f),
                                               eng::MoveTo::create(0.3f, eng::Vec2(w + width, h / 2))));
}

// Lets the first member with something to ask speak before the ordinary town question. The search
// stops at that member, so one visit brings one invitation at most.
void Town::TownMenu() {
    GameData* game = GetGame();
    if (!game) return;
    for (auto& member : game->GetFamily()) {
        const int page = PageOf(member.get(), CharacterData::DOWNTOWN);
        // The love must be exactly 3: a member who has gone beyond it no longer gives this
        // invitation.
        if (member->GetLove() != 3 || page < 1) continue;
        PlayQuestionStory(page, [this] { TownEventEnd(); });
        return;
    }
    TownMenuCore();
}

void Town::TownMenuCore() {
    mode_ = MODE_TOWN_QUESTION;
    SetBalloon(Text("TOWN_QUESTION"));
    ShowStrip(ButtonNode::TYPE_OK_CANCEL);
    FitLabel(balloonLabel_, 320);
}

// An answer of 1 spends the day; anything else leads on to the ordinary question, as if no one had
// asked.
void Town::TownEventEnd() {
    HideStory();
    GameData* game = GetGame();
    if (game && game->GetAsset("EVENT_YES_NO") == 1)
        ScheduleEndCore();  // the day is spent with the one who asked
    else
        TownMenuCore();
}

// Offers a tower trip with one member before the normal party selection. Nobody asks on the eve of
// an event day or when the hero has no hit points.
void Town::TowerMenu() {
    GameData* game = GetGame();
    if (!game) return;
    // Forgets any earlier job partner, so TowerEventEnd can only take along the member who asks
    // now.
    jobPartner_ = nullptr;
    GameSystem* catalog = GameState::getSystem();
    const bool eventTomorrow = catalog && catalog->IsEventDay(game->GetAsset("TURN") + 1);
    if (!eventTomorrow && game->GetMe()->GetHp() > 0) {
        for (auto& member : game->GetFamily()) {
            const int page = PageOf(member.get(), CharacterData::TOWER);
            // Needs love of exactly 4, hit points above 0 and a page to play; the first member who
            // meets all three is chosen.
            if (member->GetLove() != 4 || member->GetHp() <= 0 || page < 1) continue;
            jobPartner_ = member.get();
            PlayQuestionStory(page, [this] { TowerEventEnd(); });
            return;
        }
    }
    TowerMenuCore();
}

// Opens the selection with the last party checked again. The old checks are removed first, and the
// buttons are refreshed last because they depend on what is checked.
void Town::TowerMenuCore() {
    GameData* game = GetGame();
    if (!game) return;
    mode_ = MODE_TOWER;
    if (panels_) {
        panels_->UnCheckAll();
        panels_->CheckArray(game->GetDungeonInfo().party);
    }
    CheckMemberEnable(1, 0, false);  // members without hit points stay home
    ShowFamilyPanels(CharacterPanel::TYPE_CHECK);
    SetBalloon(Text("TOWER_QUESTION"));
    FitLabel(balloonLabel_, 320);
    RefreshButtonNodeByCheck();
}

// A yes replaces the stored party with the hero and the one who asked, and departs without the
// selection. Otherwise the selection opens.
void Town::TowerEventEnd() {
    HideStory();
    GameData* game = GetGame();
    if (game && jobPartner_ && game->GetAsset("EVENT_YES_NO") == 1) {
        game->GetDungeonInfo().party = {game->GetMe(), jobPartner_};
        GotoTower();
        return;
    }
    TowerMenuCore();
}

// Needs the party in the dungeon info beforehand and does nothing when it is empty. The stage
// follows the current nation, while floor and key are reset for the new trip.
void Town::GotoTower() {
    GameData* game = GetGame();
    if (!game || game->GetDungeonInfo().party.empty()) return;
    game->SetAsset("STAGE", game->GetAsset("NATION"));
    game->SetAsset("LAST_FLOOR", 1);
    game->SetAsset("KEY", 0);
    if (!Depart(SCENE_MOVE, ToTower())) return;
    // The effects are loaded only once the departure was accepted, so a refused one costs no
    // loading.
    for (const char* effect : {"MAGIC", "GET_ITEM", "GOOD", "FIRE_SHOT", "MARCH", "GATE", "PORTAL", "STONE",
                               "WOOD", "BOSS_SCREAM", "JUMP", "WIND"})
        State()->LoadEffect(effect);
}

void Town::StartFestival() {
    GameData* game = GetGame();
    if (!game) return;
    // Depart takes back the count named here when it fails. Clearing it keeps a failed start from
    // lowering a count that this start did not raise.
    raisedCount_.clear();
    switch (mode_) {
        case MODE_FOOD_EATING:
            HideAll();
            // The page is chosen by the count before this festival: 1060 for the first time, 1063
            // afterwards. StartFoodEating raises the count only after the story.
            PlayStory(game->GetAsset("FOOD_GAME_COUNT") != 0 ? 1063 : 1060, [this] { StartFoodEating(); });
            break;
        case MODE_BOAT_RACE:
        case MODE_CARD_FESTIVAL: {
            const bool boat = mode_ == MODE_BOAT_RACE;
            const char* count = boat ? "BOAT_GAME_COUNT" : "CARD_GAME_COUNT";
            // Read before the increase, so 0 means the first visit. A boat count of 0 becomes 1
            // and leaves for the story scene with page 1072; a count of 1 becomes 2 and plays page
            // 1063 inside the town.
            const int before = game->GetAsset(count);
            game->AddAsset(count, 1);
            raisedCount_ = count;
            if (before != 0) {
                HideAll();
                // The flag is captured by value, because this function has returned by the time
                // the story ends.
                PlayStory(1063, [this, boat] { boat ? StartBoatRace() : StartCardFestival(); });
            } else if (boat) {
                Depart(SCENE_STORY, StoryParameters(1072, SCENE_BOAT_RACE, "BG_NATION1"));
            } else {
                Depart(SCENE_STORY, StoryParameters(1202, SCENE_CARD_GAME, "BG_NATION3"));
            }
            break;
        }
        case MODE_BATTLE_FESTIVAL: {
            // The story leads back to the town and hands it the NEXT_DAY flag. No count is raised
            // for this festival, so a refusal has nothing to take back.
            Json::Value p = StoryParameters(1300, SCENE_TOWN, "BG_NATION2");
            p["NEXT_DAY"] = true;
            Depart(SCENE_STORY, p);
            break;
        }
        case MODE_WAR:
            HideAll();
            PlayStory(1400, [this] { StartWar(); });
            break;
        default:
            break;
    }
}

// Raises the count right before departing and names it in raisedCount_, so that a refusal by
// Depart undoes it.
void Town::StartFoodEating() {
    HideStory();
    GameData* game = GetGame();
    if (!game) return;
    game->AddAsset("FOOD_GAME_COUNT", 1);
    raisedCount_ = "FOOD_GAME_COUNT";
    Depart(SCENE_FOOD_EATING, Json::Value());
}

// StartFestival has already raised the count and left its name in raisedCount_; a refused
// departure still takes it back from here.
void Town::StartBoatRace() {
    HideStory();
    Depart(SCENE_BOAT_RACE, Json::Value());
}

void Town::StartCardFestival() {
    HideStory();
    Depart(SCENE_CARD_GAME, Json::Value());
}

// Takes the whole family to war, without a selection and in place of any stored party.
void Town::StartWar() {
    HideStory();
    GameData* game = GetGame();
    if (!game) return;
    std::vector<Character*> party;
    for (auto& member : game->GetFamily()) {
        // Members at 0 hit points get one, so that nobody enters the party with none.
        if (member->GetHp() == 0) member->AddHp(1);
        party.push_back(member.get());
    }
    game->GetDungeonInfo().party = party;
    // The war uses the fixed stage 7, where GotoTower takes the number of the nation.
    game->SetAsset("STAGE", 7);
    game->SetAsset("LAST_FLOOR", 1);
    game->SetAsset("KEY", 0);
    Depart(SCENE_MOVE, ToTower());
}

// Moves to another scene and answers whether that happened. leaving_ is set only when the scene
// was accepted, so a refusal leaves the town usable, while a second call after a success answers
// false at once.
bool Town::Depart(int scene, const Json::Value& parameters) {
    if (leaving_) return false;
    if (State()->NextScene(scene, parameters)) {
        leaving_ = true;
        return true;
    }
    eng::log("[Town::Depart] Scene %d is not open yet\n", scene);
    // The festival's count was raised for a start that did not happen.
    if (!raisedCount_.empty() && GetGame()) GetGame()->AddAsset(raisedCount_, -1);
    // Emptied after the correction, so another failed departure does not lower the same count
    // twice.
    raisedCount_.clear();
    ShowNotOpen();
    return false;
}

// Both invitations come through here, and TownEventEnd and TowerEventEnd read EVENT_YES_NO
// afterwards, so the reset has to come before the page starts.
void Town::PlayQuestionStory(int page, const std::function<void()>& end) {
    // A "no" branch that does not write the answer must not read as an earlier "yes".
    if (GetGame()) GetGame()->SetAsset("EVENT_YES_NO", 0);
    PlayStory(page, end);
}

// Plays a page and calls end when it is over. Callers must put whatever follows the story into
// end, because this function does not wait for it.
void Town::PlayStory(int page, const std::function<void()>& end) {
    lastStoryPage_ = page;
    if (!story_) {
        // Without a story layer the callback still runs, but through the scheduler, so the caller
        // finishes its own steps first. The lambda keeps its own copy of end.
        scheduleOnce([end](float) { end(); }, 0.0f, "story_end");
        return;
    }
    story_->setVisible(true);
    // The end callback is in place before the jump: a page without lines ends at once.
    story_->SetEndCallback(end);
    story_->Goto(page);
}

// Only hides the layer; the page and the end callback are left as they are.
void Town::HideStory() {
    if (story_) story_->setVisible(false);
}
