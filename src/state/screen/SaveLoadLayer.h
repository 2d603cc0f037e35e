#pragma once

#include <json/json.h>

#include <ctime>
#include <functional>
#include <string>

#include "ui/TouchBlockLayer.h"

namespace eng {
class Label;
class Node;
class Ref;
}  // namespace eng

// The six save slots and one action on a chosen slot: save, load, delete, export or import.
class SaveLoadLayer : public TouchBlockLayer {
public:
    enum Mode {
        MODE_SAVE = 0,
        MODE_LOAD = 1,
        MODE_DELETE = 2,
        MODE_EXPORT = 3,
        MODE_IMPORT = 4,
    };
    static constexpr int kSlotCount = 6;
    static constexpr int kSlotTag = 100;  // a slot's item carries 100 + its number
    static constexpr int kWaitTag = 1000;

    static SaveLoadLayer* create(int mode);
    using TouchBlockLayer::init;
    bool init(int mode);
    ~SaveLoadLayer() override;

    // Called with the cancel button when it is pressed (the owner hides the layer).
    void SetBackCallback(std::function<void(eng::Ref*)> callback) { back_ = std::move(callback); }
    void Refresh(int mode);
    // Rebuilds the slot list; leaves the current save slot at the last one listed.
    void Refresh();
    // The back key: closes a question or message shown over the slots (true), or answers false
    // when there is none (the owner then closes the screen).
    bool Back();
    // The host finished an import: the list shows the new file.
    void ImportEnd();

    int GetMode() const { return mode_; }
    bool HasSave(int slot) const { return slot >= 0 && slot < kSlotCount && hasSave_[slot]; }
    // The most recently built save/load screen that is still alive.
    static SaveLoadLayer* GetCurrent();

    // The text of a slot's box from its information half (for a readable slot).
    static std::string SlotText(int slot, const Json::Value& info);
    // The export name of the current slot at a moment: "game3_20261223-041500.sav".
    static std::string ExportName(const std::string& slotFile, const std::tm& local);

    const char* getDescription() const override { return "SaveLoadLayer"; }

    // Shows a message over the screen (what the host reported, an import or export result).
    void Tell(const std::string& text);

private:
    void ListenToHost();
    void AddSlot(eng::Node* menu, int slot);
    void OnSlot(eng::Ref* item);
    void Ask(const std::string& text, std::function<void()> onOk);
    void SaveNow();
    void DoSave();
    void DoLoad();
    void DoDelete();
    void DoExport();
    void DoImport();

    int mode_ = MODE_SAVE;
    eng::Node* slotNode_ = nullptr;
    eng::Label* title_ = nullptr;
    std::function<void(eng::Ref*)> back_;
    bool hasSave_[kSlotCount] = {};
    bool readable_[kSlotCount] = {};
    int slot_ = 0;
};
