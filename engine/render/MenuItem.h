#pragma once

#include <functional>

#include "engine/core/Node.h"

namespace eng {

// A pushable area of its content size. The callback receives the item when the player lifts the
// finger on it. A disabled item gets no push.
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
    // The content rectangle in the parent's space (what a touch has to hit).
    Rect rect() const;

    const char* getDescription() const override { return "MenuItem"; }

protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace eng
