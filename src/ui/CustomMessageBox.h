#pragma once

#include <string>

#include "ui/BoxData.h"
#include "ui/MessageBoxBase.h"

// The ready-made message boxes. When the box has been built and a callback is set, the callback
// hears "POPUP" once, before the caller adds the box anywhere; then the key of the pushed button.
class CustomMessageBox : public MessageBoxBase {
public:
    enum BoxType {
        BOX_CLOSE = 0,      // one button: "OK", key "CLOSE"
        BOX_OK_CANCEL = 1,  // "OK" (key "OK") and "CANCEL" (key "CANCEL")
    };

    // nullptr when the box cannot be made (for example without the "BOX" picture).
    static CustomMessageBox* create(int type, const std::string& message);
    static CustomMessageBox* create(int type, const std::string& message, const BoxCallback& callback);
    static CustomMessageBox* create(const BoxData& data);

    // The standard 480 x 300 box of the type; any other type gets no buttons.
    static void InitBoxData(BoxData& data, int type, const std::string& message);
};
