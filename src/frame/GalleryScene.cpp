/*
 * Builds one fixed page of sample widgets and shows on it what the interactive ones report. init()
 * loads the sheets, makes the shared menu and then places each group, with Row() turning a
 * distance from the top into a y that suits the screen height. The menu has to exist before the
 * buttons and the command strip, because both are created with it. Answers from message boxes pass
 * through Record(), which collects them in history_, while the keypad and the strip go straight to
 * Report(), which overwrites the result label.
 */
#include "frame/GalleryScene.h"

#include <algorithm>
#include <iterator>

#include "engine/core/ActionInstant.h"
#include "engine/core/String.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/SceneManager.h"
#include "frame/core/GameState.h"
#include "frame/core/ZOrder.h"
#include "story/text/CustomText.h"
#include "ui/ButtonNode.h"
#include "ui/CustomMessageBox.h"
#include "ui/EffectAnimation.h"
#include "ui/GaugeBar.h"
#include "ui/InputNumberLayer.h"
#include "ui/Messages.h"
#include "ui/NodeUtil.h"
#include "ui/TouchBlockLayer.h"
#include "ui/WidgetBuilder.h"

namespace {

constexpr int kBoxZ = Z_WARNING;
constexpr int kKeypadZ = Z_SCREEN_LAYER;
// The command strip's band at the foot of the screen.
constexpr float kFootHeight = 130.0f;
const eng::Color3B kHighlight(125, 127, 255);
const eng::Color3B kDarkText(40, 44, 60);

// The dungeon's two one-shot effects, played in turn.
struct EffectSample {
    const char* key;
    int frames;
};
constexpr EffectSample kEffects[] = {{"FIRE_EFFECT", 5}, {"BOOM_EFFECT", 6}};

// percent is the value set at creation. A sample with number off is also the one AddGauges()
// animates up to 100.
struct GaugeSample {
    const char* fillKey;
    int percent;
    bool number;
};
// The order decides the place: three to a row, filled from the left.
constexpr GaugeSample kGauges[] = {
    {"GAUGE_BAR_RED", 0, true},    {"GAUGE_BAR_RED", 25, true},    {"GAUGE_BAR_BLUE", 50, true},
    {"GAUGE_BAR_GREEN", 75, true}, {"GAUGE_BAR_BROWN", 100, true}, {"GAUGE_BAR_BLUE", 60, false},
};

// Builds the catalog only when there is none yet, since Init() would release and rebuild an
// existing one. This must run before any widget is placed, as the pictures are looked up by
// catalog key.
void LoadSheets() {
    GameState* state = GameState::getInstance();
    if (!GameState::getSystem()) state->Init();
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (const char* key : {"UI_PLIST", "CHARACTER_PLIST"}) {
        const std::string plist = state->GetResourcePath(key);
        // A key missing from the catalog gives an empty path, and that sheet is skipped.
        if (!plist.empty()) cache->addSpriteFramesWithFile(plist);
    }
}

}  // namespace

eng::Scene* GalleryScene::createScene() {
    return WrapInScene(create());
}

// The layer joins the autorelease pool only after init() succeeds. On failure it is deleted
// directly, which is correct only because the pool does not hold it yet. The caller gets an
// autoreleased object and must add or retain it to keep it.
GalleryScene* GalleryScene::create() {
    auto* layer = new GalleryScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// top_ and stretch_ must be set before the first Add method, because Row() reads both. A missing
// background is tolerated, but a missing menu fails the whole scene.
bool GalleryScene::init() {
    if (!SceneBase::init()) return false;
    setName("gallery");
    LoadSheets();
    top_ = visibleSize_.height;
    // Laid out for the wide screen's 640 units; a taller screen spreads the rows over its height.
    stretch_ = std::max(1.0f, (visibleSize_.height - kFootHeight) / (640.0f - kFootHeight));

    auto* back =
        eng::LayerColor::create(eng::Color4B(236, 232, 220, 255), visibleSize_.width, visibleSize_.height);
    if (back) addChild(back, -10);
    menu_ = eng::Menu::create();
    if (!menu_) return false;
    // With the menu at the origin, item positions use the same coordinates as the labels and
    // sprites added to the layer itself.
    menu_->setPosition(0.0f, 0.0f);
    menu_->setName("menu");
    addChild(menu_, 10);

    AddTitle();
    AddPictures();
    AddLabels();
    AddGauges();
    AddRichText();
    AddEffect();
    AddButtons();
    AddStrip();
    return true;
}

// On a 640-unit screen stretch_ is 1 and Row(470) is 170. At 1150 units stretch_ is (1150 - 130) /
// (640 - 130) = 2, so Row(470) is 1150 - 940 = 210. Below 640 units stretch_ stays at 1, so the
// rows keep their spacing and are not pressed together.
float GalleryScene::Row(float fromTop) const {
    return top_ - fromTop * stretch_;
}

// If no scene switcher is installed, the request is only logged and the gallery stays up.
void GalleryScene::MoveToBackScene() {
    GameState::getInstance()->NextScene(SCENE_TITLE);
}

void GalleryScene::AddTitle() {
    CreateLabel(this, "위젯 갤러리 · Widget gallery", visibleSize_.width * 0.5f, Row(34.0f), 34, kDarkText, 0,
                -1);
}

void GalleryScene::AddPictures() {
    GameState* state = GameState::getInstance();
    const float y = Row(120.0f);
    if (eng::Sprite* face = CreateSprite(this, state->GetResource("IMAGE_HERO"), 75.0f, y, 0, -1)) {
        FitSprite(face, 90.0f, 90.0f);
    }
    // A full-height portrait squeezed into the same square.
    if (eng::Sprite* portrait = CreateSprite(this, state->GetResource("BIG_IMAGE_WIFE"), 165.0f, y, 0, -1)) {
        FitSprite(portrait, 90.0f, 90.0f);
    }
    Blink(CreateSprite(this, "#star.png", 235.0f, y, 0, -1), 0.8f);
    // The text is added only when its box was made. Both share the centre (410, y), and the 240 by
    // 70 text area leaves 20 units at each side and 13 above and below inside the 280 by 96 box.
    // Its z of 1 puts it over the box at 0.
    if (CreateScale9Sprite(this, state->GetResource("BOX2"), 410.0f, y, 280.0f, 96.0f, 0, -1)) {
        CreateLabel(this, "9-slice 상자\nA stretched box", 410.0f, y, 22, 240.0f, 70.0f,
                    eng::TextHAlignment::LEFT, kDarkText, 1, -1);
    }
}

void GalleryScene::AddLabels() {
    CreateLabel(this, "가족과 함께 탑을 오르자!", 280.0f, Row(205.0f), 30, kHighlight, 0, -1);
    CreateLabel(this, "Climb the tower together!", 280.0f, Row(245.0f), 26, 0, -1);

    // FitLabel squeezes a long caption into the outlined width.
    const float y = Row(290.0f);
    const float width = 460.0f;
    // The outline runs from x 50 to 510, and the label is centred between them at 280. The same
    // width goes to FitLabel(), so the frame shows the limit the text is squeezed to.
    if (auto* outline = eng::DrawNode::create()) {
        outline->drawRect(eng::Vec2(50.0f, y - 18.0f), eng::Vec2(50.0f + width, y + 18.0f),
                          eng::Color4F(0.3f, 0.3f, 0.4f, 1.0f));
        addChild(outline);
    }
    eng::Label* label =
        CreateLabel(this, "아주 긴 문장은 상자 폭에 맞게 줄어듭니다 · Long texts shrink to fit",
                    50.0f + width * 0.5f, y, 24, 0, -1);
    FitLabel(label, width);
}

void GalleryScene::AddGauges() {
    int row = 0;
    // row counts only the gauges that were made, so a failed one leaves no gap and the names stay
    // consecutive. The sixth gauge has row 5: 5 % 3 = 2 gives x = 110 + 340 = 450, and 5 / 3 = 1
    // gives Row(395).
    for (const GaugeSample& sample : kGauges) {
        GaugeBar* gauge = GaugeBar::create(sample.fillKey, sample.number);
        if (!gauge) continue;
        gauge->SetPercent(sample.percent);
        const float x = 110.0f + static_cast<float>(row % 3) * 170.0f;
        const float y = Row(345.0f + static_cast<float>(row / 3) * 50.0f);
        gauge->setPosition(x, y);
        gauge->setName("gauge" + std::to_string(row));
        addChild(gauge);
        // The sample without a number starts at 60 and moves to 100 over three seconds, showing
        // the animated change beside the fixed values.
        if (!sample.number) gauge->SetPercentWithAction(100, 3.0f);
        ++row;
    }
}

void GalleryScene::AddRichText() {
    const float y = Row(170.0f);
    const float x = visibleSize_.width - 290.0f;
    CreateScale9Sprite(this, GameState::getInstance()->GetResource("BOX2"), x, y, 520.0f, 220.0f, 0, -1);
    const std::string text =
        "{c7d7fff}파란 글자{r}와 {s34}큰 글씨{r}, {bLV 12} 그리고 {iHP_MARK} 그림\n"
        "Blue {c7d7fff}colour{r}, {s34}big{r} size, a {bLV 99} word and a {iSTAR} picture{n}"
        "{cc0392b}세 번째 줄{r} · {s18}a small third line";
    CustomText* block = CustomText::create(text, 490.0f, 190.0f, 24, kDarkText);
    if (!block) return;
    block->Align(0.5f, 0.5f);
    // x and y are the centre of the 520 by 220 box. Taking off half of the block's 490 by 190
    // gives its lower left corner, which leaves a margin of 15 units all round.
    block->setPosition(x - 245.0f, y - 95.0f);
    block->setName("rich_text");
    addChild(block, 1);
}

void GalleryScene::AddEffect() {
    CreateLabel(this, "효과 · Effect", 230.0f, Row(470.0f), 22, kDarkText, 0, -1);
    // The timer first fires after a second, so the direct call below shows an effect at once.
    schedule([this](float) { PlayEffect(); }, 1.0f, "effect");
    PlayEffect();
}

void GalleryScene::PlayEffect() {
    // The counter only grows and the remainder picks the sample: 0 gives FIRE_EFFECT, 1
    // BOOM_EFFECT, 2 FIRE_EFFECT again. The timer and the effect button share it, so a press also
    // shifts which effect the timer plays next. It advances even when the effect cannot be
    // created.
    const EffectSample& sample = kEffects[effectsPlayed_++ % std::size(kEffects)];
    EffectAnimation* effect =
        EffectAnimation::create(GameState::getInstance()->GetResourcePath(sample.key), sample.frames, 0.15f);
    if (!effect) return;
    effect->setPosition(110.0f, Row(470.0f));
    addChild(effect, 5);
}

void GalleryScene::AddButtons() {
    struct GalleryButton {
        const char* text;
        const char* name;
        void (GalleryScene::*action)();
    };
    // Each entry ties a caption and a node name to the member function its button runs. A new
    // entry takes the next cell of the three-column grid.
    static const GalleryButton kButtons[] = {
        {"알림 · Close", "show_close", &GalleryScene::ShowCloseBox},
        {"질문 · Ask", "show_ask", &GalleryScene::ShowAskBox},
        {"세 버튼 · Three", "show_three", &GalleryScene::ShowThreeButtonBox},
        {"숫자 · Keypad", "show_keypad", &GalleryScene::ShowKeypad},
        {"효과 · Effect", "show_effect", &GalleryScene::PlayEffect},
        {"띠 · Strip", "cycle_strip", &GalleryScene::CycleStrip},
    };
    const ResourceData& box = GameState::getInstance()->GetResource("BOX");
    const float left = visibleSize_.width - 450.0f;
    int index = 0;
    for (const GalleryButton& entry : kButtons) {
        const float x = left + static_cast<float>(index % 3) * 170.0f;
        const float y = Row(320.0f + static_cast<float>(index / 3) * 72.0f);
        eng::MenuItem* item = CreateScale9TextMenuItem(menu_, box, entry.text, x, y, 22,
                                                       eng::Size(160.0f, 60.0f), kDarkText, 0, index);
        // Counted before the null check, so a button that could not be made leaves its cell empty
        // and the others keep their places.
        ++index;
        if (!item) continue;
        item->setName(entry.name);
        const auto action = entry.action;
        item->setCallback([this, action](eng::Ref*) { (this->*action)(); });
    }
    CreateLabel(this, "결과 · Result", left - 60.0f, Row(460.0f), 22, kDarkText, 0, -1);
    result_ = CreateLabel(this, "-", left + 10.0f, Row(460.0f), 22, kHighlight, 0, -1);
    if (!result_) return;
    // Anchored at its left edge, the label grows to the right as reports get longer and does not
    // run back over its caption.
    result_->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_LEFT);
    result_->setName("result");
}

void GalleryScene::AddStrip() {
    // The screens' two standard buttons: a command button (icon left) and a menu button (icon above).
    GameState* state = GameState::getInstance();
    eng::MenuItem* menuButton = state->CreateMenuButton(menu_, 420.0f, Row(470.0f), "COMMAND_OK",
                                                        "메뉴 · Menu", eng::Size(150.0f, 100.0f));
    if (menuButton) {
        menuButton->setName("menu_button");
        menuButton->setCallback([this](eng::Ref*) { Report("menu button"); });
    }
    // The sender's node name is what gets reported; a sender that is not a node is ignored.
    strip_ = ButtonNode::create(menu_, [this](eng::Ref* sender) {
        auto* item = dynamic_cast<eng::Node*>(sender);
        if (item) Report("strip " + item->getName());
    });
    if (!strip_) return;
    strip_->setName("strip");
    addChild(strip_);
    stripType_ = ButtonNode::TYPE_OK_CANCEL;
    strip_->Refresh(stripType_);
}

// Steps through the types from 0 up to and including TYPE_NONE, then starts again: from TYPE_NONE
// the sum equals the divisor and the remainder is 0.
void GalleryScene::CycleStrip() {
    if (!strip_) return;
    stripType_ = (stripType_ + 1) % (ButtonNode::TYPE_NONE + 1);
    strip_->Refresh(stripType_);
    Report("strip type " + std::to_string(stripType_));
}

// Appends each key to those already received from the same box, so "A" followed by "B" shows "A
// B". Anything other than a string object is ignored.
void GalleryScene::Record(eng::Ref* message) {
    auto* key = dynamic_cast<eng::String*>(message);
    if (!key) return;
    history_ += history_.empty() ? key->getString() : " " + key->getString();
    Report(history_);
}

void GalleryScene::ShowCloseBox() {
    ShowBox(CustomMessageBox::BOX_CLOSE,
            "{c7d7fff}알림{r}: 확인을 누르면 상자가 닫힙니다.\nPress OK to close the box.");
}

void GalleryScene::ShowAskBox() {
    ShowBox(CustomMessageBox::BOX_OK_CANCEL, "탑에 오를까요?\nClimb the tower now?");
}

// history_ is cleared before the box opens, so keys from an earlier box do not mix with the new
// ones. The label keeps its old text until the first key arrives.
void GalleryScene::ShowBox(int type, const std::string& message) {
    history_.clear();
    CustomMessageBox* box = CustomMessageBox::create(type, message, [this](eng::Ref* key) { Record(key); });
    if (!box) return;
    box->setName("message_box");
    addChild(box, kBoxZ);
}

// InitBoxData() runs first to fill in the record; the width, buttons and callback set afterwards
// then replace whatever it put there. At a width of 640 the positions named in the message are
// 160, 320 and 480.
void GalleryScene::ShowThreeButtonBox() {
    BoxData data;
    CustomMessageBox::InitBoxData(data, -1,
                                  "버튼 세 개는 상자 폭의 1/4, 1/2, 3/4에 놓입니다.\n"
                                  "Three buttons sit at a quarter, half and three quarters.");
    data.width = 640.0f;
    data.buttons = {{"하나 · One", "ONE", "OK_BUTTON", kHighlight},
                    {"둘 · Two", "TWO", "DISABLE_BUTTON", eng::Color3B::WHITE},
                    {"셋 · Three", "THREE", "CANCEL_BUTTON", eng::Color3B(205, 40, 37)}};
    history_.clear();
    data.callback = [this](eng::Ref* key) { Record(key); };
    CustomMessageBox* box = CustomMessageBox::create(data);
    if (!box) return;
    box->setName("message_box");
    addChild(box, kBoxZ);
}

void GalleryScene::ShowKeypad() {
    // The keypad itself lets touches through; the screen under it is blocked by its own layer.
    TouchBlockLayer* block = TouchBlockLayer::create(eng::Color4B(0, 0, 0, 160));
    InputNumberLayer* keypad = InputNumberLayer::create();
    if (!block || !keypad) return;
    block->setName("keypad_block");
    keypad->setName("keypad");
    // The keypad is a child of the block, so removing the block takes both away. This also keeps
    // the raw pointers in the callback valid while the keypad can still call it.
    block->addChild(keypad);
    addChild(block, kKeypadZ);
    keypad->SetCallback([this, block, keypad](eng::Ref* sender) {
        // Every key that calls back reports the current number, but only the OK button closes the
        // keypad.
        auto* key = dynamic_cast<eng::Node*>(sender);
        Report("number " + std::to_string(keypad->GetInputNumber()));
        // Taken out after the push has been handled, not from inside its own button.
        if (key && key->getName() == msg::kButtonOk) block->runAction(eng::RemoveSelf::create());
    });
    keypad->SetInputMax(500);
    keypad->SetInputNumber(0);
}

// Replaces the previous text. Without a result label the report is dropped, so callers need no
// check of their own.
void GalleryScene::Report(const std::string& text) {
    if (result_) result_->setString(text);
}
