/*
 * Runs a callback when activated and shows the pressed and hovered states by darkening a node's
 * colour. The state setters only store a flag and call updateFeedbackLook, which works out the
 * tint from all the flags together.
 */
#include "engine/render/MenuItem.h"

namespace eng {

MenuItem* MenuItem::create() {
    return CreateAutoreleased<MenuItem>();
}

MenuItem* MenuItem::create(const Callback& callback) {
    auto* item = new MenuItem();
    if (item->initWithCallback(callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItem::init() {
    return initWithCallback(nullptr);
}

bool MenuItem::initWithCallback(const Callback& callback) {
    anchorPoint_ = Vec2::ANCHOR_MIDDLE;
    callback_ = callback;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // Keep the item alive while its callback runs (it may remove the whole screen).
    retain();
    // The copy keeps the running function intact even if the callback replaces callback_.
    Callback callback = callback_;
    callback(this);
    release();
}

MenuItem::~MenuItem() {
    if (feedbackNode_) feedbackNode_->release();
}

void MenuItem::selected() {
    selected_ = true;
    updateFeedbackLook();
}
void MenuItem::unselected() {
    selected_ = false;
    updateFeedbackLook();
}

void MenuItem::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    updateFeedbackLook();
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    updateFeedbackLook();
}

void MenuItem::setFeedbackNode(Node* node) {
    if (node == feedbackNode_) return;
    const bool wasSelected = selected_, wasHovered = hovered_;
    selected_ = hovered_ = false;
    updateFeedbackLook();  // the old node gets its own colour back
    // The new node is retained first, in case the old one holds the last other reference to it.
    if (node) node->retain();
    if (feedbackNode_) feedbackNode_->release();
    feedbackNode_ = node;
    selected_ = wasSelected;
    hovered_ = wasHovered;
    updateFeedbackLook();
}

void MenuItem::updateFeedbackLook() {
    Node* target = feedbackNode_ ? feedbackNode_ : this;
    // Disabled wins over pressed, and pressed over hovered; 255 means no tint.
    const uint8_t tint = !enabled_ ? 255 : selected_ ? kPressedTint : hovered_ ? kHoverTint : 255;
    if (tint == 255) {
        if (tinted_) target->setColor(untinted_);
        tinted_ = false;
        return;
    }
    // The colour is saved only on going from untinted to tinted. Moving from hovered to pressed
    // therefore scales the original colour, not the already darkened one.
    if (!tinted_) untinted_ = target->getColor();
    tinted_ = true;
    // The product is computed as int, so it cannot overflow a byte: a channel of 100 at tint 200
    // gives 20000 / 255 = 78.
    auto scale = [tint](uint8_t c) { return static_cast<uint8_t>(c * tint / 255); };
    target->setColor(Color3B(scale(untinted_.r), scale(untinted_.g), scale(untinted_.b)));
}

// The result is in the parent's space, which is what Menu compares its converted touch point with.
Rect MenuItem::rect() const {
    const Size& size = getContentSize();
    return getNodeToParentTransform().applyToRect(Rect(0, 0, size.width, size.height));
}

}  // namespace eng
