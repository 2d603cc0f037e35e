/*
 * Builds a coloured layer the size of the visible area and registers one touch listener that
 * forwards to the virtual handlers. The claim is decided at the beginning of a touch: the layer
 * and its ancestors must be visible and the point must lie in the layer's rectangle. Hover answers
 * by the same test. A derived layer changes what happens by overriding the handlers, with no
 * listener of its own.
 */
#include "ui/TouchBlockLayer.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/Touch.h"

TouchBlockLayer* TouchBlockLayer::create(const eng::Color4B& color) {
    auto* layer = new TouchBlockLayer();
    if (!layer->initWithBlockColor(color)) {
        delete layer;
        return nullptr;
    }
    // Reached only after a successful init, so a caller that wants to keep the layer must add it
    // to a parent or retain it.
    layer->autorelease();
    return layer;
}

bool TouchBlockLayer::initWithBlockColor(const eng::Color4B& color) {
    eng::Director* director = eng::Director::getInstance();
    if (!initWithColor(color, visibleSize_.width, visibleSize_.height)) return false;

    auto* listener = eng::EventListenerTouchOneByOne::create();
    if (!listener) return false;
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this](eng::Touch* touch, eng::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](eng::Touch* touch, eng::Event* event) {
        onTouchCancelled(touch, event);
    };
    // What a blocking layer covers is not hovered either: the buttons behind it keep their look.
    listener->onHover = [this](const eng::Vec2& location, bool) {
        for (const eng::Node* node = this; node; node = node->getParent())
            if (!node->isVisible()) return false;
        return eng::Rect(eng::Vec2::ZERO, getContentSize()).containsPoint(convertToNodeSpace(location));
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

bool TouchBlockLayer::onTouchBegan(eng::Touch* touch, eng::Event*) {
    // Hiding an ancestor does not change the layer's own visible flag, so the walk goes up to the
    // root. Without it a layer inside a hidden panel would still claim touches.
    for (const eng::Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    const eng::Vec2 local = convertToNodeSpace(touch->getLocation());
    return eng::Rect(eng::Vec2::ZERO, getContentSize()).containsPoint(local);
}

void TouchBlockLayer::onTouchMoved(eng::Touch*, eng::Event*) {}

void TouchBlockLayer::onTouchEnded(eng::Touch*, eng::Event*) {}

void TouchBlockLayer::onTouchCancelled(eng::Touch*, eng::Event*) {}
