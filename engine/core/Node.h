#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/core/Vector.h"

namespace eng {

class Action;
class Renderer;
class Scene;

// What a node passes down to its children while drawing: the transform from its space to output
// pixels and the displayed (cascaded) colour and opacity.
struct VisitState {
    AffineTransform toPixels;
    Color3B color;
    uint8_t opacity = 255;
};

// The scene graph's element. A parent retains its children; children draw in z order, then in the
// order they were added. Colour and opacity cascade to the children. Removing a node from a running
// tree stops its actions, timers and listeners, so no callback ever reaches a dead node.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- tree ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    // A direct child with the name, or nullptr.
    Node* getChildByName(const std::string& name) const;
    // The first node with the name anywhere below this one (breadth first), or nullptr.
    Node* findDescendantByName(const std::string& name) const;
    template <typename T>
    T getChildByTag(int tag) const {
        return dynamic_cast<T>(getChildByTag(tag));
    }
    template <typename T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    const Vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // `cleanup` stops the removed node's actions, timers and listeners (the usual case).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);
    // The scene this node is part of, or nullptr.
    Scene* getScene() const;

    // --- properties ---
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    // A retained user object (released with the node).
    void setUserObject(Ref* object) { AssignRef(userObject_, object); }
    Ref* getUserObject() const { return userObject_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Anchor in 0..1 of the content size; the position places this point of the node.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return contentSize_; }
    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    // The uniform scale (the x scale when they differ).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // Tint and opacity of this node; what shows is multiplied with the parent's (cascading).
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    // Whether this node's colour and opacity pass on to its children (on by default; a colour
    // layer keeps its fill to itself).
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    // The colour and opacity after cascading from every ancestor.
    Color3B getDisplayedColor() const;
    uint8_t getDisplayedOpacity() const;

    // --- geometry ---
    // Transform from this node's space to its parent's.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    size_t getNumberOfRunningActionsByTag(int tag) const;

    // --- time ---
    // Calls update(dt) every frame while the node is in the running scene.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // Calls the function every `interval` seconds (0: every frame), `repeat` more times after the
    // first (REPEAT_FOREVER for no end), the first call after `delay`. The key names the timer.
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                  float delay, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Pauses or resumes this node's actions, timers and listeners.
    void pause();
    void resume();

    // --- life cycle (the Director and the parent call these) ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, timers and listeners of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- drawing ---
    virtual void visit(Renderer& renderer, const VisitState& parent);
    // Draws this node alone, given the transform to output pixels.
    virtual void draw(Renderer& renderer, const VisitState& state);
    // Sorts the children by z order then arrival; done lazily before drawing.
    void sortAllChildren();

    // A short type name for tree dumps.
    virtual const char* getDescription() const { return "Node"; }

    Node();

protected:
    // Order of the children as drawn; the dispatcher walks it for touch order.
    void insertChild(Node* child, int z);
    void detachChild(Node* child, long index, bool cleanup);
    void markTransformDirty() { transformDirty_ = true; }

    Vector<Node*> children_;
    Node* parent_ = nullptr;
    int localZOrder_ = 0;
    unsigned int orderOfArrival_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;
    void* userData_ = nullptr;
    Ref* userObject_ = nullptr;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    Color3B color_;
    uint8_t opacity_ = 255;
    bool visible_ = true;
    bool cascadeColor_ = true;
    bool cascadeOpacity_ = true;
    bool running_ = false;
    bool reorderDirty_ = false;
    mutable bool transformDirty_ = true;
    mutable AffineTransform transform_;
};

}  // namespace eng
