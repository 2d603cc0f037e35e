#pragma once

#include <json/json.h>

#include <string>

// Reading record fields from the data files and the saves. A missing key, or a value of a kind that
// does not convert, reads as "", 0 or false; nothing here throws.

// The member or a null value (also when `object` is not an object).
const Json::Value& JsonMember(const Json::Value& object, const char* key);
// Strings as they are; numbers and booleans written as text; anything else "".
std::string JsonText(const Json::Value& value);
std::string JsonText(const Json::Value& object, const char* key);
// Integers as they are, reals truncated, both clamped to the 32-bit range; booleans 0 or 1; else 0.
int JsonInt(const Json::Value& value);
int JsonInt(const Json::Value& object, const char* key);
// A data flag: the text "O" only.
bool JsonFlag(const Json::Value& object, const char* key);

// Checks for the tools and the import, which refuse a file the game would have to repair: an
// integer (a whole real counts) within [low, high]; a text.
bool JsonIntIn(const Json::Value& value, int low, int high);
bool JsonIsText(const Json::Value& value);
