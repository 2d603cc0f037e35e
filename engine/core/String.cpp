/*
 * Creates autoreleased text objects and reads their leading decimal integer, 0 when there is none.
 */
#include "engine/core/String.h"

#include <cstdlib>

namespace eng {

String* String::create(const std::string& text) {
    return CreateAutoreleased<String>(text);
}

int String::intValue() const {
    return static_cast<int>(std::strtol(text_.c_str(), nullptr, 10));
}

}  // namespace eng
