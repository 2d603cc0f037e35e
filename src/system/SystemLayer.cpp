/*
 * Shows the settings screen as a white layer of framed rows, with two volume rows for both types,
 * then save data and language for the title type or the damage preview for the others. A press
 * changes the settings object and rebuilds its row from it, so the row shows the stored value. The
 * owner shows and hides the layer through setVisible; hiding writes the settings and reloads the
 * texts after a change of language. Importing runs in steps: the host is asked for a list, its
 * notification schedules the reading of that list, a paged picker offers the files, and the chosen
 * one leads to the import screen.
 */
#include "system/SystemLayer.h"

#include <algorithm>
#include <ctime>

#include "catalog/CatalogKey.h"
#include "catalog/GameSetting.h"
#include "catalog/GameSound.h"
#include "catalog/SceneId.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/String.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "frame/core/ZOrder.h"
#include "frame/text/StringUtil.h"
#include "state/GameDataBase.h"
#include "state/screen/SaveLoadLayer.h"
#include "system/service/HostBridge.h"
#include "ui/CustomMessageBox.h"
#include "ui/MessageBoxBase.h"
#include "ui/Messages.h"
#include "ui/TouchBlockLayer.h"
#include "ui/WidgetBuilder.h"

namespace {
// The layer whose init finished last. The import notification and SaveIfShown find their layer
// here, and the destructor clears it.
SystemLayer* g_current = nullptr;
// The save slot of the challenge. The first button of the data row shows only while this slot can
// be loaded.
constexpr int kChallengeSlot = 99;
// Volumes run from 0 (mute) to this number, with one bar for each level above 0.
constexpr int kLevels = 10;

GameState* State() {
    return GameState::getInstance();
}
std::string Text(const char* key) {
    return SystemText(key);
}

// Every picture of a menu item (normal, selected, disabled) from one resource.
eng::MenuItem* PictureItem(eng::Menu* menu, const char* resource, float x, float y, int z) {
    const ResourceData& r = State()->GetResource(resource);
    return CreateMenuItem(menu, r, r, x, y, z, -1);
}
}  // namespace

SystemLayer* SystemLayer::create(int type) {
    return eng::CreateAutoreleased<SystemLayer>(type);
}

SystemLayer* SystemLayer::GetCurrent() {
    return g_current;
}

// The parents are checked as well, because a layer can be marked visible and still be hidden by a
// parent. This only writes the settings; the reload of a changed language stays with setVisible.
void SystemLayer::SaveIfShown() {
    if (!g_current || !g_current->isRunning()) return;
    for (eng::Node* node = g_current; node; node = node->getParent())
        if (!node->isVisible()) return;
    GameSetting::getInstance()->Save();
}

SystemLayer::~SystemLayer() {
    // A newer layer may have taken over the pointer and the handler already. The older one must
    // then leave both alone, or imports would stop working for the newer one.
    if (g_current == this) {
        g_current = nullptr;
        HostNotifications::SetImportListHandler({});
    }
}

bool SystemLayer::init(int type) {
    const float w = visibleSize_.width, h = visibleSize_.height;
    if (!eng::LayerColor::initWithColor(eng::Color4B(255, 255, 255, 255), w, h)) return false;
    type_ = type;
    // The two languages answer different questions when the layer is hidden: which one the catalog
    // was last loaded for, and which one was set when the layer was last shown.
    createdLanguage_ = shownLanguage_ = GameSetting::getInstance()->GetLanguage();
    setPosition(eng::Director::getInstance()->getVisibleOrigin());

    // The white screen takes every touch while it shows.
    if (auto* block = TouchBlockLayer::create(eng::Color4B(255, 255, 255, 0))) addChild(block, -1);

    auto* menu = AddMenu(this, 10);
    if (!menu) return false;
    menu->setTag(kMenuTag);
    menu->setName("menu");

    // Rows are 100 high and sit 120 apart: music at h - 80, sound at h - 200, then data or preview
    // at h - 320, which never appear together, and language at h - 440.
    RefreshVolume("MUSIC");
    RefreshVolume("SOUND");
    if (type_ == TYPE_TITLE) {
        RefreshLanguageSetting();
        LayOutDataRow(menu, h - 320);
        // This screen is made once, then hidden and shown again, unlike the export and import
        // screens, which are made for each use. If it cannot be made, the rest of the menu still
        // works.
        deleteScreen_ = SaveLoadLayer::create(SaveLoadLayer::MODE_DELETE);
        if (deleteScreen_) {
            deleteScreen_->setName("delete_screen");
            deleteScreen_->setPosition(eng::Vec2(0.0f, 0.0f));
            deleteScreen_->setVisible(false);
            deleteScreen_->SetBackCallback([this](eng::Ref* s) { CloseSaveLoad(s); });
            addChild(deleteScreen_, Z_POPUP);
        }
    } else {
        RefreshPreviewSetting();
    }

    eng::MenuItem* close =
        State()->CreateCommandButton(menu, w / 2, 80, "COMMAND_CANCEL", Text("CLOSE"), eng::Size(170, 80));
    // The layer is given up without its close button, as that is the item that reports to the
    // owner.
    if (!close) return false;
    close->setName("close");
    close->setCallback([this](eng::Ref* s) { MenuBack(s); });

    // Registered only after every step that can fail, so a layer that could not be built never
    // becomes the current one.
    g_current = this;
    // The handler captures no layer but looks up the current one when the notification arrives. It
    // ignores the list passed to it, as ImportFile reads the last list from HostNotifications a
    // moment later.
    HostNotifications::SetImportListHandler([](const std::string&) {
        if (!g_current) return;
        SystemLayer* layer = g_current;
        layer->scheduleOnce([layer](float) { layer->ImportFile(); }, 0.1f, "import_list");
    });
    // Made hidden: its owner shows it on demand.
    eng::LayerColor::setVisible(false);
    return true;
}

// The data row: its caption, then four buttons of one size side by side in the room the caption
// leaves (the challenge save's deletion first, shown only while that save exists, then the story
// slots' delete, export and import screens), so that nothing overlaps in either language.
void SystemLayer::LayOutDataRow(eng::Menu* menu, float y) {
    const float w = visibleSize_.width;
    eng::Node* row = nullptr;
    MakeRow(row, "data", y, Text("DATA_MANAGEMENT"));
    float left = 50.0f;
    if (auto* caption = dynamic_cast<eng::Label*>(row ? row->getChildByName("caption") : nullptr)) {
        // A long caption gives up some of its width before the buttons get too small.
        FitLabel(caption, 0.3f * (w - 80.0f));
        // The content size leaves out the scale, so the two are multiplied to get the width the
        // caption really takes.
        left += caption->getContentSize().width * caption->getScaleX();
    }
    constexpr int kButtons = 4;
    constexpr float kGap = 12.0f, kMaxWidth = 230.0f, kHeight = 70.0f;
    // With w = 1280 and a caption 360 wide, left is 410 and the room is 810. The buttons become
    // (810 - 36) / 4 = 193.5 wide and the first is centred at 526.75, so its left edge is at 430.
    // When the maximum width applies, the buttons stay together at the right edge.
    const float room = (w - 40.0f) - (left + 20.0f);
    const float width = std::min(kMaxWidth, (room - kGap * (kButtons - 1)) / kButtons);
    const float first = (w - 40.0f) - kButtons * width - (kButtons - 1) * kGap + width / 2;
    struct Entry {
        const char* text;
        const char* name;
        void (SystemLayer::*action)(eng::Ref*);
    } entries[kButtons] = {
        {"SAVE_FILE_DELETE", "delete_challenge", &SystemLayer::RemoveFile},
        {"SLOT_DELETE", "delete_saves", &SystemLayer::ShowDeleteSaves},
        {"EXPORT_SAVE", "export", &SystemLayer::ExportFile},
        {"IMPORT_SAVE", "import", &SystemLayer::GetImportFile},
    };
    for (int i = 0; i < kButtons; ++i) {
        eng::MenuItem* item =
            CreateScale9TextMenuItem(menu, State()->GetResource("BOX"), Text(entries[i].text),
                                     first + (width + kGap) * static_cast<float>(i), y, 22,
                                     eng::Size(width, kHeight), eng::Color3B::BLACK, 10, -1);
        if (!item) continue;
        item->setName(entries[i].name);
        if (auto* label = dynamic_cast<eng::Label*>(item->getChildByName("Text")))
            FitLabel(label, width - 16.0f);
        // The method pointer is copied out of the local table, because the callback runs long
        // after the table is gone.
        auto action = entries[i].action;
        item->setCallback([this, action](eng::Ref* sender) { (this->*action)(sender); });
        if (i == 0) {
            deleteButton_ = item;
            item->setVisible(GameDataBase::IsLoadAble(kChallengeSlot));
        }
    }
}

// The first call creates the row node and stores it through the reference; later calls empty the
// same node and fill it again. All earlier children of the row are gone then, so callers must add
// their menu anew. Null comes back only when the node cannot be made.
eng::Node* SystemLayer::MakeRow(eng::Node*& row, const char* name, float y, const std::string& caption) {
    if (row) {
        row->removeAllChildren();
    } else {
        row = eng::Node::create();
        if (!row) return nullptr;
        row->setName(name);
        addChild(row, 5);
    }
    const float w = visibleSize_.width;
    if (auto* frame = eng::DrawNode::create()) {
        frame->setLineWidth(2.0f);
        frame->drawRect(eng::Vec2(30, y - 50), eng::Vec2(w - 30, y + 50), eng::Color4F::BLACK);
        row->addChild(frame);
    }
    if (eng::Label* label = CreateLabel(row, caption, 50, y, 40, eng::Color3B::BLACK, 20, -1)) {
        // Anchored at its left middle, the caption grows to the right from x = 50, whatever its
        // length.
        label->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
        label->setName("caption");
    }
    return row;
}

// The name serves three purposes: it picks the setting, it is the key of the caption, and it is
// set on the pushable items so that SetVolume knows which volume they belong to. Other names
// change nothing.
void SystemLayer::RefreshVolume(const std::string& name) {
    const float h = visibleSize_.height;
    GameSetting* setting = GameSetting::getInstance();
    float y = 0.0f;
    int level = 0;
    eng::Node** row = nullptr;
    if (name == "MUSIC") {
        y = h - 80;
        level = setting->musicVolume;
        row = &musicRow_;
    } else if (name == "SOUND") {
        y = h - 200;
        level = setting->effectVolume;
        row = &soundRow_;
    } else {
        return;
    }
    if (!MakeRow(*row, name == "MUSIC" ? "music" : "sound", y, Text(name.c_str()))) return;
    eng::Menu* menu = AddMenu(*row, 30);
    if (!menu) return;
    menu->setName("menu");
    if (eng::MenuItem* mute = PictureItem(menu, "MUTE", 250, y, 32)) {
        mute->setName("mute");
        // While the volume is 0 the mute picture has no callback and keeps its own name. Otherwise
        // it works like a bar of level 0.
        if (level != 0) {
            mute->setTag(0);
            mute->setName(name);
            mute->setCallback([this](eng::Ref* s) { SetVolume(s); });
        }
    }
    // At level 3 the bars 1 to 3 are green and 4 to 10 blank. Bar 3 keeps the name "bar3" and
    // cannot be pushed, while the others carry their level as tag and the volume's name. Bars
    // stand 70 apart, from x = 350 to 980.
    for (int i = 1; i <= kLevels; ++i) {
        eng::MenuItem* bar =
            PictureItem(menu, i <= level ? "GREEN_BAR" : "BLANK_BAR", 350 + 70 * (i - 1), y, 10);
        if (!bar) continue;
        bar->setName("bar" + Number2String(i));
        if (i == level) continue;
        bar->setTag(i);
        bar->setName(name);
        bar->setCallback([this](eng::Ref* s) { SetVolume(s); });
    }
}

// The tag of the pushed item is the new level and its name says which volume. The change is heard
// at once through GameSound, but is written to disk only when the settings are saved.
void SystemLayer::SetVolume(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const int level = item->getTag();
    if (level < 0 || level > kLevels) return;
    // The row is rebuilt below, which removes the pushed item: keep the name first.
    const std::string name = item->getName();
    GameSetting* setting = GameSetting::getInstance();
    if (name == "MUSIC") {
        setting->musicVolume = level;
        GameSound::getInstance()->SetMusicVolume(level);
    } else if (name == "SOUND") {
        setting->effectVolume = level;
        GameSound::getInstance()->SetEffectVolume(level);
    } else {
        return;
    }
    RefreshVolume(name);
}

void SystemLayer::RefreshLanguageSetting() {
    const float w = visibleSize_.width, y = visibleSize_.height - 440;
    if (!MakeRow(languageRow_, "language", y, Text("LANGUAGE"))) return;
    eng::Menu* menu = AddMenu(languageRow_, 30);
    if (!menu) return;
    menu->setName("menu");
    CreateLanguageButton(menu, 0, w / 2 - 200, y);
    CreateLanguageButton(menu, 1, w / 2, y);
}

// The current language gets the highlighted picture and no callback, so it cannot be chosen again.
// The other one carries its index as tag for SetLanguage.
eng::MenuItem* SystemLayer::CreateLanguageButton(eng::Menu* menu, int index, float x, float y) {
    GameSetting* setting = GameSetting::getInstance();
    const bool current = setting->GetLanguage() == index;
    const std::string caption = setting->GetLanguageName(GameSetting::GetLanguageID(index));
    const ResourceData& picture = State()->GetResource(current ? "OK_BUTTON" : "DISABLE_BUTTON");
    eng::MenuItem* item =
        CreateTextMenuItem(menu, picture, picture, caption, x, y, 24, eng::Color3B::BLACK, 10, -1);
    if (!item) return nullptr;
    item->setName("lang" + Number2String(index));
    if (!current) {
        item->setTag(index);
        item->setCallback([this](eng::Ref* s) { SetLanguage(s); });
    }
    return item;
}

void SystemLayer::RefreshPreviewSetting() {
    const float w = visibleSize_.width, y = visibleSize_.height - 320;
    if (!MakeRow(previewRow_, "preview", y, Text("DAMAGE_PREVIEW"))) return;
    eng::Menu* menu = AddMenu(previewRow_, 30);
    if (!menu) return;
    menu->setName("menu");
    const bool on = GameSetting::getInstance()->damagePreview;
    // Both choices are drawn each time, and only the one not in force can be pushed. Its callback
    // stores the value and redraws the row, which swaps the two.
    for (const bool choice : {true, false}) {
        const ResourceData& picture = State()->GetResource(choice == on ? "OK_BUTTON" : "DISABLE_BUTTON");
        eng::MenuItem* item =
            CreateTextMenuItem(menu, picture, picture, Text(choice ? "SETTING_ON" : "SETTING_OFF"),
                               choice ? w / 2 : w / 2 + 200, y, 24, eng::Color3B::BLACK, 10, -1);
        if (!item) continue;
        item->setName(choice ? "preview_on" : "preview_off");
        if (choice == on) continue;
        item->setCallback([this, choice](eng::Ref*) {
            GameSetting::getInstance()->damagePreview = choice;
            RefreshPreviewSetting();
        });
    }
}

void SystemLayer::SetLanguage(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const int index = item->getTag();
    // The tag is cast to the enum below, so only the two known values are let through.
    if (index != GameSetting::LANGUAGE_KOREAN && index != GameSetting::LANGUAGE_ENGLISH) return;
    GameSetting::getInstance()->SetLanguage(static_cast<GameSetting::Language>(index));
    // Only this row is redrawn here. The other texts wait until the menu is hidden, so the player
    // can switch back and forth without a reload.
    RefreshLanguageSetting();
}

// Nothing is deleted yet; the answer of the question box goes to RemoveFileCore.
void SystemLayer::RemoveFile(eng::Ref*) {
    AskQuestion(this, Text("CHALLENGE_DELETE"), Z_POPUP, "question",
                [this](eng::Ref* key) { RemoveFileCore(key); });
}

void SystemLayer::RemoveFileCore(eng::Ref* key) {
    // Any answer other than OK leaves the save alone.
    if (!IsMessage(key, msg::kOk)) return;
    // The slot is set before the file name is asked for, as GetSaveFilename takes no slot of its
    // own. It is not set back here.
    State()->SetSaveSlot(kChallengeSlot);
    eng::FileUtils::getInstance()->removeFile(eng::FileUtils::getInstance()->getWritablePath() +
                                              State()->GetSaveFilename());
    if (deleteButton_) deleteButton_->setVisible(false);
}

// The layer does not hide itself; it only tells the owner's callback, if there is one.
void SystemLayer::MenuBack(eng::Ref*) {
    // The texts are reloaded when the layer is hidden (whatever hides it: this button, the back
    // key, the owner), see setVisible.
    if (callback_) callback_(eng::String::create(msg::kMenuClosed));
}

// Closes at most one thing for each call and returns true if it did. False means that nothing was
// open on top, so the caller can treat the back key as meant for the menu itself.
bool SystemLayer::Back() {
    // Front-most first: the children as drawn, from the last.
    sortAllChildren();
    const auto& children = getChildren().data();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        eng::Node* child = *it;
        if (!child->isVisible()) continue;
        if (auto* screen = dynamic_cast<SaveLoadLayer*>(child)) {
            // The screen may have something of its own to close first; only when it has not is the
            // screen itself closed.
            if (screen->Back()) return true;
            // The delete screen is kept for the next use and is only hidden, while export and
            // import screens are removed. Every branch returns right after its change, as removing
            // a child spoils the iterators of this loop.
            if (screen == deleteScreen_)
                CloseSaveLoad(nullptr);
            else
                screen->removeFromParent();
            return true;
        }
        if (dynamic_cast<MessageBoxBase*>(child)) {
            child->removeFromParent();
            return true;
        }
        // The picker goes through ClosePicker so that picker_ is cleared along with it.
        if (child == picker_) {
            ClosePicker();
            return true;
        }
    }
    return false;
}

void SystemLayer::ShowDeleteSaves(eng::Ref*) {
    if (!deleteScreen_) return;
    // Refreshed before it appears, because the screen is kept between uses and the saves may have
    // changed meanwhile.
    deleteScreen_->Refresh(SaveLoadLayer::MODE_DELETE);
    deleteScreen_->setVisible(true);
}

void SystemLayer::CloseSaveLoad(eng::Ref*) {
    if (deleteScreen_) deleteScreen_->setVisible(false);
}

// No member keeps this screen: its back callback removes it, and Back() finds it among the
// children by its type.
void SystemLayer::ExportFile(eng::Ref*) {
    SaveLoadLayer* screen = SaveLoadLayer::create(SaveLoadLayer::MODE_EXPORT);
    if (!screen) return;
    screen->setName("export_screen");
    screen->setPosition(eng::Vec2(0.0f, 0.0f));
    screen->SetBackCallback([screen](eng::Ref*) { screen->removeFromParent(); });
    addChild(screen, Z_POPUP);
}

// Only sends the request. The answer comes later through the handler set in init, which schedules
// ImportFile.
void SystemLayer::GetImportFile(eng::Ref*) {
    HostBridge::Get()->GetImportFileList();
}

void SystemLayer::ImportFile() {
    importList_.clear();
    for (const auto& name : SplitString(HostNotifications::LastImportList(), ";")) {
        // A name needs at least one character before the ending, and the case must match:
        // "a.sav;b.txt;.sav" leaves only "a.sav".
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".sav") == 0) importList_.push_back(name);
    }
    if (importList_.empty()) {
        State()->Warning(this, Text("NO_IMPORT_FILE").c_str());
        return;
    }
    ShowImportPicker(0);
}

// Can be called with no picker open. The pointer is cleared so that Back() and the next picker do
// not touch a removed node.
void SystemLayer::ClosePicker() {
    if (picker_) picker_->removeFromParent();
    picker_ = nullptr;
}

int SystemLayer::ImportRowsPerPage() const {
    // Rows of 85 from h - 150 down, above the cancel button (its top at 120).
    return std::max(1, static_cast<int>((visibleSize_.height - 315.0f) / 85.0f) + 1);
}

// Every page is a new picker: the old one is closed and the page asked for is built from
// importList_.
void SystemLayer::ShowImportPicker(int page) {
    ClosePicker();
    auto* layer = TouchBlockLayer::create(eng::Color4B(0, 0, 0, 160));
    if (!layer) return;
    // Stored before the steps that may return early, so that even a picker without its menu can be
    // closed by Back().
    picker_ = layer;
    layer->setName("import_picker");
    addChild(layer, Z_POPUP_PICKER);
    const float w = visibleSize_.width, h = visibleSize_.height;
    CreateLabel(layer, Text("IMPORT_SAVE"), w / 2, h - 60, 36, eng::Color3B::WHITE, 20, -1);
    eng::Menu* menu = AddMenu(layer, 10);
    if (!menu) return;
    menu->setName("menu");
    const int perPage = ImportRowsPerPage();
    const PageInfo info = QueryPageInfo(page, static_cast<int>(importList_.size()), perPage);
    // The page given back by QueryPageInfo is used from here on, not the one asked for, since the
    // turn buttons may ask for page -1 or one past the last.
    importPage_ = info.current;
    for (int i = info.first; i <= info.last; ++i) {
        // Copied so that the callback holds its own name and does not depend on importList_, which
        // ImportFile clears when another list arrives.
        const std::string name = importList_[static_cast<size_t>(i)];
        std::string caption = name;
        // A time of 0 leaves the caption as the bare file name, without a date.
        if (const std::time_t t = HostBridge::Get()->ImportFileTime(name)) {
            std::tm local{};
            localtime_r(&t, &local);
            caption += "    " + GameDataBase::DateText(local) + " " + GameDataBase::TimeText(local);
        }
        // Rows are counted from 0 on each page, so the item names "file0", "file1" and so on tell
        // the place on the page and not the index in the list.
        const int row = i - info.first;
        eng::MenuItem* item = CreateScale9TextMenuItem(menu, State()->GetResource("BOX"), caption, w / 2,
                                                       h - 150 - 85 * static_cast<float>(row), 24,
                                                       eng::Size(w - 300, 70), eng::Color3B::BLACK, 10, -1);
        if (!item) continue;
        item->setName("file" + Number2String(row));
        item->setCallback([this, name](eng::Ref*) { ChooseImport(name); });
    }
    if (info.count > 1) {
        std::string pageText = Text("IMPORT_PAGE");
        // Pages count from 0 inside and from 1 for the player.
        ReplaceString(pageText, "{N}", info.current + 1);
        ReplaceString(pageText, "{M}", info.count);
        if (eng::Label* label = CreateLabel(layer, pageText, w / 2, h - 105, 24, eng::Color3B::WHITE, 20, -1))
            label->setName("page");
        const struct {
            const char* text;
            const char* name;
            float x;
            int step;
        } turns[] = {{"PREV_PAGE", "prev", w / 2 - 280, -1}, {"NEXT_PAGE", "next", w / 2 + 280, 1}};
        for (const auto& turn : turns) {
            eng::MenuItem* item =
                CreateScale9TextMenuItem(menu, State()->GetResource("BOX"), Text(turn.text), turn.x, 80, 24,
                                         eng::Size(170, 80), eng::Color3B::BLACK, 10, -1);
            if (!item) continue;
            item->setName(turn.name);
            const int target = info.current + turn.step;
            // The page is rebuilt after the press has been handled (the press removes this menu).
            item->setCallback([this, target](eng::Ref*) {
                // Scheduled on this layer and not on the picker, which is removed by the very call
                // that is waiting.
                scheduleOnce([this, target](float) { ShowImportPicker(target); }, 0.0f, "import_page");
            });
        }
    }
    if (eng::MenuItem* cancel = State()->CreateCommandButton(menu, w / 2, 80, "COMMAND_CANCEL",
                                                             Text("CANCEL"), eng::Size(170, 80))) {
        cancel->setName("cancel");
        cancel->setCallback([this](eng::Ref*) { ClosePicker(); });
    }
}

void SystemLayer::ChooseImport(const std::string& name) {
    ClosePicker();
    State()->SetBackupFIlename(name.c_str());
    SaveLoadLayer* screen = SaveLoadLayer::create(SaveLoadLayer::MODE_IMPORT);
    if (!screen) return;
    screen->setName("import_screen");
    screen->setPosition(eng::Vec2(0.0f, 0.0f));
    screen->SetBackCallback([screen](eng::Ref*) { screen->removeFromParent(); });
    addChild(screen, Z_POPUP);
}

void SystemLayer::setVisible(bool visible) {
    const bool was = isVisible();
    eng::LayerColor::setVisible(visible);
    // Setting the same state again does nothing, so hiding twice neither saves nor reloads twice.
    if (visible == was) return;
    GameSetting* setting = GameSetting::getInstance();
    if (visible) {
        shownLanguage_ = setting->GetLanguage();
        // The challenge save may have appeared or gone while the menu was hidden, so the button is
        // checked at each showing.
        if (deleteButton_) deleteButton_->setVisible(GameDataBase::IsLoadAble(kChallengeSlot));
        return;
    }
    setting->Save();
    // A changed language reloads every text once, however the menu was closed.
    if (setting->GetLanguage() != createdLanguage_) {
        createdLanguage_ = setting->GetLanguage();
        State()->ReloadCatalog();
    }
    // Only a change made while the menu was showing restarts the title scene, by way of the
    // loading scene. A language changed while it was hidden reloads the catalog above, but does
    // not move the player.
    if (setting->GetLanguage() != shownLanguage_) {
        shownLanguage_ = setting->GetLanguage();
        Json::Value move(Json::objectValue);
        move["NEXT_SCENE"] = SCENE_TITLE;
        move["TEXT"] = "LOADING";
        State()->NextScene(SCENE_MOVE, move);
    }
}
