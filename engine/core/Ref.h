#pragma once

namespace eng {

// Intrusive reference count. Objects made by T::create() start with one reference owned by the
// autorelease pool, which lets it go after the frame; whoever keeps the object retains it.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object deletes itself when none is left.
    void release();
    // Hands one reference to the current autorelease pool, released when the pool drains.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;

private:
    unsigned int referenceCount_ = 1;
};

// Retains the new object before releasing the old one, so assigning an object to itself is safe.
template <typename T>
void AssignRef(T*& slot, T* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

// The two-phase construction every engine class uses: allocate, init, autorelease; nullptr when
// init answers false.
template <typename T, typename... Args>
T* CreateAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(static_cast<Args&&>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace eng
