/*
 * Routes touches and the mouse pointer to the menu's items and lays those items out in a column or
 * row. initWithArray registers one listener whose callbacks lead to the private handlers, and both
 * touch and hover find their item through getItemAt. A touch sets tracking_ and selectedItem_ when
 * it begins, may change the selection as it moves, and clears both when it ends or is cancelled.
 * Removing an item or leaving the scene also drops these pointers.
 */
#include "engine/render/Menu.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/render/MenuItem.h"

namespace eng {

Menu* Menu::create() {
    return CreateAutoreleased<Menu>();
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

Menu* Menu::createWithItem(MenuItem* item) {
    Vector<MenuItem*> items;
    items.pushBack(item);
    return createWithArray(items);
}

bool Menu::init() {
    return initWithArray(Vector<MenuItem*>());
}

bool Menu::initWithArray(const Vector<MenuItem*>& items) {
    Layer::init();
    const Size& size = Director::getInstance()->getWinSize();
    setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
    int z = 0;
    // Later items get a higher z, so where two overlap the later one is in front and getItemAt
    // finds it first.
    for (MenuItem* item : items) Layer::addChild(item, z++);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    listener->onTouchCancelled = [this](Touch* touch, Event*) { onTouchCancelled(touch); };
    listener->onHover = [this](const Vec2& location, bool covered) { return onHover(location, covered); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

bool Menu::onHover(const Vec2& location, bool covered) {
    MenuItem* item = nullptr;
    // A covered pointer, or a disabled or hidden menu, leaves item null, which also takes the
    // hover look off the previous item.
    if (!covered && enabled_ && visible_) item = getItemAt(location);
    setHoveredItem(item);
    return item != nullptr;
}

// The hovered item is retained: a screen may empty the menu (removeAllChildren) under the pointer.
void Menu::setHoveredItem(MenuItem* item) {
    if (item == hoveredItem_) return;
    if (item) item->retain();
    if (hoveredItem_) {
        // The old item is reset before its release, since that release may destroy it.
        hoveredItem_->setHovered(false);
        hoveredItem_->release();
    }
    hoveredItem_ = item;
    if (hoveredItem_) hoveredItem_->setHovered(true);
}

Menu::~Menu() {
    if (hoveredItem_) hoveredItem_->release();
}

// Only menu items belong in a menu; anything else is refused.
void Menu::addChild(Node* child) {
    // A null child gets z 0 and tag -1 here, then fails the cast in the overload with a tag, so it
    // is ignored.
    addChild(child, child ? child->getLocalZOrder() : 0);
}
void Menu::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->getTag() : -1);
}

void Menu::addChild(Node* child, int localZOrder, int tag) {
    if (dynamic_cast<MenuItem*>(child)) Layer::addChild(child, localZOrder, tag);
}

void Menu::addChild(Node* child, int localZOrder, const std::string& name) {
    if (dynamic_cast<MenuItem*>(child)) Layer::addChild(child, localZOrder, name);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Both pointers are dropped before the base class removes the child, which may free it. If the
    // finger then lifts without moving onto another item, onTouchEnded finds null and activates
    // nothing.
    if (child == selectedItem_) {
        selectedItem_ = nullptr;
        tracking_ = false;
    }
    if (child == hoveredItem_) setHoveredItem(nullptr);
    Layer::removeChild(child, cleanup);
}

void Menu::onExit() {
    // The pressed item gets its normal look back, so it does not appear pressed if the menu is
    // shown again.
    if (tracking_ && selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    tracking_ = false;
    setHoveredItem(nullptr);
    Layer::onExit();
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
    return getItemAt(touch->getLocation());
}

MenuItem* Menu::getItemAt(const Vec2& location) {
    // Item rectangles are in the menu's own space, so the point is converted once before the loop.
    Vec2 local = convertToNodeSpace(location);
    // Front-most first: the children as drawn, from the last.
    sortAllChildren();
    const auto& children = children_.data();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // Hidden or disabled items are skipped and do not block, so an item behind one can still
        // be hit.
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // One touch at a time: while tracking_ is set, a second finger is refused. Returning false
    // leaves the touch unclaimed.
    if (tracking_ || !enabled_ || !visible_) return false;
    selectedItem_ = getItemForTouch(touch);
    if (!selectedItem_) return false;
    tracking_ = true;
    selectedItem_->selected();
    return true;
}

// The selection follows the finger. Sliding from item A into a gap unselects A and leaves null;
// sliding on to item B selects B, and lifting there activates B.
void Menu::onTouchMoved(Touch* touch) {
    MenuItem* item = getItemForTouch(touch);
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    (void)touch;
    // The lift position is not tested again; the last begin or move decides. The touch state is
    // cleared before activate, because the callback may change or remove this menu, and no member
    // is used after it.
    tracking_ = false;
    MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    if (!item) return;
    item->unselected();
    // The menu or the item may have been disabled while the finger was down.
    if (enabled_) item->activate();
}

void Menu::onTouchCancelled(Touch*) {
    tracking_ = false;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
}

void Menu::alignItemsVertically() {
    alignItemsVerticallyWithPadding(5.0f);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at -padding cancels the extra gap, as n items have n - 1 gaps. Heights 40 and 20
    // with padding 5 give 65, so y starts at 32.5 and the centres land at 12.5 and -22.5. This
    // relies on the items' middle anchor.
    float height = -padding;
    for (Node* child : children_) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2.0f;
    for (Node* child : children_) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0, y - h / 2.0f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally() {
    alignItemsHorizontallyWithPadding(5.0f);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Same scheme from left to right: widths 30 and 50 with padding 10 give 90, so x starts at -45
    // and the centres are -30 and 20.
    float width = -padding;
    for (Node* child : children_) width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2.0f;
    for (Node* child : children_) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w / 2.0f, 0));
        x += w + padding;
    }
}

}  // namespace eng
