/*
 * Runs the race from the countdown to the result page. init builds the scene and either opens the
 * rules or calls ReadyCount, which reschedules itself until the race has begun. update then feeds
 * clamped frame times to Step, where a single distance moves the sea, the whirlpools and
 * remaining_ while the boat keeps its x. When remaining_ reaches 0, Finish stores the outcome in
 * the MINIGAME_RESULT asset and shows a box; MoveToBackScene reads that asset to choose the page
 * and give the prize. An open popup or rules layer halts Step and lane changes through IsStopped.
 */
#include "festival/BoatRace.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "catalog/GameSystem.h"
#include "catalog/ItemData.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/String.h"
#include "engine/render/Animation.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "festival/FestivalCommon.h"
#include "festival/HowToPlayLayer.h"
#include "frame/core/GameState.h"
#include "frame/text/StringUtil.h"
#include "state/GameData.h"
#include "ui/CustomMessageBox.h"
#include "ui/Messages.h"
#include "ui/WidgetBuilder.h"

namespace {
// Serves both as the distance sailed per second at speed 1 and as the period after which the sea's
// scroll wraps.
constexpr float kTileWidth = 64.0f;
// The x where a whirlpool waits before its first run and at which a passing one is sent back to
// the right edge.
constexpr float kVortexOut = -100.0f;
// Half of RACE_DISTANCE; the second whirlpool stays out until this much or less remains.
constexpr float kHalfDistance = 25000.0f;
constexpr float kPaddleEvery = 1000.0f;
constexpr float kVortexTurn = 0.5f;
constexpr int kBoatZ = 10;
constexpr int kVortexZ = 5;
constexpr int kFinishZ = 1;
constexpr int kLabelZ = 50;
constexpr int kCountZ = 80;
constexpr int kMenuZ = 40;
constexpr int kHelpZ = 900;
constexpr int kBoxZ = 1000;
constexpr int kPrizeCount = 3;
constexpr int kWinPage = 1070;
constexpr int kSlowPage = 1071;
constexpr int kQuitPage = 1073;
const char kPrizeItem[] = "ITEM2";
const char kBack[] = "BG_NATION1";

// The paddle sound's distance counter, shared by every race of the program run.
int g_paddleCounter = 0;

GameState* Shared() {
    return GameState::getInstance();
}

// Gives an empty name when the system or the item is absent, so the result text can still be put
// together.
std::string PrizeName() {
    GameSystem* system = GameState::getSystem();
    ItemData* prize = system ? system->FindItemData(kPrizeItem) : nullptr;
    return prize ? prize->GetName() : std::string();
}
}  // namespace

eng::Scene* BoatRace::scene() {
    BoatRace* layer = create();
    if (!layer) return nullptr;
    layer->setName("boat_race");
    eng::Scene* made = SceneBase::WrapInScene(layer);
    if (made) layer->scheduleUpdate();
    return made;
}

bool BoatRace::init() {
    if (!SceneBase::init()) return false;
    GameState* state = Shared();
    const float w = visibleSize_.width, h = visibleSize_.height;
    // -1 means "not finished". Only Finish overwrites it, so a player who quits early still has -1
    // when MoveToBackScene picks the page.
    if (GameData* run = GetGame()) run->SetAsset("MINIGAME_RESULT", -1);
    state->LoadSpriteFrame(state->GetResourcePath("BOAT_RACE_PLIST").c_str());

    sea_ = eng::TMXTiledMap::create("map/sea.tmx");
    if (sea_) {
        sea_->setPosition(0.0f, 0.0f);
        addChild(sea_, 0);
    } else {
        eng::log("[BoatRace] the sea map/sea.tmx is missing; the race runs on a plain screen");
    }

    // Faint lines between the lanes, so that the three rows read at a glance.
    for (int k = 1; k < 3; ++k) {
        if (auto* guide = eng::LayerColor::create(eng::Color4B(255, 255, 255, 64), w, 2.0f)) {
            // Lowered by 1 so that the line, 2 high, is centred on the lane border: with a height
            // of 720 the first covers 239 to 241.
            guide->setPosition(0.0f, h * k / 3.0f - 1.0f);
            addChild(guide, kFinishZ);
        }
    }

    // The boat rows with a 0.1 s frame each: 1, 2, 3, 2.
    std::string pattern = state->GetResource("BOAT").name;
    auto frameOf = [&pattern](int n) {
        std::string name = pattern;
        ReplaceString(name, "{N}", n);
        return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    };
    if (eng::SpriteFrame* first = frameOf(1)) boat_ = eng::Sprite::createWithSpriteFrame(first);
    // An empty sprite stands in for a missing picture, because Step reads the boat's position
    // without a null check.
    if (!boat_) boat_ = eng::Sprite::create();
    boat_->setName("boat");
    addChild(boat_, kBoatZ);
    if (auto* rowing = eng::Animation::create()) {
        for (int n : {1, 2, 3, 2})
            if (eng::SpriteFrame* frame = frameOf(n)) rowing->addSpriteFrame(frame);
        rowing->setDelayPerUnit(0.1f);
        if (!rowing->getFrames().empty())
            boat_->runAction(eng::RepeatForever::create(eng::Animate::create(rowing)));
    }
    RefreshBoat();

    // The three lanes are the touch areas: the lower third is lane 1.
    menu_ = eng::Menu::create();
    if (!menu_) return false;
    menu_->setPosition(0.0f, 0.0f);
    menu_->setName("lanes");
    addChild(menu_, kMenuZ);
    for (int k = 1; k <= 3; ++k) {
        eng::MenuItem* area = eng::MenuItem::create([this](eng::Ref* sender) { PushSea(sender); });
        if (!area) return false;
        area->setContentSize(eng::Size(w, h / 3.0f));
        area->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
        area->setPosition((0.0f), (k - 1) * h / 3.0f);
        area->setName("lane" + std::to_string(k));
        // The tag is the lane number, which PushSea hands to SetLane.
        menu_->addChild(area, 0, k);
    }

    for (int i = 0; i < VORTEX_COUNT; ++i) {
        vortex_[i] = CreateSprite(this, state->GetResource("VORTEX"), kVortexOut, 0.0f, kVortexZ, -1);
        if (!vortex_[i]) vortex_[i] = eng::Sprite::create();
        if (!vortex_[i]->getParent()) addChild(vortex_[i], kVortexZ);
        vortex_[i]->setPosition(kVortexOut, 0.0f);
        vortex_[i]->setName("vortex" + std::to_string(i));
        vortex_[i]->runAction(eng::RepeatForever::create(eng::RotateBy::create(kVortexTurn, 360.0f)));
    }

    // The finish: a red line 4 wide across the whole height, carried along with the sea.
    finish_ = eng::LayerColor::create(eng::Color4B(255, 0, 0, 255), 4.0f, h);
    if (finish_) {
        finish_->setName("finish");
        addChild(finish_, kFinishZ);
    }
    // finish_ gets its first position here, hidden, since the course's end lies 50000 pixels ahead
    // of the boat.
    PlaceFinish();

    distanceLabel_ = CreateLabel(this, FestivalText("BOAT_DISTANCE", static_cast<int>(remaining_) / 100),
                                 w - 20, h - 20, 50, kLabelZ, -1);
    if (distanceLabel_) {
        distanceLabel_->setAnchorPoint(eng::Vec2(1.0f, 1.0f));
        distanceLabel_->setName("distance");
    }
    recordLabel_ = CreateLabel(this, GetRecordString(), 20, h - 20, 32, kLabelZ, -1);
    if (recordLabel_) {
        recordLabel_->setAnchorPoint(eng::Vec2(0.0f, 1.0f));
        recordLabel_->setName("record");
    }
    speedLabel_ = CreateLabel(this, FestivalText("BOAT_SPEED", 1), w - 20, h - 80, 30, kLabelZ, -1);
    if (speedLabel_) {
        speedLabel_->setAnchorPoint(eng::Vec2(1.0f, 1.0f));
        speedLabel_->setName("speed");
    }
    countLabel_ = eng::Label::createWithBMFont("font/boat_race.fnt", "");
    // Made without a parent, like the bitmap font label, so that the addChild below serves both.
    if (!countLabel_) countLabel_ = CreateLabel(nullptr, "", 0, 0, 96, eng::Color3B::WHITE, 0, -1);
    if (countLabel_) {
        countLabel_->setPosition(w / 2, h / 2);
        countLabel_->setName("count");
        addChild(countLabel_, kCountZ);
    }

    // "?" shows the rules again.
    if (eng::Menu* helpMenu = eng::Menu::create()) {
        helpMenu->setPosition(0.0f, 0.0f);
        // One level above the lanes, whose touch areas cover the whole screen, these buttons
        // included.
        addChild(helpMenu, kMenuZ + 1);
        eng::MenuItem* help = CreateScale9TextMenuItem(helpMenu, state->GetResource("BOX"), "?", 55, h - 105,
                                                       36, eng::Size(70, 70), eng::Color3B::BLACK, 0, -1);
        if (help) {
            help->setName("help");
            help->setCallback([this](eng::Ref*) { ShowHowTo(); });
        }
        // Giving up by touch, as the back key does.
        if (eng::MenuItem* quit = CreateScale9MenuItem(helpMenu, state->GetResource("BOX"), 135, h - 105,
                                                       eng::Size(70, 70), 0, -1)) {
            CreateSprite(quit, state->GetResource("COMMAND_CANCEL"), 35, 35, 1, -1);
            quit->setName("quit");
            quit->setCallback([this](eng::Ref*) { PushBack(); });
        }
    }

    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](eng::EventKeyboard::KeyCode code, eng::Event*) { OnKey(code); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    state->LoadEffect("TICK");
    state->LoadEffect("GUN");
    state->LoadEffect("WHISTLE");
    state->LoadEffect("ARROW");
    state->LoadEffect("SPLASH");
    state->LoadEffect("WHIRL");

    // The first race of a run shows the rules first; the countdown starts when they close.
    if (IsFirstFestivalGame(TUTORIAL_BOAT_RACE)) {
        MarkFestivalGameSeen(TUTORIAL_BOAT_RACE);
        howTo_ = HowToPlayLayer::create("HOWTO_BOAT_TITLE", "HOWTO_BOAT_RULES", "HOWTO_BOAT_KEYS",
                                        {"#boat_1.png", "VORTEX"}, [this] {
                                            // Cleared before the countdown, because IsStopped
                                            // holds the race for as long as howTo_ is set.
                                            howTo_ = nullptr;
                                            ReadyCount();
                                        });
    }
    if (howTo_) {
        howTo_->setPosition(0.0f, 0.0f);
        addChild(howTo_, kHelpZ);
    } else {
        // Reached when the rules were seen before, and also when their layer could not be made, so
        // the race starts either way.
        ReadyCount();
    }
    state->PlayMusic("BGM_FESTIVAL", true);
    return true;
}

eng::Sprite* BoatRace::GetVortex(int index) const {
    return index >= 0 && index < VORTEX_COUNT ? vortex_[index] : nullptr;
}

float BoatRace::FinishX() const {
    // The line is 4 wide, hence the 2 to the left: at 0 remaining it covers 98 to 102, around the
    // boat's x of 100.
    return BOAT_X + remaining_ - 2.0f;
}

void BoatRace::PlaceFinish() {
    if (!finish_) return;
    // Kept off the screen until it comes into view: the software renderer draws a quad tens of
    // thousands of pixels away as a stray line across the screen.
    const float x = FinishX();
    finish_->setVisible(x < visibleSize_.width + 10.0f);
    finish_->setPosition(finish_->isVisible() ? x : visibleSize_.width + 10.0f, 0.0f);
}

float BoatRace::GetSeaY(int lane) const {
    return GetHorizontalPosition(static_cast<float>(lane), 3.0f);
}

void BoatRace::RefreshBoat() {
    if (boat_) boat_->setPosition(BOAT_X, GetSeaY(lane_));
}

void BoatRace::SetLane(int lane) {
    // Refusing lanes outside 1 to 3 lets OnKey pass lane_ + 1 or lane_ - 1 unchecked. The boat may
    // already change lanes during the countdown.
    if (lane < 1 || lane > 3 || state_ == STATE_END || IsStopped()) return;
    const bool moved = lane != lane_;
    lane_ = lane;
    RefreshBoat();
    if (moved) Splash(false);
}

void BoatRace::PushSea(eng::Ref* area) {
    auto* item = dynamic_cast<eng::Node*>(area);
    if (item) SetLane(item->getTag());
}

void BoatRace::Splash(bool caught) {
    Shared()->PlayEffect(caught ? "WHIRL" : "SPLASH");
    if (!boat_) return;
    // The boat leans into the new lane, or spins when a whirlpool has it.
    boat_->stopActionByTag(7);
    eng::Action* lean =
        caught
            ? static_cast<eng::Action*>(eng::Sequence::create(eng::RotateBy::create(0.4f, 360.0f), nullptr))
            : static_cast<eng::Action*>(eng::Sequence::create(eng::ScaleTo::create(0.06f, 1.15f, 0.85f),
                                                              eng::ScaleTo::create(0.1f, 1.0f), nullptr));
    // A lean stopped halfway leaves its rotation and scale behind; resetting them keeps such
    // remains from adding up over quick lane changes.
    boat_->setRotation(0.0f);
    boat_->setScale(1.0f);
    lean->setTag(7);
    boat_->runAction(lean);
    if (caught) {
        boat_->setColor(eng::Color3B(255, 150, 150));
        boat_->runAction(eng::TintTo::create(0.6f, eng::Color3B::WHITE));
    }
}

// Called once a second: countdown_ starts at 3, so the calls show 3, 2 and 1, the fourth shows
// "Go" and starts the race, and the fifth finds the state changed, hides the label and schedules
// nothing more.
void BoatRace::ReadyCount() {
    if (state_ != STATE_READY) {
        if (countLabel_) countLabel_->setVisible(false);
        return;
    }
    if (countdown_ > 0) {
        if (countLabel_) countLabel_->setString(Number2String(countdown_));
        --countdown_;
        Shared()->PlayEffect("TICK");
    } else {
        if (countLabel_) countLabel_->setString("Go");
        StartRace();
    }
    if (countLabel_) {
        countLabel_->setScale(1.4f);
        countLabel_->runAction(eng::ScaleTo::create(0.2f, 1.0f));
    }
    scheduleOnce([this](float) { ReadyCount(); }, 1.0f, "ready_count");
}

void BoatRace::StartRace() {
    state_ = STATE_RACE;
    Shared()->PlayEffect("GUN");
}

// Changes neither state_ nor the whirlpools: Step still does nothing unless the race is running,
// and the second whirlpool is released only at the next ResetVortex.
void BoatRace::SetProgress(float remaining, float elapsed, float speed) {
    remaining_ = remaining;
    elapsed_ = elapsed;
    speed_ = speed;
    PlaceFinish();
}

bool BoatRace::IsStopped() const {
    return IsPopup() || howTo_ != nullptr;
}

void BoatRace::update(float dt) {
    if (dt > MAX_FRAME_STEP) dt = MAX_FRAME_STEP;
    Step(dt);
}

// Advances the race by dt seconds at speed_ tiles a second. A run without a catch covers 64, 128,
// 192 and so on pixels in successive seconds, which adds up to 49920 after 39 seconds, so it ends
// shortly after that and leaves about 16 seconds to lose in whirlpools.
void BoatRace::Step(float dt) {
    if (state_ != STATE_RACE || IsStopped() || dt <= 0.0f) return;
    elapsed_ += dt;
    float step = dt * kTileWidth * speed_;
    // Cut to what is left, so the sea and the finish line stop exactly at the course's end.
    if (step > remaining_) step = remaining_;
    remaining_ -= step;
    if (remaining_ <= 0.0f) {
        remaining_ = 0.0f;
        // Sets STATE_END, but the rest of this step still runs and brings the scenery and the
        // labels to their final values.
        Finish();
    }

    secondCounter_ += dt;
    if (secondCounter_ >= 1.0f) {
        // Subtracting keeps the surplus, so 1.016 leaves 0.016 for the next second. One gain per
        // step is enough because update passes at most 0.1 seconds.
        secondCounter_ -= 1.0f;
        speed_ += 1.0f;
    }

    // Wrapped by whole tiles: from -60 a step of 10 gives -70, which becomes -6. This relies on
    // the map looking the same when shifted by one tile.
    seaX_ -= step;
    while (seaX_ <= -kTileWidth) seaX_ += kTileWidth;
    // Drawn at a whole output pixel: tiles at a fractional offset leave one-pixel gaps between them.
    const float scale = eng::Director::getInstance()->getViewScale();
    // Only the drawn position is rounded; seaX_ keeps its fraction so that the scroll loses no
    // distance. At a view scale of 1.5, -10.5 becomes -15.75 output pixels, is floored to -16 and
    // is drawn at about -10.67.
    if (sea_) sea_->setPositionX(scale > 0.0f ? std::floor(seaX_ * scale) / scale : seaX_);
    PlaceFinish();

    for (int i = 0; i < VORTEX_COUNT; ++i) {
        // The first whirlpool is handled before this test, so when its reset clears holdSecond_
        // the second one sets out in the same frame. Both then travel side by side in different
        // lanes, leaving one lane free.
        if (i == 1 && holdSecond_) continue;
        eng::Sprite* v = vortex_[i];
        v->setPositionX(v->getPositionX() - step);
        if (v->getPositionX() <= kVortexOut) ResetVortex(i);
        // The boat counts as a point here, its position, and not as its whole picture. The speed
        // test keeps the effect from repeating in each frame at speed 1, and the state test spares
        // a boat that finished in this very step.
        if (state_ == STATE_RACE && v->getBoundingBox().containsPoint(boat_->getPosition()) &&
            speed_ > 1.0f) {
            speed_ = 1.0f;
            Splash(true);
        }
    }

    const int distance = static_cast<int>(remaining_) / 100;
    // The text is rebuilt only when the shown number changes: 12345 pixels show as 123 until fewer
    // than 12300 remain. The initial -1 forces the first update.
    if (distanceLabel_ && distance != shownDistance_) {
        shownDistance_ = distance;
        distanceLabel_->setString(FestivalText("BOAT_DISTANCE", distance));
    }
    if (recordLabel_) recordLabel_->setString(GetRecordString());
    const int shownSpeed = static_cast<int>(speed_);
    if (speedLabel_ && shownSpeed != shownSpeed_) {
        shownSpeed_ = shownSpeed;
        speedLabel_->setString(FestivalText("BOAT_SPEED", shownSpeed));
    }

    g_paddleCounter = static_cast<int>(static_cast<float>(g_paddleCounter) + step);
    if (g_paddleCounter > kPaddleEvery) {
        Shared()->PlayEffect("ARROW");
        g_paddleCounter = 0;
    }
}

void BoatRace::ResetVortex(int index) {
    eng::Sprite* v = GetVortex(index);
    if (!v) return;
    // The release is checked only when a whirlpool is recycled, so the second one appears at the
    // first reset after halfway, not at the halfway mark itself.
    if (remaining_ <= kHalfDistance) holdSecond_ = false;
    const eng::Sprite* other = GetVortex(1 - index);
    // Drawn again until the lane differs from the other whirlpool's. The exact float comparison
    // works because both heights come from GetSeaY with the same whole lane numbers.
    int lane = std::rand() % 3 + 1;
    while (other && GetSeaY(lane) == other->getPositionY()) lane = std::rand() % 3 + 1;
    v->setPosition(visibleSize_.width + 100.0f, GetSeaY(lane));
}

std::string BoatRace::GetRecordString() const {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(elapsed_));
    return text + Shared()->GetSystemString("BOAT_RECORD");
}

void BoatRace::Finish() {
    GameState* state = Shared();
    // Judged by the unrounded time and strictly below the limit: 54.997 wins although the record
    // reads 55.00, while exactly 55 loses.
    const bool won = elapsed_ < WIN_TIME;
    const std::string record = GetRecordString();
    if (GameData* run = GetGame()) {
        // Stored before the box is made, since MoveToBackScene reads it even when there is no box
        // and the scene is left at once.
        run->SetAsset("MINIGAME_RESULT", won ? 1 : 0);
        run->SetTextAsset("BOAT_RECORD", record);
    }
    state_ = STATE_END;
    state->PlayEffect("WHISTLE");

    std::string text = FestivalText("BOAT_END", record);
    std::string prize = state->GetSystemString(won ? "BOAT_PRIZE" : "BOAT_NO_PRIZE");
    ReplaceString(prize, "{ITEM}", PrizeName());
    ReplaceString(prize, "{N}", kPrizeCount);
    text += "{n}" + prize;
    resultBox_ = CustomMessageBox::create(CustomMessageBox::BOX_CLOSE, text,
                                          [this](eng::Ref* message) { EndCallback(message); });
    if (!resultBox_) {
        MoveToBackScene();
        return;
    }
    resultBox_->setName("result");
    resultBox_->setPosition(0.0f, 0.0f);
    // The outcome as a word-free text, for scripts that check a race in any language.
    if (eng::Label* outcome = CreateLabel(resultBox_, won ? "1" : "0", 0, 0, 12, 0, -1)) {
        outcome->setName("outcome");
        outcome->setVisible(false);
    }
    addChild(resultBox_, kBoxZ);
}

void BoatRace::EndCallback(eng::Ref* message) {
    auto* key = dynamic_cast<eng::String*>(message);
    // Other messages leave the box and the scene as they are.
    if (!key || !key->isEqual(msg::kClose)) return;
    resultBox_ = nullptr;
    MoveToBackScene();
}

void BoatRace::ShowHowTo() {
    // Refused while a popup or the rules are open, so the two never stack from here.
    if (howTo_ || state_ == STATE_END || IsPopup()) return;
    howTo_ = HowToPlayLayer::create("HOWTO_BOAT_TITLE", "HOWTO_BOAT_RULES", "HOWTO_BOAT_KEYS",
                                    {"#boat_1.png", "VORTEX"}, [this] { howTo_ = nullptr; });
    if (!howTo_) return;
    howTo_->setPosition(0.0f, 0.0f);
    addChild(howTo_, kHelpZ);
}

void BoatRace::OnKey(eng::EventKeyboard::KeyCode code) {
    using Key = eng::EventKeyboard::KeyCode;
    const bool confirm = code == Key::KEY_ENTER || code == Key::KEY_SPACE;
    // The rules come first, then the result box; while either is open, the keys do not steer.
    if (howTo_) {
        if (confirm) howTo_->Close();
        return;
    }
    if (resultBox_) {
        if (confirm) PushFirstBoxButton(resultBox_);
        return;
    }
    if (code == Key::KEY_UP_ARROW || code == Key::KEY_W) SetLane(lane_ + 1);
    if (code == Key::KEY_DOWN_ARROW || code == Key::KEY_S) SetLane(lane_ - 1);
}

void BoatRace::PushBack() {
    // After the finish the result box is the way out, so a back press can't open the quit question
    // over it.
    if (state_ == STATE_END || leaving_) return;
    if (howTo_) {
        howTo_->Close();
        return;
    }
    QuitPopup(Shared()->GetSystemString("FE_QUIT_QUESTION"));
}

void BoatRace::MoveToBackScene() {
    // Lets the prize and the page change happen only once, even if a second request to leave
    // arrives.
    if (leaving_) return;
    leaving_ = true;
    unscheduleUpdate();
    GameData* run = GetGame();
    // Without game data the result counts as -1, so in the winning branch below run is known not
    // to be null.
    const int result = run ? run->GetAsset("MINIGAME_RESULT") : -1;
    int page = kSlowPage;
    if (result == -1) {
        page = kQuitPage;
    } else if (result == 1) {
        page = kWinPage;
        GameSystem* system = GameState::getSystem();
        if (ItemData* prize = system ? system->FindItemData(kPrizeItem) : nullptr)
            run->GetItem(prize, kPrizeCount, true);
    }
    LeaveFestival(this, page, kBack);
}
