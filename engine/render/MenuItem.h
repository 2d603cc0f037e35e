#pragma once

#include <functional>

#include "engine/core/Node.h"

namespace eng {

// A pushable area of its content size. The callback receives the item when the player lifts the
// finger on it. A disabled item gets no push. While pressed, and while the mouse is over it, the
// item (or the node set as its feedback node) is drawn darker, so that a touch is seen to be taken.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;

    static MenuItem* create();
    static MenuItem* create(const Callback& callback);
    bool init() override;
    bool initWithCallback(const Callback& callback);

    void setCallback(const Callback& callback) { callback_ = callback; }
    // Calls the callback (when enabled).
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setHovered(bool hovered);
    bool isHovered() const { return hovered_; }
    // The node tinted for the pressed and hover looks (kept alive by the item); nullptr: the item.
    void setFeedbackNode(Node* node);
    // The tints: pressed, and hovered with a mouse (multiplied into the node's own colour).
    static constexpr uint8_t kPressedTint = 170;
    static constexpr uint8_t kHoverTint = 220;
    ~MenuItem() override;
    // The content rectangle in the parent's space (what a touch has to hit).
    Rect rect() const;

    const char* getDescription() const override { return "MenuItem"; }

protected:
    void updateFeedbackLook();

    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
    bool hovered_ = false;
    Node* feedbackNode_ = nullptr;
    bool tinted_ = false;
    Color3B untinted_;
};

}  // namespace eng
