/*
 * Shows the choice of challenger and starts a run with the one picked. The scene has two
 * containers of which one is visible at a time: a list of places and a detail page.
 * CreateMainNode() builds a preview Character for each place and keeps it in previews_; the menu
 * item carries a plain pointer to it, which PushCharacter() stores in chosen_ for
 * StartChallenge(). The challenge records decide the line under each place and whether the last
 * one is open.
 */
#include "challenge/ChallengeCharacter.h"

#include "catalog/CatalogKey.h"
#include "catalog/CharacterData.h"
#include "catalog/GameSystem.h"
#include "catalog/SceneId.h"
#include "catalog/SkillData.h"
#include "challenge/HallGrid.h"
#include "engine/core/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "frame/text/StringUtil.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/Skill.h"
#include "town/layer/CharacterDetailLayer.h"
#include "ui/WidgetBuilder.h"

namespace {
struct Challenger {
    const char* id;
    const char* picture;
    const char* title;
};
// The order is the order on screen, and the last row is the one IsSeventhOpen() locks. The ids are
// also the keys for the character catalog and the challenge records.
const Challenger kTable[ChallengeCharacter::kChallengers] = {
    {"HERO", PictureKey("FACE_HERO0"), TextKey("RELATION_HERO")},
    {"DAUGHTER", PictureKey("FACE_DAUGHTER"), TextKey("FIGHTER")},
    {"SON", PictureKey("FACE_SON0"), TextKey("SOLDIER")},
    {"BABY", PictureKey("FACE_BABY"), TextKey("SORCERESS")},
    {"WIFE", PictureKey("FACE_WIFE"), TextKey("HOUSE_KEEPER")},
    {"FATHER", PictureKey("FACE_FATHER"), TextKey("CHALDEAN")},
    {"PLAYER_DEVIL", PictureKey("FACE_DEVIL0"), TextKey("DEVIL")},
};
// A record must be above this to count as cleared: reaching floor 200 stores 200, while beating
// the last boss stores 201.
constexpr int kCleared = 200;
constexpr float kPreviewScale = 0.27f;

GameState* State() {
    return GameState::getInstance();
}
}  // namespace

eng::Scene* ChallengeCharacter::scene() {
    ChallengeCharacter* layer = create();
    if (!layer) return nullptr;
    layer->setName("challenger");
    return WrapInScene(layer);
}

ChallengeCharacter* ChallengeCharacter::create() {
    auto* layer = new ChallengeCharacter();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

ChallengeCharacter::~ChallengeCharacter() = default;

// One conquest by any of the others opens the last challenger. That challenger's own record is
// left out of the test.
bool ChallengeCharacter::IsSeventhOpen() {
    GameSystem* system = GameState::getSystem();
    if (!system) return false;
    for (int i = 0; i < kChallengers - 1; ++i)
        if (system->GetChallengeRecord(kTable[i].id) > kCleared) return true;
    return false;
}

bool ChallengeCharacter::init() {
    if (!SceneBase::init()) return false;
    // The records are read with the catalog every time it is built, so nothing to read here.
    hallgrid::AddBackground(this, *this, PictureKey("TITLE_BACK"), true);
    CreateMainNode();
    CreateDetailNode();
    // If either container is missing, create() gives up the scene, so the handlers can use main_
    // and detail_ without testing them.
    return main_ && detail_;
}

void ChallengeCharacter::CreateMainNode() {
    const float w = visibleSize_.width;
    eng::Menu* menu = hallgrid::AddContainer(this, "main", 1, true, &main_);
    if (!menu) return;
    hallgrid::AddHeading(main_, *this, SystemText("CHALLENGE_CHARACTER"));
    GameSystem* system = GameState::getSystem();
    const bool seventhOpen = IsSeventhOpen();
    for (int i = 0; i < kChallengers; ++i) {
        const Challenger& c = kTable[i];
        CharacterData* data = system ? system->FindCharacterData(c.id) : nullptr;
        // Skipping keeps the index, so the other challengers stay in their places. It also covers
        // a missing system, which is why system is used unchecked below.
        if (!data) {
            eng::log("[ChallengeCharacter] No character record %s", c.id);
            continue;
        }
        // The preview starts at level 1 and is then given five steps of love and the final skill,
        // unless it already has that skill. RecoverAll() comes last so that it acts on the
        // finished character.
        auto preview = std::make_unique<Character>(data, 1);
        preview->SetChallenge();
        for (int love = 0; love < 5; ++love) preview->IncreaseLove();
        if (SkillData* final = system->FindSkillData(data->GetFinalSkill());
            final && !preview->HasSkill(final->GetID()))
            preview->GetSkillList().push_back(std::make_unique<Skill>(final, 1));
        preview->RecoverAll();
        // The pointer stays good after the move and when previews_ grows, because only the
        // unique_ptr changes place, not the Character. previews_ must not be emptied while the
        // menu is in use.
        Character* shown = preview.get();
        previews_.push_back(std::move(preview));

        const bool open = i < kChallengers - 1 || seventhOpen;
        hallgrid::Place place{c.picture, open ? SystemText(c.title) + " " + data->GetName() : "?????", open,
                              [this](eng::Ref* item) { PushCharacter(item); }};
        eng::MenuItem* item = hallgrid::AddPlace(menu, main_, *this, i, 4, kPreviewScale, place);
        if (!item) continue;
        item->setUserData(shown);
        const int record = system->GetChallengeRecord(c.id);
        std::string line;
        // A record of 201 shows the cleared text, 57 puts 57 in place of {N}, and 0 gets no label
        // at all.
        if (record > kCleared) {
            line = SystemText("CHALLENGE_CLEAR");
        } else if (record > 0) {
            line = SystemText("CHALLENGE_RECORD");
            ReplaceString(line, "{N}", record);
        }
        if (!line.empty()) {
            const eng::Vec2 at = item->getPosition();
            if (eng::Label* label =
                    CreateLabel(main_, line, at.x, at.y - 50, 22, eng::Color3B(255, 230, 120), 20, -1)) {
                label->setName("record" + std::to_string(i));
                // Held to a quarter of the width less a margin, 228 at a width of 960, so that
                // neighbouring lines do not run into each other.
                FitLabel(label, w / 4 - 12);
            }
        }
    }
    hallgrid::AddButton(menu, w / 2, 80, PictureKey("COMMAND_CANCEL"), SystemText("CLOSE"), "close",
                        [this](eng::Ref*) { PushBack(); });
}

void ChallengeCharacter::CreateDetailNode() {
    const float w = visibleSize_.width, h = visibleSize_.height;
    eng::Menu* menu = hallgrid::AddContainer(this, "detail", 2, false, &detail_);
    if (!menu) return;
    page_ = hallgrid::AddDetailPage(detail_, this);
    // The page takes 640, and the question is centred in what is left: at a width of 960 that is
    // 800, with the two buttons at 720 and 880.
    const float right = (w - 640) / 2 + 640;
    if (eng::Label* ask = CreateLabel(detail_, SystemText("CHALLENGE_CHARACTER_OK"), right, h / 2 + 25, 32,
                                      eng::Color3B::WHITE, 20, -1)) {
        ask->setName("question");
        FitLabel(ask, w - 640 - 20);
    }
    hallgrid::AddButton(menu, (w - 640) / 4 + 640, 80, PictureKey("COMMAND_OK"), SystemText("OK"), "ok",
                        [this](eng::Ref* s) { StartChallenge(s); });
    hallgrid::AddButton(menu, 3 * (w - 640) / 4 + 640, 80, PictureKey("COMMAND_CANCEL"), SystemText("CANCEL"),
                        "cancel", [this](eng::Ref* s) { PushBackToMain(s); });
}

void ChallengeCharacter::PushCharacter(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    // User data is untyped, so this cast is right only as long as CreateMainNode() stores a
    // Character pointer there.
    auto* preview = item ? static_cast<Character*>(item->getUserData()) : nullptr;
    if (!preview || !page_) return;
    chosen_ = preview;
    page_->SetCharacter(preview);
    main_->setVisible(false);
    detail_->setVisible(true);
}

void ChallengeCharacter::PushBackToMain(eng::Ref*) {
    // Forgetting the choice makes StartChallenge() do nothing until another challenger is picked.
    chosen_ = nullptr;
    main_->setVisible(true);
    detail_->setVisible(false);
}

void ChallengeCharacter::StartChallenge(eng::Ref*) {
    if (!chosen_ || leaving_) return;
    // The game has to exist before NewChallenge() can fill it. It receives the catalog record, not
    // the preview, so the preview's love and skill are not passed on from here.
    State()->CreateGame();
    GameData* game = GameState::getGame();
    if (!game) return;
    game->NewChallenge(chosen_->GetData());
    // Set before the scene change so that a second tap is ignored, and taken back if the change
    // fails, so the player can try again or go back.
    leaving_ = true;
    if (State()->NextScene(SCENE_CHALLENGE)) return;
    // The challenge tower cannot be built: say so and stay on the page.
    leaving_ = false;
    State()->Warning(this, SystemText("NOT_OPEN_YET").c_str());
}

// From the detail page the key returns to the list; from the list it leaves for the title, once.
void ChallengeCharacter::PushBack() {
    if (detail_ && detail_->isVisible()) {
        PushBackToMain(nullptr);
        return;
    }
    if (leaving_) return;
    leaving_ = true;
    MoveToBackScene();
}

void ChallengeCharacter::MoveToBackScene() {
    State()->NextScene(SCENE_TITLE);
}
