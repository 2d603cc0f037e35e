#pragma once

#include "engine/core/Ref.h"

namespace eng {

// The engine's integer object, passed as a callback argument.
class Integer : public Ref {
public:
    static Integer* create(int value) { return CreateAutoreleased<Integer>(value); }
    bool init(int value) {
        value_ = value;
        return true;
    }
    int getValue() const { return value_; }

private:
    int value_ = 0;
};

}  // namespace eng
