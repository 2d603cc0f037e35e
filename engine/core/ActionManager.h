#pragma once

#include <cstddef>
#include <vector>

namespace eng {

class Action;
class Node;

// Runs the actions of every node. It retains the actions, not the nodes: a node removes its
// actions when it is cleaned up or destroyed.
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    // For a node being destroyed: the actions lose their target without being stopped.
    void dropAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

private:
    struct Entry {
        Action* action = nullptr;
        Node* target = nullptr;
        bool paused = false;
        bool dead = false;
    };
    void kill(Entry& entry, bool stop);
    void compact();

    std::vector<Entry> entries_;
    bool updating_ = false;
    bool dirty_ = false;
    bool compacting_ = false;
    std::vector<Action*> released_;
};

}  // namespace eng
