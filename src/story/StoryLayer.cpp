/*
 * Plays a story page as a list of command lines over pictures, dialog and choices that are built
 * once and then shown or hidden. Next runs lines in a loop until one waits for a tap, an
 * animation, a box, a choice or a battle, or jumps to another page; whatever ends the wait calls
 * Next or Jump again. A jump loads the new lines at once but leaves the step itself to a scheduled
 * action. Visibility doubles as state: a tap counts only while the continue item is shown. When
 * the lines run out, the end callback tells the owner.
 */
#include "story/StoryLayer.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "catalog/CharacterData.h"
#include "catalog/GameSound.h"
#include "catalog/GameSystem.h"
#include "catalog/ItemData.h"
#include "catalog/SkillData.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "frame/text/Hangul.h"
#include "frame/text/StringUtil.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/Skill.h"
#include "story/StoryBattlePanel.h"
#include "town/layer/LoveLayer.h"
#include "town/layer/SpritePicture.h"
#include "ui/CustomMessageBox.h"
#include "ui/GaugeBar.h"
#include "ui/Messages.h"
#include "ui/WidgetBuilder.h"

namespace {
// Tags of running actions. Before an action is started under one of these, the earlier one with
// the same tag is stopped, so that two of a kind do not run side by side and step the page twice.
constexpr int kNextTag = 9001;
constexpr int kFadeTag = 9002;
constexpr int kThiefTag = 9003;
constexpr int kLoveTag = 9004;
constexpr int kQuakeTag = 9005;
constexpr int kBoxZ = 100;
constexpr int kSkipQuestionZ = 1000;
const eng::Color3B kYesColor(125, 127, 255);
const eng::Color3B kNoColor(205, 40, 37);
constexpr const char* kNumberFont = "font/hp_text.fnt";

// The hooks are made at the first use and handed out by reference, which is how
// SetBattlePanelHooks can replace them.
StoryLayer::BattlePanelHooks& BattleHooks() {
    static StoryLayer::BattlePanelHooks hooks = BattlePanelHooksForStories();
    return hooks;
}

GameState* State() {
    return GameState::getInstance();
}

// A null message or one that is not a string gives false, so callers need no check of their own.
bool IsKey(eng::Ref* message, const char* key) {
    auto* text = dynamic_cast<eng::String*>(message);
    return text && text->isEqual(key);
}

// Counts each UTF-8 byte that is not a continuation byte (10xxxxxx). A Hangul syllable of three
// bytes therefore counts as one.
int CountCodePoints(const std::string& text) {
    int n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The first n code points of the text.
std::string Prefix(const std::string& text, int n) {
    // Stops at the first byte of character n + 1, so a character is not cut in half. For a
    // three-byte syllable followed by "a" and n = 1, the walk stops at i = 3 and returns the whole
    // syllable. When n reaches the text's length, all of it comes back.
    size_t i = 0;
    int seen = 0;
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == n) break;
            ++seen;
        }
    }
    return text.substr(0, i);
}

// A character that is no hex digit counts as 0, so a mistyped colour tag still gives some colour.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// A dialog line cut into coloured pieces: "{cRRGGBB}" starts a colour, "{r}" returns to black,
// a newline starts a new row. Other braces are shown as they are.
struct Piece {
    std::string text;
    eng::Color3B color;
    bool newLine = false;  // the row breaks after this piece
};
// Collects characters and closes a piece at each newline or known tag. "a{cFF0000}b\nc" gives "a"
// in black, "b" in red ending its row, and "c" still in red, since a newline does not reset the
// colour.
std::vector<Piece> CutIntoPieces(const std::string& text) {
    std::vector<Piece> pieces;
    eng::Color3B color = eng::Color3B::BLACK;
    std::string current;
    auto flush = [&](bool newLine) {
        // An empty piece is kept when it ends a row, so that a blank line still takes up its
        // height in the layout.
        if (!current.empty() || newLine) pieces.push_back({current, color, newLine});
        current.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            flush(true);
            continue;
        }
        if (c == '{') {
            const size_t close = text.find('}', i);
            if (close != std::string::npos) {
                const std::string tag = text.substr(i + 1, close - i - 1);
                // A colour tag is 'c' and six digits, seven characters in all. Other content, or a
                // brace without a closing one, falls through and is added as ordinary text.
                if (tag.size() == 7 && tag[0] == 'c') {
                    flush(false);
                    // Two digits make one channel: FF is 15 * 16 + 15 = 255.
                    color = eng::Color3B(static_cast<uint8_t>(HexDigit(tag[1]) * 16 + HexDigit(tag[2])),
                                         static_cast<uint8_t>(HexDigit(tag[3]) * 16 + HexDigit(tag[4])),
                                         static_cast<uint8_t>(HexDigit(tag[5]) * 16 + HexDigit(tag[6])));
                    // Leaves i on the closing brace; the loop's own step then moves past it.
                    i = close;
                    continue;
                }
                if (tag == "r") {
                    flush(false);
                    color = eng::Color3B::BLACK;
                    i = close;
                    continue;
                }
            }
        }
        current += c;
    }
    flush(false);
    return pieces;
}
}  // namespace

// The hooks are called while a layer builds its widgets, so a change here reaches layers made
// later and not those that already exist.
void StoryLayer::SetBattlePanelHooks(const BattlePanelHooks& hooks) {
    BattleHooks() = hooks;
}

StoryLayer* StoryLayer::create() {
    auto* layer = new StoryLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Message boxes may outlive the layer, the skip question above all, as it hangs on the parent.
// Their callbacks check this flag before they touch the layer. The tutorial node was retained in
// SetTutorialNode and is given back here.
StoryLayer::~StoryLayer() {
    *alive_ = false;
    if (tutorialNode_) tutorialNode_->release();
}

bool StoryLayer::init() {
    if (!initWithBlockColor(eng::Color4B(0, 0, 0, 0))) return false;
    // The pages' pictures, whoever owns the layer; released with the owner's scene.
    const std::string pictures = State()->GetResourcePath("STORY_PLIST");
    if (!pictures.empty()) State()->LoadSpriteFrame(pictures.c_str());
    BuildWidgets();
    // Later steps use several of these without a null check, so a layer that lacks one of them is
    // refused here.
    if (!balloon_ || !dialog_ || !menu_ || !continue_ || !fade_ || !skip_) return false;

    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode code, eng::Event*) {
        PushKey(static_cast<int>(code));
    };
    // The listener is tied to this node. Whether a key may act at the moment it arrives is decided
    // in PushKey.
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    scheduleUpdate();
    return true;
}

// Builds every widget the commands use. They start out hidden, apart from the menus and the text
// holders inside other widgets; the fade layer is visible but fully transparent. Commands then
// change texts, places and visibility and do not create these widgets again.
void StoryLayer::BuildWidgets() {
    const float w = visibleSize_.width, h = visibleSize_.height;
    GameState* state = State();

    // These sprites have no picture yet. The commands give them one through SetSpritePicture and
    // only then show them.
    auto emptySprite = [this](const eng::Vec2& at, const eng::Vec2& anchor, int z, const char* name) {
        eng::Sprite* sprite = eng::Sprite::create();
        if (!sprite) return sprite;
        sprite->setAnchorPoint(anchor);
        sprite->setPosition(at);
        sprite->setVisible(false);
        sprite->setName(name);
        addChild(sprite, z);
        return sprite;
    };
    background_ = emptySprite(eng::Vec2(w / 2, h / 2), eng::Vec2::ANCHOR_MIDDLE, -1, "background");
    picture_ = emptySprite(eng::Vec2(w / 2, h / 2), eng::Vec2::ANCHOR_MIDDLE, 1, "picture");
    leftFace_ = emptySprite(eng::Vec2(0, 0), eng::Vec2::ANCHOR_BOTTOM_LEFT, 2, "left_face");
    rightFace_ = emptySprite(eng::Vec2(w, 0), eng::Vec2::ANCHOR_BOTTOM_RIGHT, 2, "right_face");

    balloon_ = CreateSprite(this, state->GetResource("TALK_BALLOON"), w / 2, h / 2, 10, -1);
    if (balloon_) {
        balloon_->setName("balloon");
        balloon_->setVisible(false);
    }
    dialog_ = eng::Node::create();
    if (dialog_) {
        dialog_->setName("dialog");
        dialog_->setVisible(false);
        addChild(dialog_, 20);
    }

    menu_ = AddMenu(this, kMenuZ);
    if (!menu_) return;
    menu_->setName("story_menu");
    continue_ = eng::MenuItem::create([this](eng::Ref* s) { PushNext(s); });
    if (continue_) {
        // The item covers the whole screen, so a tap anywhere on it moves the story on.
        continue_->setContentSize(eng::Size(w, h));
        continue_->setPosition(w / 2, h / 2);
        continue_->setName("continue");
        continue_->setVisible(false);
        menu_->addChild(continue_, 100);
    }
    yes_ = CreateTextMenuItem(menu_, state->GetResource("OK_BUTTON"), SystemText("YES"), 650, 130, 32,
                              eng::Color3B::BLACK, 10, -1);
    no_ = CreateTextMenuItem(menu_, state->GetResource("CANCEL_BUTTON"), SystemText("NO"), 950, 130, 32,
                             eng::Color3B::BLACK, 10, -1);
    for (auto [item, name, color] : {std::tuple{yes_, "yes", kYesColor}, std::tuple{no_, "no", kNoColor}}) {
        if (!item) continue;
        item->setName(name);
        item->setVisible(false);
        if (eng::Node* back = item->getChildByTag(SCALE9_BACK_TAG)) back->setColor(color);
    }
    if (yes_) yes_->setCallback([this](eng::Ref* s) { PushYes(s); });
    if (no_) no_->setCallback([this](eng::Ref* s) { PushNo(s); });
    for (int i = 0; i < 2; ++i) {
        // The last argument is the item's tag, 0 or 1, from which PushSelect tells the answers
        // apart. The second item sits 100 below the first.
        select_[i] = CreateScale9TextMenuItem(menu_, state->GetResource("BOX"), "", w / 2,
                                              h / 2 - 50 - 100 * static_cast<float>(i), 24,
                                              eng::Size(300, 80), eng::Color3B::BLACK, 10, i);
        if (!select_[i]) continue;
        select_[i]->setName("select" + std::to_string(i));
        select_[i]->setVisible(false);
        select_[i]->setCallback([this](eng::Ref* s) { PushSelect(s); });
    }

    // Without a panel battle_ stays null, and Battle then logs the line and lets the page go on.
    if (BattleHooks().create) {
        battle_ = BattleHooks().create([this](eng::Ref* m) { CloseBattle(m); });
        battleStart_ = BattleHooks().start;
    }
    if (battle_) {
        battle_->setName("battle");
        battle_->setPosition((w - 640) / 2, 0);
        battle_->setVisible(false);
        addChild(battle_, 100);
    }

    // Black with no opacity. FADE_OUT raises the opacity until the layer covers the page, and
    // FADE_IN takes it away again.
    fade_ = eng::LayerColor::create(eng::Color4B(0, 0, 0, 0), w, h);
    if (fade_) {
        fade_->setPosition(0, 0);
        fade_->setName("fade");
        addChild(fade_, 100);
    }

    info_ = CreateScale9Sprite(this, state->GetResource("BOX2"), 20, 20, 150, 120, 50, -1);
    if (info_) {
        info_->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
        info_->setPosition(20, 20);
        info_->setName("info");
        info_->setVisible(false);
        // Children of the info box are found again by tag in ShowInfo: 0 is the gold, 1 and 2 are
        // the number and bar for HP, 3 and 4 the same for SP. Change them in both places together.
        if (eng::Label* gold = CreateLabel(info_, "", 20, 95, 24, 20, 0))
            gold->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
        struct Gauge {
            const char* key;
            float y;
            int gaugeTag, labelTag;
        } gauges[] = {{"GAUGE_BAR_RED", 50, 2, 1}, {"GAUGE_BAR_BLUE", 20, 4, 3}};
        for (const Gauge& g : gauges) {
            GaugeBar* bar = GaugeBar::create(g.key, false);
            if (!bar) continue;
            bar->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
            bar->setPosition(20, g.y);
            info_->addChild(bar, 10, g.gaugeTag);
            if (eng::Label* number = eng::Label::createWithBMFont(kNumberFont, "")) {
                number->setPosition(bar->getPosition() + eng::Vec2(bar->getContentSize().width / 2,
                                                                   bar->getContentSize().height / 2));
                info_->addChild(number, 20, g.labelTag);
            }
        }
    }
    nameBox_ = CreateScale9Sprite(this, state->GetResource("BOX2"), 0, 50, 200, 80, 30, -1);
    if (nameBox_) {
        nameBox_->setName("name_box");
        nameBox_->setVisible(false);
        CreateLabel(nameBox_, "", 100, 40, 24, 20, 100);
    }

    skipMenu_ = AddMenu(this, kSkipMenuZ);
    if (skipMenu_) {
        skip_ = state->CreateCommandButton(skipMenu_, w - 80, h - 40, "SKIP", SystemText("SKIP"),
                                           eng::Size(120, 50));
        if (skip_) {
            skip_->setName("skip");
            skip_->setVisible(false);
            skip_->setCallback([this](eng::Ref* s) { PushSkip(s); });
        }
    }
    love_ = LoveLayer::create();
    if (love_) {
        love_->setPosition(w - 10, h - 40);
        love_->setVisible(false);
        love_->setName("love");
        addChild(love_, 60);
    }
    auto arrow = [&](const eng::Vec2& step, const char* name) {
        eng::Sprite* sprite = CreateSprite(this, state->GetResource("TUTORIAL_ARROW"), 0, 0, 200, -1);
        if (!sprite) return sprite;
        sprite->setName(name);
        sprite->setVisible(false);
        // The second move undoes the first, so the arrow swings around its place without drifting.
        // The action runs from the start, even while the arrow is hidden.
        sprite->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::MoveBy::create(0.4f, step),
                                  eng::MoveBy::create(0.4f, eng::Vec2(-step.x, -step.y)), nullptr)));
        return sprite;
    };
    arrow1_ = arrow(eng::Vec2(0, 20), "arrow1");
    arrow2_ = arrow(eng::Vec2(-20, 0), "arrow2");
}

// ---------------------------------------------------------------- jumps and the step loop

void StoryLayer::Goto(int page) {
    // A start from outside clears the portraits, while Jump, used by the page's own commands and
    // answers, leaves them standing.
    GotoCore(page, true);
}

// Loads a page and schedules its first line. A negative page loads nothing and keeps the present
// position, so Jump(-1) simply goes on with the line after the current one; a battle without a
// page for its outcome relies on this.
void StoryLayer::GotoCore(int page, bool hidePortraits) {
    if (page >= 0) {
        lines_ = GameState::getSystem() ? GameState::getSystem()->GetTalkList(page) : std::vector<TalkData>();
        if (lines_.empty()) eng::log("[StoryLayer::GotoCore] Story page %d has no lines", page);
        // One before the first line, because Next advances before it reads. An unknown page leaves
        // the list empty, and the next step then ends the story.
        line_ = -1;
        page_ = page;
        if (hidePortraits) {
            leftFace_->setVisible(false);
            rightFace_->setVisible(false);
        }
        for (eng::Node* node : {static_cast<eng::Node*>(nameBox_), static_cast<eng::Node*>(info_),
                                static_cast<eng::Node*>(picture_)})
            if (node) node->setVisible(false);
        HideDialog();
        // Skipping has to be offered anew by a SKIP_ON line on each page.
        skipOn_ = false;
        // Choices of the page left behind never carry into the new one.
        for (eng::MenuItem* item : {yes_, no_, select_[0], select_[1]})
            if (item) item->setVisible(false);
    }
    // Nothing can be tapped on until the jump has been taken.
    SetContinueVisible(false);
    NextCallback();
}

// Schedules a step as an action with no delay, replacing one still pending. The step thus starts
// from the action and not inside the caller, which lets a jump made within Next return from the
// loop before the new page begins.
void StoryLayer::NextCallback() {
    stopActionByTag(kNextTag);
    auto* call = eng::Sequence::create(eng::DelayTime::create(0.0f),
                                       eng::CallFunc::create([this] { Next(); }), nullptr);
    if (!call) return;
    call->setTag(kNextTag);
    runAction(call);
}

void StoryLayer::Next() {
    // A direct step replaces a step already scheduled.
    stopActionByTag(kNextTag);
    // The name box, the love display and its target last for one step, so each step clears them
    // before it runs its lines.
    if (nameBox_) nameBox_->setVisible(false);
    if (love_) love_->setVisible(false);
    loveTarget_ = nullptr;
    // Text still being written is completed, so its state cannot carry over into the new line.
    FinishWriting();

    // line_ still points at the line that waited, so the step begins by moving past it.
    ++line_;
    while (line_ >= 0 && line_ < static_cast<int>(lines_.size())) {
        // A copy, not a reference: a jump inside Execute replaces lines_ while this line is still
        // in use.
        const TalkData line = lines_[static_cast<size_t>(line_)];
        bool waiting = false;
        // Each line passes two stages. The first applies lasting changes, even while skipping; the
        // second does the showing and is left out while skipping.
        Flow flow = ExecuteAlways(line, waiting);
        if (flow == Flow::GO_ON && !waiting) {
            // Commands that need an answer or choose the way. Skipping ends at the first of them,
            // which then runs normally: a skip passes talk, faces and music but stops at a SELECT,
            // since nobody else can make that choice.
            static const char* const kStops[] = {"YES_NO",   "SELECT",     "BATTLE",      "HP_CHECK",
                                                 "SP_CHECK", "GOLD_CHECK", "ASSET_CHECK", "GOTO"};
            const bool stops = std::find_if(std::begin(kStops), std::end(kStops), [&](const char* c) {
                                   return line.command == c;
                               }) != std::end(kStops);
            if (skipping_ && stops) skipping_ = false;
            if (!skipping_) {
                // The continue item stays hidden while a yes/no question is open, so that a tap
                // cannot get around the answer. How the line turns out settles its visibility
                // again below.
                if (!yes_ || !yes_->isVisible()) SetContinueVisible(true);
                flow = Execute(line);
            }
        }
        if (flow == Flow::JUMP) {
            // Pages that jump to one another with nothing to wait for would go on for ever. The
            // count goes back to 0 at each wait, so a loop with a readable line in it is not
            // affected.
            if (++jumpsWithoutWait_ > kMaxJumpsWithoutWait) {
                eng::log(
                    "[StoryLayer::Next] Story page %d keeps jumping without a line to read; it ends here",
                    page_);
                // The jump just taken has already scheduled a step, which must not run once the
                // page has ended.
                stopActionByTag(kNextTag);
                EndPage();
            }
            return;
        }
        if (flow == Flow::WAIT_TAP) {
            jumpsWithoutWait_ = 0;
            // With a question open, talk can be read but a tap does not go on; the yes or no
            // button does.
            SetContinueVisible(!yes_ || !yes_->isVisible());
            return;
        }
        // Something other than a tap goes on from here: the end of an animation, the closing of a
        // box, a chosen answer or the result of a battle.
        if (flow == Flow::WAIT || waiting) {
            jumpsWithoutWait_ = 0;
            SetContinueVisible(false);
            return;
        }
        ++line_;
    }
    // A question asked on the last line still waits for its answer.
    if (yes_ && yes_->isVisible()) {
        SetContinueVisible(false);
        return;
    }
    EndPage();
}

// Clears the skip and jump state and then tells the owner.
void StoryLayer::EndPage() {
    skipping_ = false;
    jumpsWithoutWait_ = 0;
    SetContinueVisible(false);
    if (endCallback_) {
        // The callback may change the scene and with it drop this layer or its stored callback. A
        // copy and an extra reference keep both alive until the call returns.
        EndCallback callback = endCallback_;
        retain();
        callback();
        release();
    }
}

void StoryLayer::Jump(int page) {
    GotoCore(page, false);
}

// ASSET, HP, SP and GET_ITEM take effect whether or not the page is being skipped; they run here
// and only here, so that nothing is applied twice.
StoryLayer::Flow StoryLayer::ExecuteAlways(const TalkData& line, bool& waiting) {
    GameData* game = GameState::getGame();
    Character* hero = game ? game->GetMe() : nullptr;
    const std::string& c = line.command;
    if (c == "ASSET") {
        ChangeAsset(line.param);
    } else if (c == "HP") {
        if (hero) hero->AddHp(std::atoi(line.param.c_str()));
    } else if (c == "SP") {
        if (hero) hero->AddSp(std::atoi(line.param.c_str()));
    } else if (c == "GET_ITEM") {
        // The item is given in either case, but while skipping no box is shown, so there is
        // nothing to wait for.
        waiting = GiveItem(line.param, !skipping_);
    } else {
        return Flow::GO_ON;
    }
    // Already done: the table below must not see the line again.
    return waiting ? Flow::WAIT : Flow::GO_ON;
}

// Carries out one line and tells Next how to proceed: on to the next line, wait for a tap, wait
// for something else, or leave because of a jump. A command it does not know goes on without
// effect.
StoryLayer::Flow StoryLayer::Execute(const TalkData& line) {
    const std::string& c = line.command;
    const std::string& p = line.param;
    const float w = visibleSize_.width;
    // These were applied in ExecuteAlways, which also answers GO_ON for them, so they do arrive
    // here.
    if (c == "ASSET" || c == "HP" || c == "SP" || c == "GET_ITEM") return Flow::GO_ON;
    if (c == "LEFT_TALK" || c == "RIGHT_TALK") {
        const bool left = c == "LEFT_TALK";
        // The right side mirrors the left one: the balloon is flipped and its place is counted
        // from the right edge. With w = 1280 and an offset of 20 the left balloon is at x = 620
        // and the right one at 660. The offsets come from the portrait shown last.
        balloon_->setScaleX(left ? 1.0f : -1.0f);
        balloon_->setPosition(left ? offsetX_ + 600 : w - 600 - offsetX_, offsetY_ + 510);
        ShowDialog(line);
        return Flow::WAIT_TAP;
    }
    if (c == "YES_NO") {
        yesPage_ = noPage_ = -1;
        const auto parts = SplitString(p, ",");
        if (!parts.empty()) yesPage_ = std::atoi(parts[0].c_str());
        if (parts.size() > 1) noPage_ = std::atoi(parts[1].c_str());
        // "12,15" asks and leads to page 12 or 15. With "12" alone noPage_ stays -1, no question
        // is shown and a tap goes on as usual.
        const bool ask = yesPage_ >= 0 && noPage_ >= 0;
        yes_->setVisible(ask);
        no_->setVisible(ask);
        SetContinueVisible(!ask);
        // Goes on instead of waiting, so that a talk line after it can put the question itself
        // beside the buttons. If the page ends first, Next waits for the answer.
        return Flow::GO_ON;
    }
    if (c == "LEFT_FACE" || c == "RIGHT_FACE") {
        const FaceInfo* face = GameState::getSystem() ? GameState::getSystem()->GetFaceInfo(p) : nullptr;
        if (c == "LEFT_FACE")
            ShowFace(line, leftFace_, face ? face->left : 0.0f);
        else
            ShowFace(line, rightFace_, face ? w - face->right : w);
        return Flow::GO_ON;
    }
    if (c == "IMAGE") {
        // The old picture goes first, so an IMAGE line without a key just clears it.
        picture_->setVisible(false);
        const auto parts = SplitString(p, ",");
        if (parts.empty() || parts[0].empty()) return Flow::GO_ON;
        if (!SetSpritePicture(picture_, State()->GetResource(parts[0]))) {
            eng::log("[StoryLayer] IMAGE: no picture '%s' (page %d)", parts[0].c_str(), page_);
            return Flow::GO_ON;
        }
        picture_->setVisible(true);
        // The place changes only when both coordinates are given; otherwise the picture stays
        // where the last one was.
        if (parts.size() >= 3)
            picture_->setPosition(static_cast<float>(std::atoi(parts[1].c_str())),
                                  static_cast<float>(std::atoi(parts[2].c_str())));
        return Flow::GO_ON;
    }
    if (c == "BG") {
        SetBg(p);
        return Flow::GO_ON;
    }
    if (c == "FADE_IN" || c == "FADE_OUT") {
        // The action is the reverse of the command's name because it acts on the black cover:
        // fading the page in means fading the cover out. Either way takes one second.
        RunThenNext(fade_,
                    c == "FADE_IN" ? static_cast<eng::FiniteTimeAction*>(eng::FadeOut::create(1.0f))
                                   : eng::FadeIn::create(1.0f),
                    kFadeTag);
        return Flow::WAIT;
    }
    if (c == "THIEF") {
        const float width = rightFace_->getContentSize().width;
        // Runs the right portrait across the screen from one side to the other. It is anchored at
        // its right edge, so with a width of 300 and w = 1280 it starts at -300, outside on the
        // left, and ends at 1580, where its left edge has just reached 1280.
        rightFace_->setPosition(-width, 0);
        RunThenNext(rightFace_, eng::MoveTo::create(0.5f, eng::Vec2(w + width, 0)), kThiefTag);
        return Flow::WAIT;
    }
    if (c == "HIDE") {
        if (p == "TALK_BALLOON") HideDialog();
        if (p == "ARROW") {
            arrow1_->setVisible(false);
            arrow2_->setVisible(false);
        }
        return Flow::GO_ON;
    }
    if (c == "INTRODUCE") {
        HideDialog();
        const eng::Sprite* portrait = p == "RIGHT" ? rightFace_ : leftFace_;
        // The box is placed at the middle of the named portrait; any other parameter leaves it
        // where it was.
        if (p == "RIGHT" || p == "LEFT") nameBox_->setPositionX(portrait->getBoundingBox().getMidX());
        if (auto* label = nameBox_->getChildByTag<eng::Label*>(100)) {
            label->setString(line.text);
            FitLabel(label, 180);
        }
        nameBox_->setVisible(true);
        dialogText_.clear();
        return Flow::WAIT_TAP;
    }
    if (c == "SELECT") return Select(line);
    if (c == "BATTLE") return Battle(p);
    if (c == "HP_CHECK" || c == "SP_CHECK" || c == "GOLD_CHECK") {
        const auto parts = SplitString(p, ",");
        if (parts.size() < 3) return Flow::GO_ON;
        GameData* game = GameState::getGame();
        Character* hero = game ? game->GetMe() : nullptr;
        int value = 0;
        if (c == "GOLD_CHECK")
            value = game ? game->GetAsset("GOLD") : 0;
        else if (hero)
            value = c == "HP_CHECK" ? hero->GetHp() : hero->GetSp();
        // "50,12,15" leads to page 12 from a value of 50 upwards and to page 15 at 49 or less. A
        // missing hero or game counts as 0. With fewer than three parts the line is passed over.
        Jump(std::atoi(parts[value < std::atoi(parts[0].c_str()) ? 2 : 1].c_str()));
        return Flow::JUMP;
    }
    if (c == "ASSET_CHECK") {
        const auto parts = SplitString(p, ",");
        if (parts.size() < 4) return Flow::GO_ON;
        GameData* game = GameState::getGame();
        // Tests for equality: "KEY,3,12,15" leads to page 12 when the asset is exactly 3 and to
        // page 15 otherwise, also when there is no game.
        const bool equal = game && game->GetAsset(parts[0]) == std::atoi(parts[1].c_str());
        Jump(std::atoi(parts[equal ? 2 : 3].c_str()));
        return Flow::JUMP;
    }
    if (c == "SHOW_INFO") {
        ShowInfo();
        return Flow::GO_ON;
    }
    if (c == "SKIP_ON") {
        // Only notes that skipping is allowed. The button appears the next time SetContinueVisible
        // shows the continue item.
        skipOn_ = true;
        return Flow::GO_ON;
    }
    if (c == "GOTO") {
        Jump(std::atoi(p.c_str()));
        return Flow::JUMP;
    }
    if (c == "LOVE") return Love(p);
    if (c == "QUAKE") {
        Quake();
        return Flow::GO_ON;
    }
    if (c == "ARROW" || c == "ARROW_ROTATE") {
        Arrow(p, c == "ARROW_ROTATE");
        return Flow::GO_ON;
    }
    if (c == "BGM") {
        Music(p);
        return Flow::GO_ON;
    }
    if (c == "SOUND") {
        Sound(p);
        return Flow::GO_ON;
    }
    return Flow::GO_ON;
}

// ---------------------------------------------------------------- commands

void StoryLayer::ChangeAsset(const std::string& param) {
    GameData* game = GameState::getGame();
    if (!game) return;
    // '=' is looked for first, so "GOLD=-5" sets the value to -5 and is not read as a subtraction.
    // "GOLD-30" has no '=' or '+', so it splits at the minus and adds -30. A part missing on
    // either side changes nothing.
    for (const char sign : {'=', '+', '-'}) {
        const size_t at = param.find(sign);
        if (at == std::string::npos) continue;
        const std::string name = param.substr(0, at);
        const std::string number = param.substr(at + 1);
        if (name.empty() || number.empty()) return;
        const int value = std::atoi(number.c_str());
        if (sign == '=')
            game->SetAsset(name, value);
        else
            game->AddAsset(name, sign == '+' ? value : -value);
        return;
    }
}

// Gives one item of those named, picked by chance, and answers whether a box was opened that the
// page has to wait for.
bool StoryLayer::GiveItem(const std::string& param, bool showBox) {
    GameData* game = GameState::getGame();
    GameSystem* system = GameState::getSystem();
    State()->PlayEffect("GOOD");
    if (!game || !system) return false;
    std::vector<ItemData*> found;
    // Names without an item record are dropped before the draw. A name listed twice is entered
    // twice and is that much likelier to come up.
    for (const std::string& id : SplitString(param, " "))
        if (ItemData* item = system->FindItemData(id)) found.push_back(item);
    if (found.empty()) {
        eng::log("[StoryLayer] GET_ITEM: no item among '%s' (page %d)", param.c_str(), page_);
        return false;
    }
    ItemData* item = found[static_cast<size_t>(std::rand()) % found.size()];
    game->GetItem(item, 1, true);
    if (!showBox) return false;
    std::string text = State()->GetSystemString("GET_ITEM");
    ReplaceString(text, "{ITEM}", han_GetNameUr(item->GetName()));
    // Closing the box takes the step that the waiting line left open.
    ShowBox(text, [this] { Next(); });
    return true;
}

// Shows a message and runs onClose when it is closed. The callback holds a weak pointer to the
// layer's life flag, so a box that closes after the layer is gone does nothing.
void StoryLayer::ShowBox(const std::string& text, const std::function<void()>& onClose) {
    std::weak_ptr<bool> alive = alive_;
    // Only the closing step goes on: the box also says "POPUP" as it opens.
    auto* box = CustomMessageBox::create(CustomMessageBox::BOX_CLOSE, text, [alive, onClose](eng::Ref* m) {
        if (IsKey(m, "CLOSE") && !alive.expired() && *alive.lock()) onClose();
    });
    // The line that asked for the box is waiting, so without one the step is scheduled here and
    // the page does not stand still.
    if (!box) {
        NextCallback();
        return;
    }
    // PushKey looks for this name to leave the keys alone while the box is open.
    box->setName("story_box");
    box->setPosition(0, 0);
    addChild(box, kBoxZ);
}

// Shows up to two answers, with their captions split at '/', and waits for one to be pressed. An
// empty or missing page number leaves the field as it was.
StoryLayer::Flow StoryLayer::Select(const TalkData& line) {
    const auto pages = SplitString(line.param, ",");
    if (!pages.empty() && !pages[0].empty()) selectPage1_ = std::atoi(pages[0].c_str());
    if (pages.size() > 1 && !pages[1].empty()) selectPage2_ = std::atoi(pages[1].c_str());
    const auto captions = SplitString(line.text, "/");
    bool shown = false;
    for (size_t i = 0; i < 2 && i < captions.size(); ++i) {
        if (captions[i].empty() || !select_[i]) continue;
        if (auto* label = select_[i]->getChildByTag<eng::Label*>(TEXT_LABEL_TAG)) {
            label->setString(captions[i]);
            FitLabel(label, 280);
        }
        select_[i]->setVisible(true);
        shown = true;
    }
    // With no caption to show there would be nothing to press, so the page goes on instead of
    // waiting.
    return shown ? Flow::WAIT : Flow::GO_ON;
}

// The parameter is the kind of fight and the pages for winning, losing and running. "1,20,21" is
// fight 1 with page 20 for a win and 21 for a loss; the third page stays -1, so running away goes
// on with the next line.
StoryLayer::Flow StoryLayer::Battle(const std::string& param) {
    winPage_ = losePage_ = runPage_ = -1;
    const auto parts = SplitString(param, ",");
    const int kind = parts.empty() ? 0 : std::atoi(parts[0].c_str());
    if (parts.size() > 1) winPage_ = std::atoi(parts[1].c_str());
    if (parts.size() > 2) losePage_ = std::atoi(parts[2].c_str());
    if (parts.size() > 3) runPage_ = std::atoi(parts[3].c_str());
    GameData* game = GameState::getGame();
    struct Fight {
        const char* enemy;
        int level;
        const char* fighter;
    };
    static const Fight kFights[] = {{"BANDIT", 0, "HERO"},
                                    {"SOLDIER", 10, "DAUGHTER"},
                                    {"WIZARD", 20, "DAUGHTER"},
                                    {"GRANDMA", 30, "DAUGHTER"}};
    if (kind < 0 || kind > 3) return Flow::GO_ON;
    const Fight& fight = kFights[kind];
    // The first fight grows with the "TURN" asset: turn 37 gives 37 / 5 = 7, and turn 3 gives 0,
    // raised to 1. The other fights have fixed levels.
    const int level = kind == 0 ? std::max((game ? game->GetAsset("TURN") : 0) / 5, 1) : fight.level;
    CharacterData* record =
        GameState::getSystem() ? GameState::getSystem()->FindCharacterData(fight.enemy) : nullptr;
    if (!record) {
        eng::log("[StoryLayer] BATTLE: no enemy '%s' (page %d)", fight.enemy, page_);
        return Flow::GO_ON;
    }
    if (!battle_ || !battleStart_) {
        eng::log("[StoryLayer] BATTLE %d on page %d: no battle panel can be shown; the page goes on", kind,
                 page_);
        return Flow::GO_ON;
    }
    Character* fighter = game ? game->FindFamily(fight.fighter) : nullptr;
    if (!fighter) {
        // A fighter the family does not hold (a challenge run has one member): nobody can fight.
        eng::log("[StoryLayer] BATTLE %d on page %d: no %s in the family; the page goes on", kind, page_,
                 fight.fighter);
        return Flow::GO_ON;
    }
    auto enemy = std::make_unique<Character>(record, level);
    enemy->RandomLevelUp(level - 1);
    // enemies_ owns the enemy, while the panel is handed a bare pointer to it, so the enemy has to
    // stay alive for as long as the panel may use it. A later fight adds another one and leaves
    // this one in place.
    enemies_.push_back(std::move(enemy));
    battle_->setVisible(true);
    HideDialog();
    battleStart_(battle_, enemies_.back().get(), fighter);
    return Flow::WAIT;
}

// Only the first word of the result picks the page; anything after a space is ignored. The jump
// schedules its step, so the panel is already hidden when the new page begins.
void StoryLayer::CloseBattle(eng::Ref* message) {
    auto* text = dynamic_cast<eng::String*>(message);
    const auto words = SplitString(text ? text->getString() : std::string(), " ");
    const std::string word = words.empty() ? std::string() : words[0];
    if (word == msg::kWin)
        Jump(winPage_);
    else if (word == msg::kLose)
        Jump(losePage_);
    else if (word == msg::kRun)
        Jump(runPage_);
    if (battle_) battle_->setVisible(false);
}

StoryLayer::Flow StoryLayer::Love(const std::string& param) {
    GameData* game = GameState::getGame();
    Character* member = game ? game->FindFamily(param) : nullptr;
    // LoveEvent reads the member from here a second later. Next clears it, so the target does not
    // outlast this step.
    loveTarget_ = member;
    if (!member) {
        eng::log("[StoryLayer] LOVE: no family member '%s' (page %d)", param.c_str(), page_);
        return Flow::GO_ON;
    }
    member->IncreaseLove();
    love_->setVisible(true);
    love_->RefreshWithEffect(member->GetLove());
    State()->PlayEffect("GOOD");
    // A second later the bond event tells what changed and steps on.
    stopActionByTag(kLoveTag);
    auto* later = eng::Sequence::create(eng::DelayTime::create(1.0f),
                                        eng::CallFunc::create([this] { LoveEvent(); }), nullptr);
    if (later) {
        later->setTag(kLoveTag);
        runAction(later);
    }
    // Waits for LoveEvent, which opens a box or takes the step itself.
    return Flow::WAIT;
}

void StoryLayer::LoveEvent() {
    Character* member = loveTarget_;
    const CharacterData* data = member ? member->GetData() : nullptr;
    if (!data) {
        NextCallback();
        return;
    }
    const std::string name = data->GetName();
    const int level = member->GetLove();
    std::string text;
    // The text follows the level after the increase: up to 1 and 2 have their own texts, 3 and 4
    // share one, and from 5 on the character's final skill comes into play.
    if (level <= 2) {
        text = State()->GetSystemString(level <= 1 ? "RELATIONSHIP_LV1" : "RELATIONSHIP_LV2");
        ReplaceString(text, "{WHO}", han_GetNameWa(name));
        ReplaceString(text, "{WHO2}", han_GetNameUn(name));
    } else if (level < 5) {
        text = State()->GetSystemString("RELATIONSHIP_LV_UP");
        ReplaceString(text, "{WHO}", han_GetNameWa(name));
    } else {
        SkillData* skill =
            GameState::getSystem() ? GameState::getSystem()->FindSkillData(data->GetFinalSkill()) : nullptr;
        if (!skill) {
            Next();
            return;
        }
        if (member->HasSkill(skill->GetID())) {
            // Already of one heart (a challenger, or a second raise at the top): the soul skill is
            // not given twice.
            text = State()->GetSystemString("RELATIONSHIP_LV_UP");
            ReplaceString(text, "{WHO}", han_GetNameWa(name));
        } else {
            // The skill joins the member's list at level 1. The HasSkill check above is what keeps
            // a repeated visit at the top level from adding it again.
            member->GetSkillList().push_back(std::make_unique<Skill>(skill, 1));
            text = State()->GetSystemString("RELATIONSHIP_LV5");
            ReplaceString(text, "{WHO}", han_GetNameWa(name));
            ReplaceString(text, "{WHO2}", han_GetNameUn(name));
            ReplaceString(text, "{SKILL}", han_GetNameUr(skill->GetName()));
            State()->PlayMusic("BGM_VICTORY", false);
        }
    }
    ShowBox(text, [this] { Next(); });
}

// Shakes the whole layer for 0.2 seconds. The moves add up to zero (-10 + 20 - 20 + 10), so a full
// run ends where it began. The page does not wait for it.
void StoryLayer::Quake() {
    stopActionByTag(kQuakeTag);
    auto* shake = eng::Sequence::create(
        eng::MoveBy::create(0.05f, eng::Vec2(-10, 0)), eng::MoveBy::create(0.05f, eng::Vec2(20, 0)),
        eng::MoveBy::create(0.05f, eng::Vec2(-20, 0)), eng::MoveBy::create(0.05f, eng::Vec2(10, 0)), nullptr);
    if (shake) {
        shake->setTag(kQuakeTag);
        runAction(shake);
    }
    Sound("STONE");
}

// Points an arrow at a named button of the tutorial node and hides the other arrow, so that one at
// most is shown. Without a node or a button of that name the arrows stay as they are.
void StoryLayer::Arrow(const std::string& name, bool rotated) {
    eng::Node* target = tutorialNode_ ? tutorialNode_->getChildByName(name) : nullptr;
    if (!target) {
        eng::log("[StoryLayer] %s: no tutorial button '%s' (page %d)", rotated ? "ARROW_ROTATE" : "ARROW",
                 name.c_str(), page_);
        return;
    }
    // The button's position is in the tutorial node's space, so it is taken through world space
    // into this layer's own.
    const eng::Vec2 at = convertToNodeSpace(tutorialNode_->convertToWorldSpace(target->getPosition()));
    eng::Sprite* shown = rotated ? arrow2_ : arrow1_;
    eng::Sprite* hidden = rotated ? arrow1_ : arrow2_;
    if (!shown) return;
    shown->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    // The plain arrow stands 30 above the button, the turned one 30 to its left.
    shown->setPosition(at + (rotated ? eng::Vec2(-30, 0) : eng::Vec2(0, 30)));
    if (rotated) shown->setRotation(270.0f);
    shown->setVisible(true);
    if (hidden) hidden->setVisible(false);
}

void StoryLayer::Music(const std::string& key) {
    // An empty key or "0" asks for silence. An unknown key, checked below, lets the present music
    // play on.
    if (key.empty() || key == "0") {
        GameSound::getInstance()->StopMusic();
        return;
    }
    if (!GameSound::getInstance()->GetSoundTable().count(key)) {
        eng::log("[StoryLayer] BGM: no music '%s' (page %d)", key.c_str(), page_);
        return;
    }
    State()->PlayMusic(key, true);
}

void StoryLayer::Sound(const std::string& key) {
    if (!GameSound::getInstance()->GetSoundTable().count(key)) {
        eng::log("[StoryLayer] SOUND: no sound '%s' (page %d)", key.c_str(), page_);
        return;
    }
    State()->PlayEffect(key);
}

// Runs an action on the node and takes the next step when it ends. Callers answer WAIT straight
// after, so the failure paths schedule a step too, or the page would stay waiting.
void StoryLayer::RunThenNext(eng::Node* node, eng::FiniteTimeAction* action, int tag) {
    if (!node || !action) {
        NextCallback();
        return;
    }
    // Stopping the earlier action also drops its closing call, which would otherwise step the page
    // a second time.
    node->stopActionByTag(tag);
    auto* sequence = eng::Sequence::create(action, eng::CallFunc::create([this] { Next(); }), nullptr);
    if (!sequence) {
        NextCallback();
        return;
    }
    sequence->setTag(tag);
    node->runAction(sequence);
}

// The new node is retained before the old one is released, so that passing the node already held
// does not destroy it in between. Null just lets go of the old one.
void StoryLayer::SetTutorialNode(eng::Node* node) {
    if (node) node->retain();
    if (tutorialNode_) tutorialNode_->release();
    tutorialNode_ = node;
}

// ---------------------------------------------------------------- pictures and dialog

void StoryLayer::ShowFace(const TalkData& line, eng::Sprite* portrait, float x) {
    if (!portrait) return;
    if (!SetSpritePicture(portrait, State()->GetResource(line.param))) {
        eng::log("[StoryLayer] %s: no portrait '%s' (page %d)", line.command.c_str(), line.param.c_str(),
                 page_);
        portrait->setVisible(false);
        return;
    }
    portrait->setPosition(x, 0);
    portrait->setVisible(true);
    const FaceInfo* face = GameState::getSystem() ? GameState::getSystem()->GetFaceInfo(line.param) : nullptr;
    // Kept for the talk lines that follow, which place the balloon by it. Both sides share the two
    // offsets, so the portrait shown last decides, and one without a face record sets them back to
    // 0.
    offsetX_ = face ? face->x : 0.0f;
    offsetY_ = face ? face->y : 0.0f;
}

// Shows the picture for the key centred on the screen, or hides the background when there is none.
// An empty key does so without a log line, since it is an ordinary way to clear the background.
void StoryLayer::SetBg(const std::string& key) {
    if (!background_) return;
    if (SetSpritePicture(background_, State()->GetResource(key))) {
        background_->setPosition(visibleSize_.width / 2, visibleSize_.height / 2);
        background_->setVisible(true);
        return;
    }
    if (!key.empty()) eng::log("[StoryLayer] BG: no picture '%s' (page %d)", key.c_str(), page_);
    background_->setVisible(false);
}

// Fills the box with the values of this moment. It does not follow later changes; another
// SHOW_INFO line is needed for that.
void StoryLayer::ShowInfo() {
    GameData* game = GameState::getGame();
    Character* hero = game ? game->GetMe() : nullptr;
    if (!hero || !info_) return;
    if (auto* gold = info_->getChildByTag<eng::Label*>(0)) {
        gold->setString(std::to_string(game->GetAsset("GOLD")) + "G");
        FitLabel(gold, 120);
    }
    if (auto* bar = info_->getChildByTag<GaugeBar*>(2)) bar->SetPercent(hero->GetHpPercent());
    if (auto* hp = info_->getChildByTag<eng::Label*>(1)) hp->setString(std::to_string(hero->GetHp()));
    if (auto* bar = info_->getChildByTag<GaugeBar*>(4)) bar->SetPercent(hero->GetSpPercent());
    if (auto* sp = info_->getChildByTag<eng::Label*>(3)) sp->setString(std::to_string(hero->GetSp()));
    info_->setVisible(true);
}

void StoryLayer::ShowDialog(const TalkData& line) {
    dialogText_ = line.text;
    // The parameter names a text asset that takes the place of {N}. Empty or "0" means the line
    // has none and stays as written.
    if (!line.param.empty() && line.param != "0") {
        GameData* game = GameState::getGame();
        ReplaceString(dialogText_, "{N}", game ? game->GetTextAsset(line.param) : std::string());
    }
    balloon_->setVisible(true);
    dialog_->setVisible(true);
    // The layout centres the text on the balloon's present box, so the balloon must be in its
    // place before ShowDialog is called, as Execute does.
    LayOutDialog(dialogText_, balloon_);
}

// The text is laid out whole first, so that it stays put while it is being written: each coloured
// piece is a label anchored at its top left, rows are left-aligned, and the block is shrunk to the
// balloon when it would run outside it.
void StoryLayer::LayOutDialog(const std::string& text, eng::Sprite* balloon) {
    dialog_->removeAllChildren();
    // The runs point at the labels just removed, so they have to be cleared along with them before
    // anything writes text again.
    runs_.clear();
    written_ = writingTotal_ = 0;
    writingClock_ = 0.0f;
    dialog_->setScale(1.0f);

    const float rowHeight = 30.0f;
    float x = 0.0f, y = 0.0f, widest = 0.0f;
    for (const Piece& piece : CutIntoPieces(text)) {
        if (!piece.text.empty()) {
            if (eng::Label* label = CreateLabel(dialog_, piece.text, 0, 0, 24, piece.color, 0, -1)) {
                label->setScale(1.0f);
                label->setAnchorPoint(eng::Vec2::ANCHOR_TOP_LEFT);
                label->setPosition(x, y);
                // The next piece starts where this label ends, so a change of colour does not
                // break the row.
                x += label->getContentSize().width;
                widest = std::max(widest, x);
                const int n = CountCodePoints(piece.text);
                runs_.push_back({label, piece.text, n});
                writingTotal_ += n;
            }
        }
        // The piece ends its row.
        if (piece.newLine) {
            x = 0.0f;
            y -= rowHeight;
        }
    }
    // y has gone down by 30 for each finished row: after three rows it is -60, and adding the last
    // row gives 90.
    const float height = -y + rowHeight;
    const eng::Size room(balloon->getContentSize().width - 40, balloon->getContentSize().height - 60);
    float scale = 1.0f;
    // The tighter direction wins. A text 500 wide in a room of 400 asks for 0.8, and one 120 high
    // in a room of 90 asks for 0.75, so the block is scaled by 0.75. A text that fits is not
    // enlarged.
    if (widest > room.width) scale = room.width / widest;
    if (height > room.height) scale = std::min(scale, room.height / height);
    dialog_->setScale(scale);
    const eng::Rect box = balloon->getBoundingBox();
    // Labels hang down and to the right from the holder's origin, so the origin is the block's top
    // left corner: half the scaled width left of the middle and half the height above it, with 16
    // added upwards.
    dialog_->setPosition(box.getMidX() - widest * scale / 2, box.getMidY() + 16 + height * scale / 2);
    // Nothing is written yet, so this hides the finished labels until update lets them appear.
    ShowWritten();
}

// Spreads the written characters over the pieces in order. With pieces of 4 and 6 characters and
// written_ at 5, the first is shown whole, 1 is left over, and the second shows its first
// character.
void StoryLayer::ShowWritten() {
    int left = written_;
    for (Run& run : runs_) {
        const int shown = std::clamp(left, 0, run.codePoints);
        run.label->setString(shown == run.codePoints ? run.text : Prefix(run.text, shown));
        run.label->setVisible(shown > 0);
        left -= shown;
    }
}

void StoryLayer::FinishWriting() {
    if (written_ >= writingTotal_) return;
    written_ = writingTotal_;
    ShowWritten();
}

// Writes the dialog out over time. The number due is worked out from the whole time passed and not
// added up per frame, so rounding does not build up: at a speed of 30, half a second gives 15
// characters whatever the frame rate.
void StoryLayer::update(float dt) {
    if (written_ >= writingTotal_) return;
    writingClock_ += dt;
    const int due = std::min(writingTotal_, static_cast<int>(writingClock_ * kWritingSpeed));
    // Labels are set anew only when another character has come due.
    if (due == written_) return;
    written_ = due;
    ShowWritten();
}

void StoryLayer::HideDialog() {
    if (balloon_) balloon_->setVisible(false);
    if (dialog_) dialog_->setVisible(false);
    // Also ends the writing, or the next tap would be spent on completing text that nobody can
    // see.
    FinishWriting();
}

// ---------------------------------------------------------------- answers

void StoryLayer::SetContinueVisible(bool visible) {
    // Shows or hides the tap area and the skip button together, which is why IsWaitingForTap and
    // IsSkipable can read the state from the two items.
    if (continue_) continue_->setVisible(visible);
    // Skipping is offered only while the player is reading: never over a box, a choice or a fight.
    if (skip_) skip_->setVisible(visible && skipOn_);
}

bool StoryLayer::IsSkipable() const {
    return skip_ && skip_->isVisible();
}

bool StoryLayer::IsWaitingForTap() const {
    return continue_ && continue_->isVisible();
}

// The first tap during writing completes the text, and the next one goes on. A call that comes
// while the page waits for something else is ignored.
void StoryLayer::PushNext(eng::Ref*) {
    if (!IsWaitingForTap()) return;
    if (IsWriting()) {
        FinishWriting();
        return;
    }
    Next();
}

// A node can be visible itself under a hidden parent, so the whole chain upwards is checked. This
// keeps keys from moving a story that its owner has hidden.
bool StoryLayer::IsShownInTree() const {
    if (!isRunning()) return false;
    for (const eng::Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// Lets space and enter stand in for a tap, under the same conditions as a tap and only while the
// layer is really on show.
void StoryLayer::PushKey(int keyCode) {
    const auto code = static_cast<eng::EventKeyboard::KeyCode>(keyCode);
    if (code != eng::EventKeyboard::KeyCode::KEY_SPACE && code != eng::EventKeyboard::KeyCode::KEY_ENTER)
        return;
    if (!IsShownInTree() || !IsWaitingForTap()) return;
    // A question or a box over the page takes the keys' place.
    if (getParent() && getParent()->getChildByTag(kSkipQuestionTag)) return;
    if (getChildByName("story_box")) return;
    PushNext(continue_);
}

void StoryLayer::PushYes(eng::Ref*) {
    yes_->setVisible(false);
    no_->setVisible(false);
    // The buttons are shown only when both pages are 0 or more, so this loads a page and does not
    // fall back to the next line.
    Jump(yesPage_);
}

void StoryLayer::PushNo(eng::Ref*) {
    yes_->setVisible(false);
    no_->setVisible(false);
    Jump(noPage_);
}

// Hides both answers and jumps by the tag given to the item when it was built. Anything without
// tag 0 or 1 goes on with the next line.
void StoryLayer::PushSelect(eng::Ref* item) {
    for (eng::MenuItem* select : select_)
        if (select) select->setVisible(false);
    auto* node = dynamic_cast<eng::Node*>(item);
    const int tag = node ? node->getTag() : -1;
    if (tag == 0)
        Jump(selectPage1_);
    else if (tag == 1)
        Jump(selectPage2_);
    else
        NextCallback();
}

void StoryLayer::PushSkip(eng::Ref*) {
    if (!IsSkipable()) return;
    // The question goes on the parent, beside the layer, and falls back to the layer itself when
    // there is none. The tag keeps a second question from opening over the first.
    eng::Node* parent = getParent() ? getParent() : this;
    if (parent->getChildByTag(kSkipQuestionTag)) return;
    std::weak_ptr<bool> alive = alive_;
    auto* box =
        CustomMessageBox::create(CustomMessageBox::BOX_OK_CANCEL, State()->GetSystemString("SKIP_QUESTION"),
                                 [this, alive](eng::Ref* m) {
                                     // The question may still be open when the layer is destroyed,
                                     // so the flag is checked before the layer is used.
                                     if (!alive.expired() && *alive.lock()) doNotification(m);
                                 });
    if (!box) return;
    box->setName("skip_question");
    box->setPosition(0, 0);
    parent->addChild(box, kSkipQuestionZ, kSkipQuestionTag);
}

// Answers the skip question. Anything but OK leaves the story as it was.
void StoryLayer::doNotification(eng::Ref* message) {
    if (!IsKey(message, "OK")) return;
    // The page may have moved on under the question (a timed step): skip only from a line.
    if (!IsWaitingForTap()) return;
    // From here Next passes over lines without showing them, until a command that needs an answer
    // or the end of the page.
    skipping_ = true;
    if (skip_) skip_->setVisible(false);
    if (fade_) {
        // The FADE_IN that would uncover the page may be among the skipped lines, so the cover is
        // cleared here; otherwise a choice reached by skipping could lie under black.
        fade_->stopAllActions();
        fade_->setOpacity(0);
    }
    Next();
}
