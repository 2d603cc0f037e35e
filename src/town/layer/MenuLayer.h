#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "frame/core/GameProtocol.h"

class Character;
class EventLayer;
class Item;
class PanelNode;
class Skill;
class TouchBlockLayer;
namespace eng {
class Label;
class Menu;
class MenuItem;
class Node;
class Ref;
class Scale9Sprite;
}  // namespace eng

// The item and skill menu: a paged list on the right of the screen (the run's items, a member's
// skills, weapons or armour), and, when a target is needed, the family panels and a question on
// the left. Healing, spell points, books, food and forgetting happen here; the rest is reported to
// the owner ("main" when the menu closes, "study", "USE_ITEM:" and "USE_SKILL:" with an ID).
class MenuLayer : public eng::Layer, public GameProtocol {
public:
    enum Mode {
        MODE_CLOSED = 0,
        MODE_ITEM_LIST = 1,
        MODE_ITEM_TARGET = 2,
        MODE_FORGET_SKILL = 3,
        MODE_SKILL_LIST = 4,
        MODE_SKILL_TARGET = 5,
        MODE_WEAPON = 6,
        MODE_ARMOR = 7,
        MODE_TEACH_SKILL = 8,
    };
    enum Kind {
        KIND_TOWN = 0,
        KIND_TOWER = 1,
    };
    // Row tags are kRowTag + 1 ... kRowTag + rows; the list's menu has kRowTag.
    static constexpr int kRowTag = 1000;
    static constexpr float kListLeft = 640.0f;
    static constexpr float kRowHeight = 50.0f;

    // Hears an eng::String; the equip callback hears the touched row (its user data is the Item).
    using Callback = std::function<void(eng::Ref*)>;
    // The owner's story layer lives above this layer: the menu asks the owner to play a page on
    // it, and hears `end` when the page is over.
    using PlayStory = std::function<void(int page, const std::function<void()>& end)>;

    static MenuLayer* create(const std::vector<Character*>& members, EventLayer* eventLayer,
                             const PlayStory& playStory, const Callback& callback);
    using eng::Layer::init;
    bool init(const std::vector<Character*>& members, EventLayer* eventLayer, const PlayStory& playStory,
              const Callback& callback);

    void SetType(int kind) { kind_ = kind; }
    int GetType() const { return kind_; }
    void SetCallback(const Callback& callback) { callback_ = callback; }
    void SetEquipCallback(const Callback& callback) { equipCallback_ = callback; }

    void ChangeMode(int mode);
    int GetMode() const { return mode_; }
    void Refresh();
    // Fill the rows; the list kind is where CLOSE leads.
    void RefreshItem(int listKind);
    void RefreshSkill(int listKind);
    void RefreshWeapon(int listKind);
    void RefreshArmor(int listKind);
    void RefreshPanel();
    void ResetPanel(int kind, const std::string& text);
    // The back key: what the CLOSE or CANCEL button on screen would do.
    void Back();
    // Closed without telling the owner (the owner is taking the screen over itself).
    void Close();

    void SetCurrentCharacter(Character* member) { member_ = member; }
    Character* GetCurrentCharacter() const { return member_; }
    Item* GetCurrentItem() const { return item_; }
    Skill* GetCurrentSkill() const { return skill_; }
    const std::string& GetBookSkill() const { return bookSkill_; }
    int GetPage() const { return page_; }
    int GetRowsPerPage() const { return rows_; }
    PanelNode* GetPanelNode() const { return panels_; }

    void ShowItemList(eng::Ref* sender);
    // Touch handlers.
    void PushItem(eng::Ref* row);
    void PushCharacterPanel(eng::Ref* panel);
    void PushBack(eng::Ref* button);
    void PushPrevItem(eng::Ref* sender);
    void PushNextItem(eng::Ref* sender);
    void CloseEvent(eng::Ref* answer);

    // Steps; UseSkill answers true when a target is now to be chosen, UseFood when it was eaten.
    void UseItem(Item* item);
    bool UseSkill(Skill* skill);
    bool UseFood();
    void ExecuteSkill(const std::string& id);
    void SpendSp();
    bool IsUsableItem(const Item* item) const;
    bool IsUsableSkill(const Skill* skill) const;
    void ShowEvent(const std::string& eventId, const std::string& detail, int buttons);
    void DungEvent(Character* member);
    // The dung story is over: the panels show the member as it is now.
    void StoryEnd();
    std::string GetItemString(const Item* item) const;
    void RefreshItemPageInfo(int count);

    const char* getDescription() const override { return "MenuLayer"; }

private:
    bool BuildList();
    bool BuildInfo();
    void ShowRows(int count, const std::function<void(eng::MenuItem* row, int index)>& fill);
    void FillRow(eng::MenuItem* row, const std::string& icon, const std::string& text,
                 const std::string& help, const eng::Color3B& color, void* userData);
    void FillItemRows(const std::vector<Item*>& items);
    void ShowTarget(const std::string& help, const char* questionKey, int cancelTo);
    void UseItemOn(Character* target);
    // One piece of the current item is spent; the menu goes back to the list after the last.
    void SpendItem();
    void Warn(const std::string& text);
    void Tell(const std::string& message);

    std::vector<Character*> members_;
    EventLayer* event_ = nullptr;
    PlayStory playStory_;
    Callback callback_;
    Callback equipCallback_;

    int mode_ = MODE_CLOSED;
    int kind_ = KIND_TOWN;
    Character* member_ = nullptr;
    Item* item_ = nullptr;
    Skill* skill_ = nullptr;
    std::string bookSkill_;
    int page_ = 0;
    int rows_ = 1;
    int first_ = 0;  // index of the first entry on the page shown

    TouchBlockLayer* block_ = nullptr;
    eng::Node* panelContainer_ = nullptr;
    eng::Node* listContainer_ = nullptr;
    eng::Node* infoContainer_ = nullptr;
    PanelNode* panels_ = nullptr;
    eng::Menu* listMenu_ = nullptr;
    std::vector<eng::MenuItem*> rowItems_;
    eng::MenuItem* close_ = nullptr;
    eng::MenuItem* prev_ = nullptr;
    eng::MenuItem* next_ = nullptr;
    eng::Label* pageLabel_ = nullptr;
    eng::Label* emptyLabel_ = nullptr;
    eng::Label* emptyShadow_ = nullptr;
    eng::Menu* infoMenu_ = nullptr;
    eng::Scale9Sprite* infoBox_ = nullptr;
    eng::Label* infoLabel_ = nullptr;
    eng::MenuItem* cancel_ = nullptr;
};
