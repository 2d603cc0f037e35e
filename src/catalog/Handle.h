#pragma once

#include <memory>

// Pointers into the run and the catalog that outlive them. Loading a save, starting a new run or a
// language change (which rebuilds the catalog and carries the run over through its save record)
// replaces every Character, Item, Skill and record while layers on the screen may still point at
// them. An object that layers keep derives from Trackable; a layer keeps it in a Handle, which
// reads like the raw pointer but answers nullptr once the object is gone, so a stale pointer is
// never followed. On its next refresh a layer whose handle went empty looks its object up again
// (by the member index, the item ID, ... it was built for) or closes.
class Trackable {
public:
    Trackable() : alive_(std::make_shared<char>(0)) {}
    // A copy is another object: it has its own liveness, and keeps it when assigned to.
    Trackable(const Trackable&) : Trackable() {}
    Trackable& operator=(const Trackable&) { return *this; }
    ~Trackable() = default;

    std::weak_ptr<const char> Liveness() const { return alive_; }

private:
    std::shared_ptr<char> alive_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* object) : object_(object) {  // NOLINT: meant to replace a raw pointer member
        if (object) alive_ = object->Liveness();
    }
    Handle& operator=(T* object) { return *this = Handle(object); }

    // The object, or nullptr when none was given or it has been destroyed since.
    T* get() const { return alive_.expired() ? nullptr : object_; }
    operator T*() const { return get(); }  // NOLINT: reads like the pointer it replaces
    T* operator->() const { return get(); }
    void reset() { *this = Handle(); }

private:
    T* object_ = nullptr;
    std::weak_ptr<const char> alive_;
};
