#include "system/SystemLayer.h"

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
#include "frame/text/StringUtil.h"
#include "state/GameDataBase.h"
#include "state/screen/SaveLoadLayer.h"
#include "system/service/HostBridge.h"
#include "ui/CustomMessageBox.h"
#include "ui/TouchBlockLayer.h"
#include "ui/WidgetBuilder.h"

namespace {
SystemLayer* g_current = nullptr;
constexpr int kChallengeSlot = 99;
constexpr int kLevels = 10;

GameState* State() { return GameState::getInstance(); }
std::string Text(const char* key) { return SystemText(key); }

// Every picture of a menu item (normal, selected, disabled) from one resource.
eng::MenuItem* PictureItem(eng::Menu* menu, const char* resource, float x, float y, int z) {
    const ResourceData& r = State()->GetResource(resource);
    return CreateMenuItem(menu, r, r, x, y, z, -1);
}
}  // namespace

SystemLayer* SystemLayer::create(int type) { return eng::CreateAutoreleased<SystemLayer>(type); }

SystemLayer* SystemLayer::GetCurrent() { return g_current; }

SystemLayer::~SystemLayer() {
    if (g_current == this) {
        g_current = nullptr;
        HostNotifications::SetImportListHandler({});
    }
}

bool SystemLayer::init(int type) {
    const float w = visibleSize_.width, h = visibleSize_.height;
    if (!eng::LayerColor::initWithColor(eng::Color4B(255, 255, 255, 255), w, h)) return false;
    type_ = type;
    createdLanguage_ = shownLanguage_ = GameSetting::getInstance()->GetLanguage();
    setPosition(eng::Director::getInstance()->getVisibleOrigin());

    // The white screen takes every touch while it shows.
    if (auto* block = TouchBlockLayer::create(eng::Color4B(255, 255, 255, 0))) addChild(block, -1);

    auto* menu = AddMenu(this, 10);
    if (!menu) return false;
    menu->setTag(kMenuTag);
    menu->setName("menu");

    RefreshVolume("MUSIC");
    RefreshVolume("SOUND");
    if (type_ == TYPE_TITLE) {
        RefreshLanguageSetting();
        const float y = h - 320;
        eng::Node* row = nullptr;
        MakeRow(row, "data", y, Text("DATA_MANAGEMENT"));
        deleteButton_ = CreateTextMenuItem(menu, State()->GetResource("TITLE_BUTTON"), Text("SAVE_FILE_DELETE"),
                                           3 * w / 10, y, 24, eng::Color3B::BLACK, 10, -1);
        if (deleteButton_) {
            deleteButton_->setName("delete_challenge");
            deleteButton_->setCallback([this](eng::Ref* s) { RemoveFile(s); });
            deleteButton_->setVisible(GameDataBase::IsLoadAble(kChallengeSlot));
        }
        // The story slots' own screens, beside the challenge save's deletion.
        struct Extra {
            const char* text;
            const char* name;
            void (SystemLayer::*action)(eng::Ref*);
        } extras[] = {
            {"SLOT_DELETE", "delete_saves", &SystemLayer::ShowDeleteSaves},
            {"EXPORT_SAVE", "export", &SystemLayer::ExportFile},
            {"IMPORT_SAVE", "import", &SystemLayer::GetImportFile},
        };
        for (int i = 0; i < 3; ++i) {
            eng::MenuItem* item = CreateScale9TextMenuItem(menu, State()->GetResource("BOX"), Text(extras[i].text),
                                                           3 * w / 10 + 250 + 200 * i, y, 22, eng::Size(190, 70),
                                                           eng::Color3B::BLACK, 10, -1);
            if (!item) continue;
            item->setName(extras[i].name);
            auto action = extras[i].action;
            item->setCallback([this, action](eng::Ref* s) { (this->*action)(s); });
        }
        deleteScreen_ = SaveLoadLayer::create(SaveLoadLayer::MODE_DELETE);
        if (deleteScreen_) {
            deleteScreen_->setName("delete_screen");
            deleteScreen_->setPosition(eng::Vec2(0.0f, 0.0f));
            deleteScreen_->setVisible(false);
            deleteScreen_->SetBackCallback([this](eng::Ref* s) { CloseSaveLoad(s); });
            addChild(deleteScreen_, 100);
        }
    }

    eng::MenuItem* close =
        State()->CreateCommandButton(menu, w / 2, 80, "COMMAND_CANCEL", Text("CLOSE"), eng::Size(170, 80));
    if (!close) return false;
    close->setName("close");
    close->setCallback([this](eng::Ref* s) { MenuBack(s); });

    g_current = this;
    HostNotifications::SetImportListHandler([](const std::string&) {
        if (!g_current) return;
        SystemLayer* layer = g_current;
        layer->scheduleOnce([layer](float) { layer->ImportFile(); }, 0.1f, "import_list");
    });
    // Made hidden: its owner shows it on demand.
    eng::LayerColor::setVisible(false);
    return true;
}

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
        label->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
        label->setName("caption");
    }
    return row;
}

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
        if (level != 0) {
            mute->setTag(0);
            mute->setName(name);
            mute->setCallback([this](eng::Ref* s) { SetVolume(s); });
        }
    }
    for (int i = 1; i <= kLevels; ++i) {
        eng::MenuItem* bar = PictureItem(menu, i <= level ? "GREEN_BAR" : "BLANK_BAR", 350 + 70 * (i - 1), y, 10);
        if (!bar) continue;
        bar->setName("bar" + Number2String(i));
        if (i == level) continue;
        bar->setTag(i);
        bar->setName(name);
        bar->setCallback([this](eng::Ref* s) { SetVolume(s); });
    }
}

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

void SystemLayer::SetLanguage(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const int index = item->getTag();
    if (index != GameSetting::LANGUAGE_KOREAN && index != GameSetting::LANGUAGE_ENGLISH) return;
    GameSetting::getInstance()->SetLanguage(static_cast<GameSetting::Language>(index));
    RefreshLanguageSetting();
}

void SystemLayer::RemoveFile(eng::Ref*) {
    auto* box = CustomMessageBox::create(CustomMessageBox::BOX_OK_CANCEL, Text("CHALLENGE_DELETE"),
                                         [this](eng::Ref* key) { RemoveFileCore(key); });
    if (!box) return;
    box->setName("question");
    box->setPosition(eng::Vec2(0.0f, 0.0f));
    addChild(box, 100);
}

void SystemLayer::RemoveFileCore(eng::Ref* key) {
    auto* text = dynamic_cast<eng::String*>(key);
    if (!text || !text->isEqual("OK")) return;
    State()->SetSaveSlot(kChallengeSlot);
    eng::FileUtils::getInstance()->removeFile(eng::FileUtils::getInstance()->getWritablePath() +
                                              State()->GetSaveFilename());
    if (deleteButton_) deleteButton_->setVisible(false);
}

void SystemLayer::MenuBack(eng::Ref*) {
    if (GameSetting::getInstance()->GetLanguage() != createdLanguage_) {
        State()->ReloadCatalog();
    }
    if (callback_) callback_(eng::String::create("close"));
}

void SystemLayer::ShowDeleteSaves(eng::Ref*) {
    if (!deleteScreen_) return;
    deleteScreen_->Refresh(SaveLoadLayer::MODE_DELETE);
    deleteScreen_->setVisible(true);
}

void SystemLayer::CloseSaveLoad(eng::Ref*) {
    if (deleteScreen_) deleteScreen_->setVisible(false);
}

void SystemLayer::ExportFile(eng::Ref*) {
    SaveLoadLayer* screen = SaveLoadLayer::create(SaveLoadLayer::MODE_EXPORT);
    if (!screen) return;
    screen->setName("export_screen");
    screen->setPosition(eng::Vec2(0.0f, 0.0f));
    screen->SetBackCallback([screen](eng::Ref*) { screen->removeFromParent(); });
    addChild(screen, 100);
}

void SystemLayer::GetImportFile(eng::Ref*) { HostBridge::Get()->GetImportFileList(); }

void SystemLayer::ImportFile() {
    importList_.clear();
    for (const auto& name : SplitString(HostNotifications::LastImportList(), ";")) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".sav") == 0) importList_.push_back(name);
    }
    if (importList_.empty()) {
        State()->Warning(this, Text("NO_IMPORT_FILE").c_str());
        return;
    }
    ShowImportPicker();
}

void SystemLayer::ShowImportPicker() {
    if (picker_) picker_->removeFromParent();
    auto* layer = TouchBlockLayer::create(eng::Color4B(0, 0, 0, 160));
    if (!layer) return;
    picker_ = layer;
    layer->setName("import_picker");
    addChild(layer, 150);
    const float w = visibleSize_.width, h = visibleSize_.height;
    CreateLabel(layer, Text("IMPORT_SAVE"), w / 2, h - 60, 36, eng::Color3B::WHITE, 20, -1);
    eng::Menu* menu = AddMenu(layer, 10);
    if (!menu) return;
    const size_t shown = std::min<size_t>(importList_.size(), 6);
    for (size_t i = 0; i < shown; ++i) {
        const std::string name = importList_[i];
        eng::MenuItem* item = CreateScale9TextMenuItem(menu, State()->GetResource("BOX"), name, w / 2,
                                                       h - 150 - 85 * static_cast<float>(i), 24,
                                                       eng::Size(w - 300, 70), eng::Color3B::BLACK, 10, -1);
        if (!item) continue;
        item->setName("file" + Number2String(static_cast<int>(i)));
        item->setCallback([this, name](eng::Ref*) { ChooseImport(name); });
    }
    if (eng::MenuItem* cancel =
            State()->CreateCommandButton(menu, w / 2, 80, "COMMAND_CANCEL", Text("CANCEL"), eng::Size(170, 80))) {
        cancel->setName("cancel");
        cancel->setCallback([this](eng::Ref*) {
            if (picker_) picker_->removeFromParent();
            picker_ = nullptr;
        });
    }
}

void SystemLayer::ChooseImport(const std::string& name) {
    if (picker_) picker_->removeFromParent();
    picker_ = nullptr;
    State()->SetBackupFIlename(name.c_str());
    SaveLoadLayer* screen = SaveLoadLayer::create(SaveLoadLayer::MODE_IMPORT);
    if (!screen) return;
    screen->setName("import_screen");
    screen->setPosition(eng::Vec2(0.0f, 0.0f));
    screen->SetBackCallback([screen](eng::Ref*) { screen->removeFromParent(); });
    addChild(screen, 100);
}

void SystemLayer::setVisible(bool visible) {
    const bool was = isVisible();
    eng::LayerColor::setVisible(visible);
    if (visible == was) return;
    GameSetting* setting = GameSetting::getInstance();
    if (visible) {
        shownLanguage_ = setting->GetLanguage();
        if (deleteButton_) deleteButton_->setVisible(GameDataBase::IsLoadAble(kChallengeSlot));
        return;
    }
    setting->Save();
    if (setting->GetLanguage() != shownLanguage_) {
        shownLanguage_ = setting->GetLanguage();
        Json::Value move(Json::objectValue);
        move["NEXT_SCENE"] = SCENE_TITLE;
        move["TEXT"] = "LOADING";
        State()->NextScene(SCENE_MOVE, move);
    }
}
