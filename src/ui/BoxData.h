#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace eng {
class Ref;
}

// What a message box reports to its owner: an eng::String holding "POPUP" once the box is built,
// then the key of the pushed button.
using BoxCallback = std::function<void(eng::Ref*)>;

// One button of a message box.
struct ButtonData {
    std::string text;        // drawn on the button, already localised
    std::string key;         // handed to the callback when the button is pushed
    std::string pictureKey;  // resource key of the button picture
    eng::Color3B color = eng::Color3B::WHITE;
};

// The description of a message box.
struct BoxData {
    std::string boxPictureKey;  // resource key of the background; empty means "BOX"
    std::string message;        // rich-text markup
    BoxCallback callback;
    std::vector<ButtonData> buttons;
    float width = 900.0f;
    float height = 500.0f;
    // The message area is the box less these margins.
    float topMargin = 0.0f;
    float bottomMargin = 0.0f;
    float leftMargin = 0.0f;
    float rightMargin = 0.0f;
    float buttonRow = 0.0f;  // vertical position of the buttons inside the box
};
