#pragma once

#include <functional>
#include <string>

#include "ui/BoxData.h"

namespace eng {
class Node;
class Ref;
}  // namespace eng
class CustomMessageBox;

// The messages layers send their owners as engine string objects (eng::String), in one place.
namespace msg {
// A message box's keys: "POPUP" once the box is built, then the key of the pushed button.
inline constexpr const char* kPopup = "POPUP";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kCancel = "CANCEL";
inline constexpr const char* kClose = "CLOSE";
inline constexpr const char* kYes = "YES";
inline constexpr const char* kNo = "NO";
// Owner callbacks of layers and menus; the command strip's buttons are told apart by these names.
inline constexpr const char* kButtonOk = "ok";
inline constexpr const char* kButtonCancel = "cancel";
inline constexpr const char* kButtonClose = "close";
inline constexpr const char* kMenuClosed = "close";
inline constexpr const char* kBack = "back";
inline constexpr const char* kMain = "main";
inline constexpr const char* kStudy = "study";
inline constexpr const char* kEnd = "end";
// A battle's result: "win" (a space and the dropped item's ID may follow), "lose", "run".
inline constexpr const char* kWin = "win";
inline constexpr const char* kLose = "lose";
inline constexpr const char* kRun = "run";
// Prefixes followed by an ID: the skill of a used item, a cast skill.
inline constexpr const char* kUseItem = "USE_ITEM:";
inline constexpr const char* kUseSkill = "USE_SKILL:";
}  // namespace msg

// The text a message carries ("" for anything that is not an engine string, nullptr included).
std::string MessageText(eng::Ref* message);
// Whether the message is exactly the key.
bool IsMessage(eng::Ref* message, const char* key);
// Whether the message starts with the prefix ("USE_ITEM:" ...); the rest goes to *argument.
bool IsMessageWith(eng::Ref* message, const char* prefix, std::string* argument);

// A two-button question whose owner hears every key itself (its "POPUP", "OK" or "CANCEL"): the
// box with the text, named, at (0, 0) over the parent at the z order; nullptr when it cannot be made.
CustomMessageBox* AskQuestion(eng::Node* parent, const std::string& text, int z, const char* name,
                              BoxCallback callback);
// An OK/cancel question: a two-button box with the text, named, at (0, 0) over the parent at the z
// order. onOk runs on "OK", onCancel (when given) on "CANCEL"; the box closes itself either way.
// nullptr (and nothing added) when the box cannot be made.
CustomMessageBox* AskOkCancel(eng::Node* parent, const std::string& text, int z, const char* name,
                              std::function<void()> onOk, std::function<void()> onCancel = {});
