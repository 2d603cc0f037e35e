/*
 * Reads the string messages that layers send their owners and puts up two-button questions that
 * answer with such messages. The readers check the object's real type first, so a callback can
 * pass on whatever it received. AskOkCancel wraps its two handlers in one callback and leaves
 * making and adding the box to AskQuestion.
 */
#include "ui/Messages.h"

#include <cstring>

#include "engine/core/String.h"
#include "ui/CustomMessageBox.h"

std::string MessageText(eng::Ref* message) {
    auto* text = dynamic_cast<eng::String*>(message);
    return text ? text->getCString() : std::string();
}

bool IsMessage(eng::Ref* message, const char* key) {
    auto* text = dynamic_cast<eng::String*>(message);
    return text && key && text->isEqual(key);
}

bool IsMessageWith(eng::Ref* message, const char* prefix, std::string* argument) {
    const std::string text = MessageText(message);
    const size_t length = prefix ? std::strlen(prefix) : 0;
    // The type check tells a real empty message from a foreign object, as MessageText answers ""
    // for both. "USE_ITEM:42" with the prefix "USE_ITEM:" yields "42"; on false, *argument stays
    // untouched.
    if (!prefix || text.compare(0, length, prefix) != 0 || !dynamic_cast<eng::String*>(message)) return false;
    if (argument) *argument = text.substr(length);
    return true;
}

CustomMessageBox* AskQuestion(eng::Node* parent, const std::string& text, int z, const char* name,
                              BoxCallback callback) {
    if (!parent) return nullptr;
    // The callback already hears POPUP during this call, before the box has its name and parent.
    auto* box = CustomMessageBox::create(CustomMessageBox::BOX_OK_CANCEL, text, std::move(callback));
    if (!box) return nullptr;
    if (name) box->setName(name);
    box->setPosition(0.0f, 0.0f);
    parent->addChild(box, z);
    return box;
}

CustomMessageBox* AskOkCancel(eng::Node* parent, const std::string& text, int z, const char* name,
                              std::function<void()> onOk, std::function<void()> onCancel) {
    return AskQuestion(parent, text, z, name,
                       [onOk = std::move(onOk), onCancel = std::move(onCancel)](eng::Ref* message) {
                           // POPUP matches neither key and is dropped here.
                           if (IsMessage(message, msg::kOk) && onOk) onOk();
                           if (IsMessage(message, msg::kCancel) && onCancel) onCancel();
                       });
}
