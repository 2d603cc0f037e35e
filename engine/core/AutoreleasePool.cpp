/*
 * Holds pointers and gives their references back in batches: addObject stores a pointer without
 * retaining it, and clear releases once per stored entry, so an object added twice is released
 * twice. PoolManager stacks the pools, and drain clears the one on top.
 */
#include "engine/core/AutoreleasePool.h"

#include <algorithm>

#include "engine/core/Ref.h"

namespace eng {

AutoreleasePool::AutoreleasePool() {
    objects_.reserve(256);
    draining_.reserve(256);
}

AutoreleasePool::~AutoreleasePool() {
    clear();
}

void AutoreleasePool::addObject(Ref* object) {
    objects_.push_back(object);
}

void AutoreleasePool::clear() {
    // Swap first: a destructor may autorelease new objects, which then wait for the next drain.
    draining_.swap(objects_);
    for (Ref* object : draining_) object->release();
    draining_.clear();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

PoolManager::PoolManager() {
    pools_.push_back(&root_);
}

PoolManager* PoolManager::getInstance() {
    static PoolManager instance;
    return &instance;
}

AutoreleasePool* PoolManager::getCurrentPool() {
    return pools_.back();
}

void PoolManager::drain() {
    getInstance()->getCurrentPool()->clear();
}

void PoolManager::push(AutoreleasePool* pool) {
    pools_.push_back(pool);
}

void PoolManager::pop() {
    // The root pool stays at the bottom, so getCurrentPool still has an entry to return after
    // surplus pops.
    if (pools_.size() > 1) pools_.pop_back();
}

}  // namespace eng
