#include "ui/NodeUtil.h"

#include "engine/core/ActionInterval.h"
#include "engine/core/Node.h"

void Blink(eng::Node* sprite, float seconds) {
    if (!sprite) return;
    sprite->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::FadeIn::create(seconds), eng::FadeOut::create(seconds), nullptr)));
}

void SetNodeVisibleByTag(eng::Node* parent, int tag, bool visible) {
    eng::Node* child = parent ? parent->getChildByTag(tag) : nullptr;
    if (child) child->setVisible(visible);
}

void SetSpriteOpacityByTag(eng::Node* parent, int tag, uint8_t opacity) {
    eng::Node* child = parent ? parent->getChildByTag(tag) : nullptr;
    if (child) child->setOpacity(opacity);
}

// Both walks copy the child list first (the copy retains every child), so a child that a setter
// or a caller removes meanwhile stays valid until the walk is over.
void SetOpacityChildren(eng::Node* node, uint8_t opacity) {
    if (!node) return;
    const eng::Vector<eng::Node*> children = node->getChildren();
    for (eng::Node* child : children) {
        child->setOpacity(opacity);
        if (child->getChildrenCount() > 0) SetOpacityChildren(child, opacity);
    }
}

eng::Node* SearchChildByTag(eng::Node* node, int tag) {
    if (!node) return nullptr;
    const eng::Vector<eng::Node*> children = node->getChildren();
    for (eng::Node* child : children) {
        if (child->getTag() == tag) return child;
        if (child->getChildrenCount() == 0) continue;
        if (eng::Node* found = SearchChildByTag(child, tag)) return found;
    }
    return nullptr;
}
