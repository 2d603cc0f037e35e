/*
 * Holds up to three pictures as child nodes and shows at most one of them, following the enabled
 * and pressed state. Each image setter goes through replaceImage, which swaps the child and then
 * recomputes the visibility. The state overrides call MenuItem first and recompute afterwards,
 * because the choice reads the flags kept there.
 */
#include "engine/render/MenuItemSprite.h"

namespace eng {

namespace {
// Tags that keep the three pictures apart from whatever else a game adds to the item.
constexpr int kNormalTag = 0x4E4F524D;
constexpr int kSelectedTag = 0x53454C45;
constexpr int kDisabledTag = 0x44495341;
}  // namespace

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const Callback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const Callback& callback) {
    auto* item = new MenuItemSprite();
    if (item->initWithNormalSprite(normal, selected, disabled, callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const Callback& callback) {
    // Fails before the callback is set or a child is added, since the normal picture also gives
    // the item its size.
    if (!normal) return false;
    initWithCallback(callback);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    // Without this test a node that is set twice would be removed and then added again.
    if (image == slot) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint(Vec2::ZERO);
        image->setPosition(Vec2::ZERO);
        addChild(image, 0, tag);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image, kNormalTag);
    // Runs even when the node is unchanged, so setting it again picks up a new size; null leaves
    // the old size.
    if (normal_) setContentSize(normal_->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image, kSelectedTag);
}
void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image, kDisabledTag);
}

void MenuItemSprite::updateImagesVisibility() {
    // The two conditions need opposite values of enabled_, so they are never both true. A disabled
    // item without a disabled picture shows the normal one, even while pressed.
    bool showSelected = enabled_ && selected_ && selectedImage_;
    bool showDisabled = !enabled_ && disabled_;
    if (normal_) normal_->setVisible(!showSelected && !showDisabled);
    if (selectedImage_) selectedImage_->setVisible(showSelected);
    if (disabled_) disabled_->setVisible(showDisabled);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

}  // namespace eng
