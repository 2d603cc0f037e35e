#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/LayerColor.h"
#include "frame/core/GameProtocol.h"

namespace eng {
class Menu;
class MenuItem;
class Node;
class Ref;
}  // namespace eng
class SaveLoadLayer;

// The settings screen: music and effect volumes, and from the title also the language and the
// data management (the challenge save, and the story slots' delete, export and import screens).
class SystemLayer : public eng::LayerColor, public GameProtocol {
public:
    enum Type {
        TYPE_TITLE = 0,
        TYPE_TOWN = 1,
    };
    static constexpr int kMenuTag = 102;

    static SystemLayer* create(int type);
    using eng::LayerColor::init;
    bool init(int type);
    ~SystemLayer() override;

    // The owner hears "close" (an eng::String) when the menu closes.
    void SetCallback(std::function<void(eng::Ref*)> callback) { callback_ = std::move(callback); }

    void SetVolume(eng::Ref* item);
    void SetLanguage(eng::Ref* item);
    // "MUSIC" or "SOUND": rebuilds that row; other names do nothing.
    void RefreshVolume(const std::string& name);
    void RefreshLanguageSetting();
    eng::MenuItem* CreateLanguageButton(eng::Menu* menu, int index, float x, float y);
    // The tower's damage preview, on or off (the town's menu).
    void RefreshPreviewSetting();
    void RemoveFile(eng::Ref* sender);
    void RemoveFileCore(eng::Ref* key);
    void MenuBack(eng::Ref* sender);
    // The back key while the menu shows: closes the innermost open screen (a question, the import
    // picker, a delete, export or import screen); false when none is open (the owner then closes
    // the menu).
    bool Back();

    // The kept save/load screens.
    void ShowDeleteSaves(eng::Ref* sender);
    void CloseSaveLoad(eng::Ref* sender);
    void ExportFile(eng::Ref* sender);
    // Asks the host for the importable files; ImportFile turns its answer into the import list.
    void GetImportFile(eng::Ref* sender);
    void ImportFile();
    const std::vector<std::string>& GetImportList() const { return importList_; }

    // Showing notes the language; hiding saves the settings and, after a language change,
    // restarts at the title through the move scene.
    void setVisible(bool visible) override;

    static SystemLayer* GetCurrent();
    // The game is ending (the window closed) while the screen may show: what it shows is kept as
    // closing the screen would keep it.
    static void SaveIfShown();
    const char* getDescription() const override { return "SystemLayer"; }

private:
    eng::Node* MakeRow(eng::Node*& row, const char* name, float y, const std::string& caption);
    void LayOutDataRow(eng::Menu* menu, float y);
    void ShowImportPicker(int page);
    void ClosePicker();
    int ImportRowsPerPage() const;
    void ChooseImport(const std::string& name);

    int createdLanguage_ = 0;
    int type_ = TYPE_TITLE;
    std::vector<std::string> importList_;
    std::function<void(eng::Ref*)> callback_;
    eng::MenuItem* deleteButton_ = nullptr;
    eng::Node* musicRow_ = nullptr;
    eng::Node* soundRow_ = nullptr;
    eng::Node* languageRow_ = nullptr;
    eng::Node* previewRow_ = nullptr;
    int shownLanguage_ = 0;
    SaveLoadLayer* deleteScreen_ = nullptr;
    eng::Node* picker_ = nullptr;
    int importPage_ = 0;
};
