/*
 * Turns a box type and a text into a BoxData and builds a message box from it. The shorter create
 * overloads fill a BoxData through InitBoxData and hand it to the last one, which lets the base
 * class build the box and reports POPUP after that has succeeded. A caller that wants another size
 * or other buttons can fill a BoxData itself and pass it straight in.
 */
#include "ui/CustomMessageBox.h"

#include "catalog/CatalogKey.h"
#include "engine/core/String.h"
#include "frame/core/GameState.h"
#include "ui/Messages.h"

namespace {

// The standard buttons of each box type.
struct StandardButton {
    const char* textKey;
    const char* key;
    const char* pictureKey;
    eng::Color3B color;
};
constexpr StandardButton kOkButton{TextKey("OK"), msg::kOk, PictureKey("OK_BUTTON"),
                                   eng::Color3B(125, 127, 255)};
// Looks the same as kOkButton but reports a different key, so an owner waiting for OK does not
// react to the single button of a BOX_CLOSE box.
constexpr StandardButton kCloseButton{TextKey("OK"), msg::kClose, PictureKey("OK_BUTTON"),
                                      eng::Color3B(125, 127, 255)};
constexpr StandardButton kCancelButton{TextKey("CANCEL"), msg::kCancel, PictureKey("CANCEL_BUTTON"),
                                       eng::Color3B(205, 40, 37)};

ButtonData MakeButton(const StandardButton& standard) {
    return ButtonData{GameState::getInstance()->GetSystemString(standard.textKey), standard.key,
                      standard.pictureKey, standard.color};
}

}  // namespace

CustomMessageBox* CustomMessageBox::create(int type, const std::string& message) {
    return create(type, message, BoxCallback());
}

CustomMessageBox* CustomMessageBox::create(int type, const std::string& message,
                                           const BoxCallback& callback) {
    BoxData data;
    InitBoxData(data, type, message);
    data.callback = callback;
    return create(data);
}

CustomMessageBox* CustomMessageBox::create(const BoxData& data) {
    auto* box = new CustomMessageBox();
    if (!box->initWithBoxData(data)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    if (data.callback) data.callback(eng::String::create(msg::kPopup));
    return box;
}

void CustomMessageBox::InitBoxData(BoxData& data, int type, const std::string& message) {
    data.boxPictureKey = "BOX";
    data.message = message;
    data.width = 480.0f;
    data.height = 300.0f;
    data.topMargin = 20.0f;
    // Leaves 300 - 20 - 120 = 160 units of height for the message, with the button row at 60 in
    // the middle of this margin.
    data.bottomMargin = 120.0f;
    data.leftMargin = 20.0f;
    data.rightMargin = 20.0f;
    data.buttonRow = 60.0f;
    // Emptied first, so a BoxData used before does not keep its old buttons.
    data.buttons.clear();
    if (type == BOX_CLOSE) {
        data.buttons = {MakeButton(kCloseButton)};
    } else if (type == BOX_OK_CANCEL) {
        data.buttons = {MakeButton(kOkButton), MakeButton(kCancelButton)};
    }
}
