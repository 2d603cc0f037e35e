#pragma once

#include <cstddef>
#include <vector>

namespace eng {

class Ref;

// Objects handed over by Ref::autorelease(), released together when the pool drains.
class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    // Releases every object added so far (objects added while draining wait for the next drain).
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

// The stack of pools; the Director drains the current one after every frame.
class PoolManager {
public:
    static PoolManager* getInstance();
    AutoreleasePool* getCurrentPool();
    // Drains the current pool (tests call this in place of a frame).
    static void drain();

    void push(AutoreleasePool* pool);
    void pop();

private:
    PoolManager();
    std::vector<AutoreleasePool*> pools_;
    AutoreleasePool root_;
};

}  // namespace eng
