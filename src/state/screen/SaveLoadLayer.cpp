#include "state/screen/SaveLoadLayer.h"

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
#include "system/service/HostBridge.h"
#include "ui/CustomMessageBox.h"
#include "ui/Messages.h"
#include "ui/WidgetBuilder.h"

namespace {
SaveLoadLayer* g_current = nullptr;

GameState* State() { return GameState::getInstance(); }
std::string Text(const char* key) { return SystemText(key); }

const char* const kTitles[] = {TextKey("SAVE"), TextKey("LOAD"), TextKey("SAVE_FILE_DELETE"), TextKey("EXPORT_SAVE"),
                               TextKey("IMPORT_SAVE")};
// The family as the slot shows it, left to right.
const char* const kPortraits[] = {"HERO", "DAUGHTER", "SON", "BABY", "FATHER", "WIFE"};

std::string SlotPath() {
    return eng::FileUtils::getInstance()->getWritablePath() + State()->GetSaveFilename();
}

}  // namespace

SaveLoadLayer* SaveLoadLayer::create(int mode) { return eng::CreateAutoreleased<SaveLoadLayer>(mode); }

SaveLoadLayer* SaveLoadLayer::GetCurrent() { return g_current; }

SaveLoadLayer::~SaveLoadLayer() {
    if (g_current == this) {
        g_current = nullptr;
        HostNotifications::SetImportEndHandler({});
        HostNotifications::SetMessageHandler({});
    }
}

bool SaveLoadLayer::init(int mode) {
    if (!initWithBlockColor(eng::Color4B(0, 0, 0, 255))) return false;
    mode_ = mode;
    const float w = visibleSize_.width, h = visibleSize_.height;
    slotNode_ = eng::Node::create();
    if (!slotNode_) return false;
    slotNode_->setPosition(eng::Vec2(0.0f, 0.0f));
    slotNode_->setName("slots");
    addChild(slotNode_);

    eng::Menu* menu = AddMenu(this, 10);
    if (!menu) return false;
    if (eng::MenuItem* cancel =
            State()->CreateCommandButton(menu, w / 2, 80, "COMMAND_CANCEL", Text("CANCEL"), eng::Size(170, 80))) {
        cancel->setName("cancel");
        cancel->setCallback([this](eng::Ref* sender) {
            if (back_) back_(sender);
        });
    }
    title_ = CreateLabel(this, "", w / 2, h - 40, 32, eng::Color3B::WHITE, 20, -1);
    if (title_) title_->setName("title");

    g_current = this;
    HostNotifications::SetImportEndHandler([] {
        if (g_current) g_current->ImportEnd();
    });
    Refresh();
    return true;
}

void SaveLoadLayer::Refresh(int mode) {
    mode_ = mode;
    Refresh();
}

void SaveLoadLayer::ImportEnd() { Refresh(); }

std::string SaveLoadLayer::SlotText(int slot, const Json::Value& info) {
    std::string text;
    if (info.isObject() && info.isMember("NATION")) {
        const int nation = info["NATION"].asInt();
        text = Text(("NATION" + Number2String(nation) + "_NAME").c_str());
        if (nation != 6 && info.isMember("DAY")) {
            std::string day = Text("INFO_DAY");
            ReplaceString(day, "{N}", info["DAY"].asInt());
            text += " " + day;
        }
    }
    for (const char* key : {"DATE", "TIME"}) {
        if (!info.isObject() || !info[key].isString()) continue;
        if (!text.empty()) text += "\n";
        text += info[key].asString();
    }
    if (slot == 0) text = Text("AUTO_SAVE") + " " + text;
    return text;
}

std::string SaveLoadLayer::ExportName(const std::string& slotFile, const std::tm& local) {
    std::string stem = slotFile;
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".sav") == 0) stem.resize(stem.size() - 4);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stem + "_" + stamp + ".sav";
}

void SaveLoadLayer::Refresh() {
    if (title_) {
        const int index = mode_ >= MODE_SAVE && mode_ <= MODE_IMPORT ? mode_ : MODE_SAVE;
        title_->setString(Text(kTitles[index]));
    }
    slotNode_->removeAllChildren();
    eng::Menu* menu = AddMenu(slotNode_, 10);
    if (!menu) return;
    menu->setName("menu");
    for (int s = 0; s < kSlotCount; ++s) AddSlot(menu, s);
}

void SaveLoadLayer::AddSlot(eng::Node* menuNode, int s) {
    auto* menu = static_cast<eng::Menu*>(menuNode);
    const float w = visibleSize_.width, h = visibleSize_.height;
    State()->SetSaveSlot(s);
    Json::Value info;
    hasSave_[s] = GameDataBase::IsLoadAble();
    readable_[s] = hasSave_[s] && GameDataBase::LoadInfo(info);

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
    const float y = h - 220 - 120 * (s / 2);
    eng::Scale9Sprite* box = CreateScale9Sprite(slotNode_, State()->GetResource("BOX"), x, y, boxW, boxH, 0, -1);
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
        if (readable_[s]) {
            GameSystem* system = GameState::getSystem();
            for (int i = 0; i < 6; ++i) {
                const float px = w / 2 - 380 + 60 * i;
                const CharacterData* kind = system ? system->FindCharacterData(kPortraits[i]) : nullptr;
                if (kind) {
                    if (eng::Sprite* face = CreateSprite(box, kind->GetImage(), px, 15, 1, -1)) {
                        face->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
                        face->setPosition(eng::Vec2(px, 15));
                        face->setScale(0.6f);
                    }
                }
                const int level = info.isObject() && info[kPortraits[i]].isNumeric() ? info[kPortraits[i]].asInt() : 0;
                if (auto* lv = eng::Label::createWithBMFont("font/exp.fnt", "Lv" + Number2String(level))) {
                    lv->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
                    lv->setPosition(eng::Vec2(px, 10));
                    lv->setScale(0.5f);
                    lv->setName(std::string("lv_") + kPortraits[i]);
                    box->addChild(lv, 10);
                }
            }
        }
        if (!hasSave_[s] && (mode_ == MODE_LOAD || mode_ == MODE_DELETE)) box->setOpacity(128);
    }

    // Which slots take a press in each mode; a damaged slot never loads.
    bool pressable = false;
    switch (mode_) {
        case MODE_SAVE: pressable = true; break;
        case MODE_LOAD: pressable = readable_[s]; break;
        case MODE_DELETE: pressable = hasSave_[s]; break;
        case MODE_EXPORT: pressable = hasSave_[s]; break;
        case MODE_IMPORT: pressable = true; break;
        default: break;
    }
    auto* item = eng::MenuItem::create([this](eng::Ref* sender) { OnSlot(sender); });
    if (!item) return;
    item->setContentSize(eng::Size(boxW, boxH));
    item->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
    item->setPosition(eng::Vec2(x, y));
    item->setName("slot" + Number2String(s));
    item->setEnabled(pressable);
    menu->addChild(item, 0, kSlotTag + s);
}

void SaveLoadLayer::Ask(const std::string& text, std::function<void()> onOk) {
    AskOkCancel(this, text, Z_POPUP, "question", std::move(onOk));
}

void SaveLoadLayer::OnSlot(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    slot_ = item->getTag() - kSlotTag;
    if (slot_ < 0 || slot_ >= kSlotCount) return;
    State()->SetSaveSlot(slot_);
    switch (mode_) {
        case MODE_SAVE:
            if (hasSave_[slot_])
                Ask(Text("OVERWRITE_QUESTION"), [this] { SaveNow(); });
            else
                SaveNow();
            break;
        case MODE_LOAD: DoLoad(); break;
        case MODE_DELETE: Ask(Text("CHALLENGE_DELETE"), [this] { DoDelete(); }); break;
        case MODE_EXPORT: DoExport(); break;
        case MODE_IMPORT:
            if (hasSave_[slot_])
                Ask(Text("OVERWRITE_QUESTION"), [this] { DoImport(); });
            else
                DoImport();
            break;
        default: break;
    }
}

void SaveLoadLayer::SaveNow() {
    // The wait text is drawn for one frame before the (slow) save.
    auto* wait = TouchBlockLayer::create(eng::Color4B(0, 0, 0, 192));
    if (wait) {
        CreateLabel(wait, Text("WAIT_SAVE"), visibleSize_.width / 2, visibleSize_.height / 2, 32,
                    eng::Color3B::WHITE, 20, -1);
        wait->setPosition(eng::Vec2(0.0f, 0.0f));
        addChild(wait, Z_SCREEN_LAYER, kWaitTag);
    }
    scheduleOnce([this](float) { DoSave(); }, 0.0f, "save");
}

void SaveLoadLayer::DoSave() {
    removeChildByTag(kWaitTag);
    State()->SetSaveSlot(slot_);
    if (GameData* game = GameState::getGame()) game->Save();
    Refresh();
}

void SaveLoadLayer::DoLoad() { State()->NextScene(SCENE_LOADING); }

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
    HostNotifications::SetMessageHandler([](const std::string& text) {
        if (g_current) State()->Warning(g_current, text.c_str());
    });
    HostBridge::Get()->ExportFile(ExportName(State()->GetSaveFilename(), local), SlotPath(), Text("EXPORT_END"));
}

void SaveLoadLayer::DoImport() {
    State()->SetSaveSlot(slot_);
    HostBridge::Get()->ImportFile(State()->GetBackupFIlename(), SlotPath());
}
