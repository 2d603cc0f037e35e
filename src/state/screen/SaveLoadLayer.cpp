/*
 * Lists six save slots as boxes and runs one action, picked by the mode, on the slot that is
 * pressed. A rebuild reads each slot's file state into hasSave_ and readable_, and a later press
 * branches on those two arrays. File calls take no slot number: they go by the current save slot
 * in the game state, which the rebuild moves, so a press and the delayed steps select the slot
 * again before they act. Import and export go out to the host, whose answers come back through
 * static handlers that look up the screen in g_current.
 */
#include "state/screen/SaveLoadLayer.h"

#include <algorithm>
#include <ctime>

#include "catalog/CatalogKey.h"
#include "catalog/CharacterData.h"
#include "catalog/GameSystem.h"
#include "catalog/SceneId.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/String.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "frame/core/ZOrder.h"
#include "frame/text/StringUtil.h"
#include "state/GameData.h"
#include "state/GameDataBase.h"
#include "state/SlotSummary.h"
#include "system/service/HostBridge.h"
#include "ui/CustomMessageBox.h"
#include "ui/MessageBoxBase.h"
#include "ui/Messages.h"
#include "ui/WidgetBuilder.h"

namespace {
// The screen that host answers go to. ListenToHost sets it and the destructor of that same screen
// clears it; it owns nothing.
SaveLoadLayer* g_current = nullptr;

GameState* State() {
    return GameState::getInstance();
}
std::string Text(const char* key) {
    return SystemText(key);
}

// The delete screen deletes story slots: its title is the system menu's "SLOT_DELETE" caption, so
// that it never reads like the challenge save's deletion ("SAVE_FILE_DELETE").
const char* const kTitles[] = {TextKey("SAVE"), TextKey("LOAD"), TextKey("SLOT_DELETE"),
                               TextKey("EXPORT_SAVE"), TextKey("IMPORT_SAVE")};
// An opacity out of 255, so about half.
constexpr uint8_t kDimmed = 128;

// The full path of the current save slot's file. Select the slot with SetSaveSlot before calling
// it, since the slot is not passed here.
std::string SlotPath() {
    return eng::FileUtils::getInstance()->getWritablePath() + State()->GetSaveFilename();
}

}  // namespace

SaveLoadLayer* SaveLoadLayer::create(int mode) {
    return eng::CreateAutoreleased<SaveLoadLayer>(mode);
}

SaveLoadLayer* SaveLoadLayer::GetCurrent() {
    return g_current;
}

// The handlers are removed only while this screen is still the one listening. If a newer screen
// has called ListenToHost since, the handlers serve that one and have to survive this destructor.
SaveLoadLayer::~SaveLoadLayer() {
    if (g_current == this) {
        g_current = nullptr;
        HostNotifications::SetImportEndHandler({});
        HostNotifications::SetMessageHandler({});
        HostNotifications::SetFailureHandler({});
    }
}

namespace {
// A long line that holds a path (where an export went) is broken after its separators, so that
// the message box need not shrink the whole text to fit it.
std::string WrapPaths(const std::string& text) {
    // Counted in bytes, not in characters.
    constexpr size_t kLine = 40;
    std::string out;
    for (const std::string& line : SplitString(text, "\n")) {
        if (!out.empty()) out += "\n";
        if (line.size() <= kLine || line.find('/') == std::string::npos) {
            out += line;
            continue;
        }
        size_t width = 0;
        // The walk goes byte by byte, yet a break is placed only behind a '/', a one-byte
        // character, so a multi-byte UTF-8 character is not cut in two.
        for (size_t i = 0; i < line.size(); ++i) {
            out += line[i];
            ++width;
            if (line[i] != '/' || i + 1 == line.size()) continue;
            const size_t next = std::min(line.find('/', i + 1), line.size());
            // Breaks when at least half a line is filled and the next path part would pass the
            // limit. With 25 bytes on the row and the next '/' 20 bytes further, 25 + 20 = 45 > 40
            // starts a new row; with 10 bytes on the row it goes on however long the next part is,
            // because 10 < 20.
            if (width >= kLine / 2 && width + (next - i) > kLine) {
                out += "\n";
                width = 0;
            }
        }
    }
    return out;
}
}  // namespace

void SaveLoadLayer::Tell(const std::string& text) {
    State()->Warning(this, WrapPaths(text).c_str());
}

// Points the host's three handlers at this screen, taking them over from any earlier one. The
// handlers capture nothing and look at g_current when they run, so an answer that arrives after
// the screen is gone finds null and is dropped.
void SaveLoadLayer::ListenToHost() {
    g_current = this;
    HostNotifications::SetImportEndHandler([] {
        if (g_current) g_current->ImportEnd();
    });
    HostNotifications::SetMessageHandler([](const std::string& text) {
        if (g_current) g_current->Tell(text);
    });
    // This one receives a system text key, while the message handler above receives text that is
    // ready to show.
    HostNotifications::SetFailureHandler([](const std::string& key) {
        if (g_current) g_current->Tell(Text(key.c_str()));
    });
}

bool SaveLoadLayer::init(int mode) {
    if (!initWithBlockColor(eng::Color4B(0, 0, 0, 255))) return false;
    mode_ = mode;
    const float w = visibleSize_.width, h = visibleSize_.height;
    // Everything that Refresh rebuilds hangs under this node, so clearing it leaves the title and
    // the cancel button alone. It must exist before the first Refresh, which uses it unchecked.
    slotNode_ = eng::Node::create();
    if (!slotNode_) return false;
    slotNode_->setPosition(eng::Vec2(0.0f, 0.0f));
    slotNode_->setName("slots");
    addChild(slotNode_);

    eng::Menu* menu = AddMenu(this, 10);
    if (!menu) return false;
    if (eng::MenuItem* cancel = State()->CreateCommandButton(menu, w / 2, 80, "COMMAND_CANCEL",
                                                             Text("CANCEL"), eng::Size(170, 80))) {
        cancel->setName("cancel");
        // back_ is read at the moment of the press, so the owner may set the callback after init.
        cancel->setCallback([this](eng::Ref* sender) {
            if (back_) back_(sender);
        });
    }
    title_ = CreateLabel(this, "", w / 2, h - 40, 32, eng::Color3B::WHITE, 20, -1);
    if (title_) title_->setName("title");

    ListenToHost();
    Refresh();
    return true;
}

bool SaveLoadLayer::Back() {
    // While the run is being written nothing closes.
    if (getChildByTag(kWaitTag)) return true;
    // Children are sorted into drawing order first, so that the backward walk meets the topmost
    // box first.
    sortAllChildren();
    const auto& children = getChildren().data();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->isVisible() && dynamic_cast<MessageBoxBase*>(*it)) {
            (*it)->removeFromParent();
            // Stops at once: the removal changed the list being walked, and one key press closes
            // one box.
            return true;
        }
    }
    return false;
}

void SaveLoadLayer::Refresh(int mode) {
    mode_ = mode;
    Refresh();
}

void SaveLoadLayer::ImportEnd() {
    Refresh();
    Tell(Text("IMPORT_END"));
}

// Puts the nation and day on the first row, then the date and the time on rows of their own. With
// nation 2 and day 15 the first row is the text of "NATION2_NAME", a space, and "INFO_DAY" with
// {N} replaced by 15. Slot 0 gets the autosave caption in front.
std::string SaveLoadLayer::SlotText(int slot, const Json::Value& info) {
    const SlotSummary summary = SlotSummary::Read(info);
    std::string text;
    if (summary.nation >= 0) {
        text = Text(("NATION" + Number2String(summary.nation) + "_NAME").c_str());
        // The day is left out for the nation numbered kMaxNation and for a day below 1.
        if (summary.nation != SlotSummary::kMaxNation && summary.day >= 1) {
            std::string day = Text("INFO_DAY");
            ReplaceString(day, "{N}", summary.day);
            text += " " + day;
        }
    }
    // An empty part adds no row, so a missing date does not leave a blank line above the time.
    for (const std::string* part : {&summary.date, &summary.time}) {
        if (part->empty()) continue;
        if (!text.empty()) text += "\n";
        text += *part;
    }
    if (slot == 0) text = Text("AUTO_SAVE") + " " + text;
    return text;
}

std::string SaveLoadLayer::ExportName(const std::string& slotFile, const std::tm& local) {
    std::string stem = slotFile;
    // The ending is cut so that the stamp goes before it and ".sav" is not doubled. A name of four
    // characters or fewer is kept whole, so the stem cannot become empty here.
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".sav") == 0) stem.resize(stem.size() - 4);
    char stamp[32];
    // The pattern gives 15 characters for a four-digit year, well within the 32 bytes with the
    // closing zero.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stem + "_" + stamp + ".sav";
}

void SaveLoadLayer::Refresh() {
    if (title_) {
        // mode_ comes from outside as a plain int and indexes kTitles here. A value outside the
        // five modes shows the save title, while AddSlot's default case leaves its slots
        // unpressable.
        const int index = mode_ >= MODE_SAVE && mode_ <= MODE_IMPORT ? mode_ : MODE_SAVE;
        title_->setString(Text(kTitles[index]));
    }
    slotNode_->removeAllChildren();
    eng::Menu* menu = AddMenu(slotNode_, 10);
    if (!menu) return;
    menu->setName("menu");
    for (int s = 0; s < kSlotCount; ++s) AddSlot(menu, s);
}

// Looks at slot s on disk, then draws its box and lays an invisible menu item of the same size
// over it.
void SaveLoadLayer::AddSlot(eng::Node* menuNode, int s) {
    auto* menu = static_cast<eng::Menu*>(menuNode);
    const float w = visibleSize_.width, h = visibleSize_.height;
    // IsLoadAble and LoadInfo work on the current save slot, so it has to be switched before they
    // are called.
    State()->SetSaveSlot(s);
    Json::Value info;
    hasSave_[s] = GameDataBase::IsLoadAble();
    // The information is read only when a file is there, so a readable slot is also one that has a
    // save. A slot with a save but no readable information is shown as broken.
    readable_[s] = hasSave_[s] && GameDataBase::LoadInfo(info);

    // The autosave slot cannot be saved to or deleted by hand. The return comes after both flags
    // are stored, so HasSave(0) still answers correctly in these modes.
    const bool hidden = s == 0 && (mode_ == MODE_SAVE || mode_ == MODE_DELETE);
    if (hidden) return;

    std::string text;
    if (!hasSave_[s])
        text = (s == 0 ? Text("AUTO_SAVE") + " " : std::string()) + Text("EMPTY");
    else if (!readable_[s])
        text = (s == 0 ? Text("AUTO_SAVE") + " " : std::string()) + Text("SAVE_FILE_BROKEN");
    else
        text = SlotText(s, info);

    const float boxW = w / 2 - 5, boxH = 115;
    const float x = (s % 2) ? w / 2 : 0.0f;
    // Two columns, filled row by row, with the integer division giving the row. Slot 3 has s % 2 =
    // 1 and s / 2 = 1, so it sits at x = w / 2 and y = h - 340. Rows are 120 apart and boxes 115
    // high, which leaves a gap of 5.
    const float y = h - 220 - 120 * (s / 2);
    eng::Scale9Sprite* box =
        CreateScale9Sprite(slotNode_, State()->GetResource("BOX"), x, y, boxW, boxH, 0, -1);
    if (box) {
        box->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
        box->setPosition(eng::Vec2(x, y));
        box->setName("slot" + Number2String(s));
        if (eng::Label* label = CreateLabel(box, text, 20, boxH - 10, 24, eng::Color3B::BLACK, 20, -1)) {
            label->setAnchorPoint(eng::Vec2(0.0f, 1.0f));
            label->setAlignment(eng::TextHAlignment::LEFT);
            FitLabel(label, w / 2 - 40);
            label->setName("text");
        }
        // The member columns need the information half, so empty and broken slots show just their
        // text.
        if (readable_[s]) {
            GameSystem* system = GameState::getSystem();
            const SlotSummary summary = SlotSummary::Read(info);
            const char* const* kPortraits = SlotSummary::kMemberIds;
            for (int i = 0; i < SlotSummary::kMembers; ++i) {
                const float px = w / 2 - 380 + 60 * i;
                const CharacterData* kind = system ? system->FindCharacterData(kPortraits[i]) : nullptr;
                if (kind) {
                    if (eng::Sprite* face = CreateSprite(box, kind->GetImage(), px, 15, 1, -1)) {
                        face->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
                        face->setPosition(eng::Vec2(px, 15));
                        face->setScale(0.6f);
                    }
                }
                // The level is drawn even when no character record was found for the portrait, so
                // each member keeps its own column.
                const int level = summary.levels[i];
                if (auto* lv = eng::Label::createWithBMFont("font/exp.fnt", "Lv" + Number2String(level))) {
                    lv->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
                    lv->setPosition(eng::Vec2(px, 10));
                    lv->setScale(0.5f);
                    lv->setName(std::string("lv_") + kPortraits[i]);
                    box->addChild(lv, 10);
                }
            }
        }
    }

    // Which slots take a press in each mode; a damaged slot never loads. A slot that takes no press
    // is drawn dimmed, so that it never looks pressable.
    bool pressable = false;
    switch (mode_) {
        case MODE_SAVE:
            pressable = true;
            break;
        case MODE_LOAD:
            pressable = readable_[s];
            break;
        // Deleting and exporting need only the file itself, so a slot with unreadable information
        // can still be removed or copied out.
        case MODE_DELETE:
            pressable = hasSave_[s];
            break;
        case MODE_EXPORT:
            pressable = hasSave_[s];
            break;
        // An empty slot is a valid target for an import; OnSlot asks first when the slot already
        // holds a save.
        case MODE_IMPORT:
            pressable = true;
            break;
        default:
            break;
    }
    if (box && !pressable) box->setOpacity(kDimmed);
    auto* item = eng::MenuItem::create([this](eng::Ref* sender) { OnSlot(sender); });
    if (!item) return;
    item->setContentSize(eng::Size(boxW, boxH));
    item->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
    item->setPosition(eng::Vec2(x, y));
    item->setName("slot" + Number2String(s));
    item->setEnabled(pressable);
    // The item itself is invisible: its pressed and hover looks show on the box.
    item->setFeedbackNode(box);
    // The tag carries the slot number back to OnSlot: slot 3 is tagged 103, and 103 - kSlotTag
    // gives 3 again.
    menu->addChild(item, 0, kSlotTag + s);
}

void SaveLoadLayer::Ask(const std::string& text, std::function<void()> onOk) {
    AskOkCancel(this, text, Z_POPUP, "question", std::move(onOk));
}

// Turns the pressed item into a slot number and starts the mode's action. Overwriting and deleting
// go through a question first; the other actions start at once.
void SaveLoadLayer::OnSlot(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    slot_ = item->getTag() - kSlotTag;
    // slot_ indexes hasSave_ below, so a tag outside the slot range ends here.
    if (slot_ < 0 || slot_ >= kSlotCount) return;
    // The last rebuild left another slot current. DoLoad relies on this line, as it selects no
    // slot itself.
    State()->SetSaveSlot(slot_);
    switch (mode_) {
        case MODE_SAVE:
            if (hasSave_[slot_])
                Ask(Text("OVERWRITE_QUESTION"), [this] { SaveNow(); });
            else
                SaveNow();
            break;
        case MODE_LOAD:
            DoLoad();
            break;
        case MODE_DELETE: {
            // Not "CHALLENGE_DELETE": that question is about the challenge run; this one names the
            // story slot it deletes.
            std::string question = Text("SLOT_DELETE_QUESTION");
            ReplaceString(question, "{N}", Number2String(slot_));
            Ask(question, [this] { DoDelete(); });
            break;
        }
        case MODE_EXPORT:
            DoExport();
            break;
        case MODE_IMPORT:
            if (hasSave_[slot_])
                Ask(Text("OVERWRITE_QUESTION"), [this] { DoImport(); });
            else
                DoImport();
            break;
        default:
            break;
    }
}

void SaveLoadLayer::SaveNow() {
    // The wait text is drawn at least once before the (slow) save. A press arrives before the
    // frame's update, so a plain zero-delay call would save and remove the text unseen: wait for a
    // frame counted after the one that draws it.
    auto* wait = TouchBlockLayer::create(eng::Color4B(0, 0, 0, 192));
    if (wait) {
        if (eng::Label* label = CreateLabel(wait, Text("WAIT_SAVE"), visibleSize_.width / 2,
                                            visibleSize_.height / 2, 32, eng::Color3B::WHITE, 20, -1))
            label->setName("message");
        wait->setPosition(eng::Vec2(0.0f, 0.0f));
        wait->setName("wait");
        // The tag does two jobs: Back swallows the back key while a child carries it, and DoSave
        // finds the text by it to remove it.
        addChild(wait, Z_SCREEN_LAYER, kWaitTag);
    }
    const unsigned int shownAt = eng::Director::getInstance()->getTotalFrames();
    schedule(
        [this, shownAt](float) {
            // With the press in frame 100, shownAt is 100: an update still counted as 100 returns
            // here, and the first one counted 101 saves.
            if (eng::Director::getInstance()->getTotalFrames() <= shownAt) return;
            // The schedule repeats until it is removed, so it goes before the save to keep it to a
            // single run.
            unschedule("save");
            DoSave();
        },
        "save");
}

// Runs some frames after the press, so the slot is selected again. The rebuild at the end reads
// the new file back from disk.
void SaveLoadLayer::DoSave() {
    removeChildByTag(kWaitTag);
    State()->SetSaveSlot(slot_);
    if (GameData* game = GameState::getGame()) game->Save();
    Refresh();
}

// The loading scene gets no slot number; it depends on the slot that OnSlot made current.
void SaveLoadLayer::DoLoad() {
    State()->NextScene(SCENE_LOADING);
}

// Runs once the question is answered. The slot is selected before SlotPath is called, because the
// path of the file to remove follows from it.
void SaveLoadLayer::DoDelete() {
    State()->SetSaveSlot(slot_);
    eng::FileUtils::getInstance()->removeFile(SlotPath());
    Refresh();
}

void SaveLoadLayer::DoExport() {
    State()->SetSaveSlot(slot_);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Takes the handlers back in case another screen has registered since this one was built, so
    // that the export's result is shown here.
    ListenToHost();
    HostBridge::Get()->ExportFile(ExportName(State()->GetSaveFilename(), local), SlotPath(),
                                  Text("EXPORT_END"));
}

// Only starts the import. The list is not rebuilt here; that happens in ImportEnd, when the host
// reports the end.
void SaveLoadLayer::DoImport() {
    State()->SetSaveSlot(slot_);
    ListenToHost();
    HostBridge::Get()->ImportFile(State()->GetBackupFIlename(), SlotPath());
}
