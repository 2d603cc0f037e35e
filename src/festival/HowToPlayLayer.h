#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/TouchBlockLayer.h"

namespace eng {
class Menu;
class Ref;
}  // namespace eng

// The one-screen rules of a festival game: a dimmed screen with a box holding the title, the
// pictures of what the player meets, the rules, the keys, and a button that starts the game.
// The owner adds it at (0, 0) with a high z order; closing removes it and calls the callback.
class HowToPlayLayer : public TouchBlockLayer {
public:
    // Texts are system-string keys; pictures (resource keys, or "#frame.png") show in a row above the rules.
    static HowToPlayLayer* create(const std::string& titleKey, const std::string& rulesKey,
                                  const std::string& keysKey, const std::vector<std::string>& pictures,
                                  const std::function<void()>& onClose);

    // The start button, the keyboard's Enter or Space: closes the screen (once).
    void Close();

    const char* getDescription() const override { return "HowToPlayLayer"; }

private:
    bool initWithTexts(const std::string& titleKey, const std::string& rulesKey, const std::string& keysKey,
                       const std::vector<std::string>& pictures);

    std::function<void()> onClose_;
    bool closed_ = false;
};
