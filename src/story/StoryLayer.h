#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog/Handle.h"
#include "catalog/TalkData.h"
#include "ui/TouchBlockLayer.h"

class Character;
namespace eng {
class FiniteTimeAction;
}
class LoveLayer;
namespace eng {
class Label;
class LayerColor;
class Menu;
class MenuItem;
class Node;
class Ref;
class Scale9Sprite;
class Sprite;
}  // namespace eng

// Plays the pages of data/story.json: dialog with portraits and balloons, choices, checks on hit
// points, gold and assets, asset changes, items, bond events and battles. The owner sets the end
// callback, jumps the layer to a page and shows it; the callback runs when the page runs out (the
// owner hides the layer there).
class StoryLayer : public TouchBlockLayer {
public:
    using EndCallback = std::function<void()>;

    // The battle panel a BATTLE line fights on: `create` makes the hidden panel (it reports "win",
    // "lose" or "run" through `close`), `start` shows a fight of the enemy against the fighter on
    // it. By default the tower's battle panel (StoryBattlePanel.h); empty hooks, or a panel that
    // cannot be made, let a BATTLE line go on with one log line.
    struct BattlePanelHooks {
        std::function<eng::Node*(const std::function<void(eng::Ref*)>& close)> create;
        std::function<void(eng::Node* panel, Character* enemy, Character* fighter)> start;
    };
    static void SetBattlePanelHooks(const BattlePanelHooks& hooks);

    // Tags and z orders the owners and tests rely on.
    static constexpr int kSkipQuestionTag = 5;
    static constexpr int kMenuZ = 100;
    static constexpr int kSkipMenuZ = 101;
    // Code points written per second while a line appears.
    static constexpr float kWritingSpeed = 45.0f;
    // Jumps in a row without anything to read before a page counts as looping.
    static constexpr int kMaxJumpsWithoutWait = 64;

    static StoryLayer* create();
    ~StoryLayer() override;

    void Goto(int page);
    // A negative page goes on after the current line.
    void GotoCore(int page, bool hidePortraits);
    void SetEndCallback(const EndCallback& callback) { endCallback_ = callback; }
    void SetTutorialNode(eng::Node* node);
    // The SKIP button is up (a page said SKIP_ON and the player is reading a line).
    bool IsSkipable() const;

    void Next();
    void NextCallback();

    void PushNext(eng::Ref* sender);
    void PushYes(eng::Ref* sender);
    void PushNo(eng::Ref* sender);
    void PushSelect(eng::Ref* item);
    void PushSkip(eng::Ref* sender);
    void CloseBattle(eng::Ref* message);
    void doNotification(eng::Ref* message);

    void ShowDialog(const TalkData& line);
    void ShowFace(const TalkData& line, eng::Sprite* portrait, float x);
    void SetBg(const std::string& key);
    void ShowInfo();
    void LoveEvent();

    // State, for the owners and the tests.
    int GetPage() const { return page_; }
    int GetLineIndex() const { return line_; }
    bool IsSkipping() const { return skipping_; }
    // The line is still being written.
    bool IsWriting() const { return written_ < writingTotal_; }
    const std::string& GetDialogText() const { return dialogText_; }
    bool IsWaitingForTap() const;
    eng::Sprite* GetLeftPortrait() const { return leftFace_; }
    eng::Sprite* GetRightPortrait() const { return rightFace_; }
    eng::Sprite* GetBalloon() const { return balloon_; }
    eng::Node* GetDialogNode() const { return dialog_; }
    eng::Sprite* GetPicture() const { return picture_; }
    eng::Sprite* GetBackground() const { return background_; }
    eng::MenuItem* GetContinueItem() const { return continue_; }
    eng::MenuItem* GetYesButton() const { return yes_; }
    eng::MenuItem* GetNoButton() const { return no_; }
    eng::MenuItem* GetSelectItem(int i) const { return i == 0 || i == 1 ? select_[i] : nullptr; }
    eng::MenuItem* GetSkipButton() const { return skip_; }
    eng::LayerColor* GetFadeLayer() const { return fade_; }
    eng::Scale9Sprite* GetInfoBox() const { return info_; }
    eng::Scale9Sprite* GetNameBox() const { return nameBox_; }
    LoveLayer* GetLovePanel() const { return love_; }
    eng::Sprite* GetArrow(int i) const { return i == 0 ? arrow1_ : i == 1 ? arrow2_ : nullptr; }
    eng::Node* GetBattlePanel() const { return battle_; }
    int GetWinPage() const { return winPage_; }
    int GetLosePage() const { return losePage_; }
    int GetRunPage() const { return runPage_; }

    const char* getDescription() const override { return "StoryLayer"; }

protected:
    bool init() override;
    void update(float dt) override;

private:
    enum class Flow { GO_ON, WAIT_TAP, WAIT, JUMP };

    void BuildWidgets();
    Flow Execute(const TalkData& line);
    Flow ExecuteAlways(const TalkData& line, bool& waiting);
    void ChangeAsset(const std::string& param);
    bool GiveItem(const std::string& param, bool showBox);
    Flow Check(const std::vector<std::string>& parts, bool below);
    Flow AssetCheck(const std::vector<std::string>& parts);
    Flow Select(const TalkData& line);
    Flow Battle(const std::string& param);
    Flow Love(const std::string& param);
    void Quake();
    void Arrow(const std::string& name, bool rotated);
    void Music(const std::string& key);
    void Sound(const std::string& key);
    void RunThenNext(eng::Node* node, eng::FiniteTimeAction* action, int tag);
    void Jump(int page);
    void EndPage();

    void SetContinueVisible(bool visible);
    void HideDialog();
    void LayOutDialog(const std::string& text, eng::Sprite* balloon);
    void ShowWritten();
    void FinishWriting();
    void PushKey(int keyCode);
    bool IsShownInTree() const;
    void ShowBox(const std::string& text, const std::function<void()>& onClose);

    int page_ = -1;
    int line_ = -1;
    std::vector<TalkData> lines_;
    EndCallback endCallback_;
    bool skipping_ = false;
    bool skipOn_ = false;
    Handle<Character> loveTarget_;
    float offsetX_ = 0.0f, offsetY_ = 0.0f;
    int yesPage_ = 0, noPage_ = 0, selectPage1_ = 0, selectPage2_ = 0;
    int winPage_ = 0, losePage_ = 0, runPage_ = 0;
    std::vector<std::unique_ptr<Character>> enemies_;
    eng::Node* tutorialNode_ = nullptr;  // retained while set
    std::string dialogText_;
    int jumpsWithoutWait_ = 0;
    // Told to the callbacks of boxes that may outlive the layer.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // The line being written: its labels with their whole texts, and how far it is written.
    struct Run {
        eng::Label* label = nullptr;
        std::string text;
        int codePoints = 0;
    };
    std::vector<Run> runs_;
    int writingTotal_ = 0;
    int written_ = 0;
    float writingClock_ = 0.0f;

    eng::Sprite* leftFace_ = nullptr;
    eng::Sprite* rightFace_ = nullptr;
    eng::Sprite* balloon_ = nullptr;
    eng::Node* dialog_ = nullptr;
    eng::Sprite* picture_ = nullptr;
    eng::Sprite* background_ = nullptr;
    eng::Menu* menu_ = nullptr;
    eng::MenuItem* continue_ = nullptr;
    eng::MenuItem* yes_ = nullptr;
    eng::MenuItem* no_ = nullptr;
    eng::MenuItem* select_[2] = {nullptr, nullptr};
    eng::Node* battle_ = nullptr;
    // The start hook the panel was made with.
    std::function<void(eng::Node*, Character*, Character*)> battleStart_;
    eng::LayerColor* fade_ = nullptr;
    eng::Scale9Sprite* info_ = nullptr;
    eng::Scale9Sprite* nameBox_ = nullptr;
    eng::Menu* skipMenu_ = nullptr;
    eng::MenuItem* skip_ = nullptr;
    LoveLayer* love_ = nullptr;
    eng::Sprite* arrow1_ = nullptr;
    eng::Sprite* arrow2_ = nullptr;
};
