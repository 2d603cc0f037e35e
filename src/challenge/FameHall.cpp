/*
 * Builds a wall of portraits from kPlaceTable and a member page, and switches between them by
 * flipping the visibility of two containers that init makes up front. The entries come from the
 * GameSystem and travel as raw pointers in the portraits' user data, so PushCharacter can read
 * back the one that was tapped. Going back is done in two steps: PushBack closes an open page
 * first and asks for the title scene when the wall is showing.
 */
#include "challenge/FameHall.h"

#include "catalog/CatalogKey.h"
#include "catalog/CharacterData.h"
#include "catalog/GameSystem.h"
#include "catalog/SceneId.h"
#include "challenge/HallGrid.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "state/Character.h"
#include "town/layer/CharacterDetailLayer.h"

namespace {
constexpr float kPictureScale = 0.3f;
GameState* State() {
    return GameState::getInstance();
}
}  // namespace

// The order of the rows is the order on the wall: with six columns, rows 0 to 5 fill the first
// line and row 6, the second BABY entry, starts the next. The id and the ending together are the
// key given to GetFame, so a pair must match how entries are stored.
const FameHall::Place FameHall::kPlaceTable[FameHall::kPlaces] = {
    {"HERO", 1, PictureKey("FACE_HERO0"), TextKey("TITLE_HERO")},
    {"DAUGHTER", 1, PictureKey("FACE_DAUGHTER"), TextKey("TITLE_HERO")},
    {"DAUGHTER", 2, PictureKey("FACE_DAUGHTER_DEVIL"), TextKey("TITLE_DEVIL")},
    {"SON", 1, PictureKey("FACE_SON0"), TextKey("TITLE_HERO")},
    {"SON", 2, PictureKey("FACE_SON_DEVIL"), TextKey("TITLE_DEVIL")},
    {"BABY", 1, PictureKey("FACE_BABY"), TextKey("TITLE_HERO")},
    {"BABY", 2, PictureKey("FACE_BABY_DEVIL"), TextKey("TITLE_DEVIL")},
    {"WIFE", 1, PictureKey("FACE_WIFE"), TextKey("TITLE_HERO")},
    {"WIFE", 2, PictureKey("FACE_WIFE_DEVIL"), TextKey("TITLE_DEVIL")},
    {"FATHER", 1, PictureKey("FACE_FATHER"), TextKey("TITLE_HERO")},
    {"FATHER", 2, PictureKey("FACE_FATHER_DEVIL"), TextKey("TITLE_DEVIL")},
};

eng::Scene* FameHall::scene() {
    FameHall* layer = create();
    if (!layer) return nullptr;
    layer->setName("fame_hall");
    return WrapInScene(layer);
}

FameHall* FameHall::create() {
    auto* layer = new FameHall();
    // The layer is handed to autorelease after init has succeeded, which is why the failure path
    // may delete it directly.
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FameHall::init() {
    if (!SceneBase::init()) return false;
    hallgrid::AddBackground(this, *this, PictureKey("TITLE_BACK"), true);
    CreateMainNode();
    CreateDetailNode();
    // The two Create methods return nothing, so the container pointers tell whether they worked.
    return main_ && detail_;
}

void FameHall::CreateMainNode() {
    const float w = visibleSize_.width;
    eng::Menu* menu = hallgrid::AddContainer(this, "main", 1, true, &main_);
    if (!menu) return;
    hallgrid::AddHeading(main_, *this, SystemText("FAME_HALL"));
    GameSystem* system = GameState::getSystem();
    for (int i = 0; i < kPlaces; ++i) {
        const Place& p = kPlaceTable[i];
        Character* entry = system ? system->GetFame(p.id, p.ending) : nullptr;
        const CharacterData* kind = system ? system->FindCharacterData(p.id) : nullptr;
        const bool open = entry != nullptr;
        hallgrid::Place place{
            p.picture, open ? SystemText(p.title) + " " + (kind ? kind->GetName() : std::string()) : "?????",
            open, [this](eng::Ref* item) { PushCharacter(item); }};
        // PushCharacter casts this pointer back to Character*, so nothing of another type may be
        // stored here. A locked place stores null.
        if (eng::MenuItem* item = hallgrid::AddPlace(menu, main_, *this, i, 6, kPictureScale, place))
            item->setUserData(entry);
    }
    hallgrid::AddButton(menu, w / 2, 80, PictureKey("COMMAND_CANCEL"), SystemText("CLOSE"), "close",
                        [this](eng::Ref*) { PushBack(); });
}

void FameHall::CreateDetailNode() {
    const float w = visibleSize_.width;
    eng::Menu* menu = hallgrid::AddContainer(this, "detail", 2, false, &detail_);
    if (!menu) return;
    page_ = hallgrid::AddDetailPage(detail_, this);
    // Centres the button in the space right of the first 640 points: on a screen 1136 wide, x is
    // 248 + 640 = 888.
    hallgrid::AddButton(menu, (w - 640) / 2 + 640, 80, PictureKey("COMMAND_CANCEL"), SystemText("CLOSE"),
                        "close", [this](eng::Ref* s) { PushBackToMain(s); });
}

void FameHall::PushCharacter(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    auto* entry = item ? static_cast<Character*>(item->getUserData()) : nullptr;
    // page_ may be null even though init succeeded, since init checks the containers alone; a tap
    // then leaves the wall as it is.
    if (!entry || !page_) return;
    page_->SetCharacter(entry);
    main_->setVisible(false);
    detail_->setVisible(true);
}

void FameHall::PushBackToMain(eng::Ref*) {
    main_->setVisible(true);
    detail_->setVisible(false);
}

void FameHall::PushBack() {
    if (detail_ && detail_->isVisible()) {
        PushBackToMain(nullptr);
        return;
    }
    // A second press while the scene is changing must not ask for the title again.
    if (leaving_) return;
    leaving_ = true;
    MoveToBackScene();
}

void FameHall::MoveToBackScene() {
    State()->NextScene(SCENE_TITLE);
}
