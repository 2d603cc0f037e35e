#pragma once

#include <string>

// A picture reference: "#name" is a sprite frame of a loaded atlas, any other text an image file.
struct ResourceData {
    bool isFrame = false;
    std::string name;
    float width = 0.0f;  // preferred size of 9-slice boxes; zero unless the data gives one
    float height = 0.0f;

    ResourceData() = default;
    explicit ResourceData(const std::string& text);
};
