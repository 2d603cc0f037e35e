#pragma once

#include <map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/EventKeyboard.h"
#include "engine/core/EventListener.h"
#include "engine/core/Types.h"

namespace eng {

class EventListener;
class EventListenerTouchOneByOne;
class Node;
class Touch;

// Delivers touches and keys to the listeners. The platform's mouse, finger and keyboard events
// and the script runner's taps all enter through dispatchTouch / dispatchKey.
class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The listener hears events while the node is running and visible; removed with the node.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority 0 is reserved for the scene graph.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    // While disabled (for example during a scene transition) input is dropped.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // One phase of touch `id` at a point in design coordinates.
    void dispatchTouch(EventTouch::EventCode code, int id, const Vec2& location);
    void dispatchKey(EventKeyboard::KeyCode code, bool pressed);
    // The mouse moved with no button held (hover looks), or left the window.
    void dispatchHover(const Vec2& location);
    void clearHover();
    // True while some listener holds a claimed touch.
    bool hasClaimedTouches() const;

private:
    struct Ordered {
        EventListener* listener;
        long order;
    };
    void collectListeners(EventListener::Type type);
    void sortSceneGraphOrder();
    void cleanupRemoved();
    void deliverHover(const Vec2& location, bool covered);
    void deliverTouch(EventListenerTouchOneByOne* listener, EventTouch& event, Touch* touch, bool& swallowed);

    std::vector<EventListener*> listeners_;
    std::vector<Ordered> scratch_;
    std::map<int, Touch*> touches_;
    int dispatching_ = 0;
    bool enabled_ = true;
    bool needsCleanup_ = false;
};

}  // namespace eng
