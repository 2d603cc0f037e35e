// The town's activities: training, study, the part-time jobs and what each gives when its
// animation ends.
#include <cstdlib>

#include "catalog/CharacterData.h"
#include "catalog/GameSystem.h"
#include "catalog/ItemData.h"
#include "catalog/SkillData.h"
#include "engine/core/String.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "frame/text/Hangul.h"
#include "frame/text/StringUtil.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/Skill.h"
#include "town/AnimationNode.h"
#include "town/Town.h"
#include "town/TownRule.h"
#include "ui/CustomMessageBox.h"
#include "ui/Messages.h"

namespace {
GameState* State() {
    return GameState::getInstance();
}
std::string Text(const char* key) {
    return SystemText(key);
}
std::string NameOf(const Character* member) {
    return member && member->GetData() ? member->GetData()->GetName() : std::string();
}
int PageOf(const Character* member, CharacterData::EventPage page) {
    return member && member->GetData() ? member->GetData()->GetEventPage(page) : 0;
}
}  // namespace

// Trains the first checked member and leaves it in trainee_ for the following steps. With no game
// or nobody checked, the town goes back to its main view before any counter changes.
void Town::StartTraining() {
    GameData* game = GetGame();
    const std::vector<Character*> checked = CheckedFamily();
    if (!game || checked.empty()) {
        BackToMain();
        return;
    }
    trainee_ = checked.front();
    trainee_->IncreaseTrainingCount();
    // The count was raised just above, so the value 2 means the member's second training; the hero
    // himself has no such event. PageOf answers 0 when there is no page, and ScheduleEnd plays
    // pages from 1 upward only.
    if (trainee_ != game->GetMe() && trainee_->GetTrainingCount() == 2)
        pendingEventPage_ = PageOf(trainee_, CharacterData::TRAINING);
    // The condition is set on both branches, so a mood from an earlier training does not carry
    // over. Here the training starts at once; below it starts when the story calls back.
    if (Draw() % 5 != 0) {
        trainee_->SetCondition(1.0f);
        StartTrainingCore();
        return;
    }
    // One day in five the trainee is in a mood, and says so first.
    const bool bad = Draw() % 2 == 1;
    trainee_->SetCondition(bad ? 0.5f : 2.0f);
    PlayStory(PageOf(trainee_, bad ? CharacterData::BAD_CONDITION : CharacterData::GOOD_CONDITION),
              [this] { StartTrainingCore(); });
}

// Runs directly or as the end callback of the mood story, which is why it hides the story first
// and checks the game and the trainee again.
void Town::StartTrainingCore() {
    HideStory();
    GameData* game = GetGame();
    if (!game || !trainee_) return;
    HideAll();
    ShowContainer(CONTAINER_ANIMATION);
    // When the hero trains himself, the first place is null, so he is not passed as both trainer
    // and trainee.
    animation_->PlayTrainingAnim(trainee_ == game->GetMe() ? nullptr : game->GetMe(), trainee_);
}

// Needs studySkill_ as well as a checked pupil. Both stay set through the animation, because
// AnimationEnd does the actual teaching.
void Town::StartStudy() {
    GameData* game = GetGame();
    const std::vector<Character*> checked = CheckedFamily();
    if (!game || checked.empty() || !studySkill_) {
        BackToMain();
        return;
    }
    pupil_ = checked.front();
    ShowContainer(CONTAINER_ANIMATION);
    animation_->PlayStudyAnim(game->GetMe(), pupil_);
    pupil_->IncreaseStudyCount();
    if (pupil_->GetStudyCount() == 2) pendingEventPage_ = PageOf(pupil_, CharacterData::STUDY);
}

// Takes the selected job and draws a helper from those TownRule finds fit for it. With no
// candidate the hero works alone and no story is played.
void Town::StartAlba() {
    GameData* game = GetGame();
    if (!game) return;
    selectedAlba_ = GetSelectedAlba();
    // Cleared first because AnimationEnd doubles the pay whenever a partner is set; one left from
    // an earlier job would count again.
    jobPartner_ = nullptr;
    const std::vector<Character*> candidates = TownRule::AlbaCandidates(game->GetFamily(), selectedAlba_);
    if (candidates.empty()) {
        StartAlbaCore();
        return;
    }
    // The list is not empty here, so the modulo is valid and keeps the index below the size: a
    // draw of 7 among 3 candidates takes index 1.
    jobPartner_ = candidates[static_cast<size_t>(Draw()) % candidates.size()];
    jobPartner_->IncreaseAlbaCount();
    if (jobPartner_->GetAlbaCount() == 2) pendingEventPage_ = PageOf(jobPartner_, CharacterData::ALBA);
    PlayStory(PageOf(jobPartner_, CharacterData::ALBA_HELP), [this] { StartAlbaCore(); });
}

// Starts the animation of the chosen job, with a null partner when the hero works alone. A tag
// other than the two jobs returns to the main view.
void Town::StartAlbaCore() {
    HideStory();
    GameData* game = GetGame();
    if (!game) return;
    HideAll();
    ShowContainer(CONTAINER_ANIMATION);
    if (selectedAlba_ == TownRule::ALBA_BOOK)
        animation_->PlayBookWorkAnim(game->GetMe(), jobPartner_);
    else if (selectedAlba_ == TownRule::ALBA_CART)
        animation_->PlayWorkAnim(game->GetMe(), jobPartner_);
    else
        BackToMain();
}

// Applies what the activity of mode_ gives and costs, then closes the day. A mode without a case
// of its own shows no message and goes straight to ScheduleEnd.
void Town::AnimationEnd() {
    GameData* game = GetGame();
    if (!game) return;
    std::string message;
    switch (mode_) {
        case MODE_REST:
            for (auto& member : game->GetFamily()) {
                member->SetRestHp(0);
                member->SetRestSp(0);
            }
            break;
        case MODE_STUDY: {
            if (!pupil_ || !studySkill_) break;
            const TownRule::StudyResult result = TownRule::Teach(*studySkill_, *pupil_);
            // The pupil pays the 5 spell points after a mere review as well, since the result of
            // Teach is not asked here.
            pupil_->AddSp(-TownRule::STUDY_SP);
            const SkillData* kind = studySkill_->GetData();
            const std::string skillName = kind ? kind->GetName() : "";
            if (result.reviewed) {
                message = Text("STUDY_END3");
                ReplaceString(message, "{SKILL}", han_GetNameUr(skillName));
            } else if (kind && kind->IsExistLevel()) {
                message = Text("STUDY_END2");
                ReplaceString(message, "{SKILL}", skillName);
                ReplaceString(message, "{N}", result.level);
            } else {
                message = Text("STUDY_END1");
                ReplaceString(message, "{SKILL}", han_GetNameUr(skillName));
            }
            ReplaceString(message, "{WHO}", han_GetNameUn(NameOf(pupil_)));
            break;
        }
        case MODE_ALBA: {
            const int job = selectedAlba_;
            // A partner doubles the pay: the cart gives 500 alone and 1000 together, the books 400
            // and 800.
            const int gold = TownRule::AlbaPay(job, jobPartner_ != nullptr);
            message = Text("ALBA_END");
            if (job == TownRule::ALBA_BOOK && GameState::getSystem()) {
                if (ItemData* book = GameState::getSystem()->GetRewardBook(game->GetAsset("NATION"))) {
                    message += "\n" + Text("RECEIVE_BOOK");
                    ReplaceString(message, "{BOOK}", han_GetNameUr(book->GetName()));
                    game->GetItem(book, 1, true);
                }
            }
            ReplaceString(message, "{N}", gold);
            game->AddAsset("GOLD", gold);
            const int cost = TownRule::AlbaCost(job);
            game->GetMe()->AddHp(-cost);
            // The partner pays the same hit points as the hero, and AlbaCandidates took only
            // members who had at least that many.
            if (jobPartner_) jobPartner_->AddHp(-cost);
            break;
        }
        default:
            break;
    }
    if (!message.empty()) ShowResult(message);
    // An open result box ends the day from its close button. Without a message, or if the box
    // could not be made, the day must end here or the town would wait forever.
    if (!getChildByTag(MESSAGE_BOX_TAG)) ScheduleEnd();
}

// Shows the result and leaves the end of the day to the close key; other keys are ignored. If no
// box can be created it returns quietly, and AnimationEnd notices the missing child tag.
void Town::ShowResult(const std::string& message) {
    auto* box = CustomMessageBox::create(CustomMessageBox::BOX_CLOSE, message, [this](eng::Ref* key) {
        auto* text = dynamic_cast<eng::String*>(key);
        if (text && text->isEqual(msg::kClose)) ScheduleEnd();
    });
    if (!box) return;
    box->setName("result");
    box->setPosition(eng::Vec2(0.0f, 0.0f));
    addChild(box, Z_MESSAGE, MESSAGE_BOX_TAG);
    State()->PlayEffect("GOOD");
}
