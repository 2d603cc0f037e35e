#pragma once

#include <string>

#include "engine/core/Ref.h"

namespace eng {

// The engine's text object, passed as a callback argument (for example a layer's result key).
class String : public Ref {
public:
    static String* create(const std::string& text);
    bool init(const std::string& text) {
        text_ = text;
        return true;
    }
    const char* getCString() const { return text_.c_str(); }
    const std::string& getString() const { return text_; }
    // Like strcmp: 0 when equal.
    int compare(const char* text) const { return text_.compare(text ? text : ""); }
    bool isEqual(const std::string& text) const { return text_ == text; }
    int intValue() const;

private:
    std::string text_;
};

}  // namespace eng
