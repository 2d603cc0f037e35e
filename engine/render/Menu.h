#pragma once

#include "engine/core/Layer.h"
#include "engine/core/Vector.h"

namespace eng {

class EventListenerTouchOneByOne;
class MenuItem;
class Touch;

// Holds menu items and turns touches into pushes: a touch that begins on an enabled, visible item
// selects it, and lifting the finger on the same item activates it. The menu claims and swallows
// every touch that begins on one of its items. As in the classic engines a new menu sits at the
// centre of the design area; most screens set its position to (0, 0).
class Menu : public Layer {
public:
    // create(a, b, nullptr): the list ends at the first nullptr.
    template <typename... Rest>
    static Menu* create(MenuItem* first, Rest... rest) {
        Vector<MenuItem*> items;
        for (MenuItem* item : {first, static_cast<MenuItem*>(rest)...}) {
            if (!item) break;
            items.pushBack(item);
        }
        return createWithArray(items);
    }
    static Menu* create();
    static Menu* createWithArray(const Vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    bool init() override;
    bool initWithArray(const Vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void onExit() override;
    ~Menu() override;
    const char* getDescription() const override { return "Menu"; }

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    MenuItem* getItemForTouch(Touch* touch);
    MenuItem* getItemAt(const Vec2& location);

    // The mouse pointer's item (hover look), front-most first as for a touch.
    bool onHover(const Vec2& location, bool covered);
    void setHoveredItem(MenuItem* item);

    MenuItem* selectedItem_ = nullptr;
    MenuItem* hoveredItem_ = nullptr;
    bool enabled_ = true;
    bool tracking_ = false;
};

}  // namespace eng
