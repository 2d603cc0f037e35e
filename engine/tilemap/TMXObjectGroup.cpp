/*
 * Turns the parsed objects of a map into text look-ups with y pointing up. create builds one
 * TMXObjectProperties per object, in the data's order, and its constructor does the coordinate
 * change once. After that the objects are only read, and getFloat and getInt parse the stored text
 * anew on each call.
 */
#include "engine/tilemap/TMXObjectGroup.h"

#include <charconv>
#include <cmath>

namespace eng {

namespace {

std::string NumberText(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

// Outlives the call, so getString can return a reference for a missing key.
const std::string kEmpty;

}  // namespace

TMXObjectProperties::TMXObjectProperties(const TMXObjectData& object, float mapHeightPixels) {
    values_.insert(object.properties.begin(), object.properties.end());
    // In a map 320 pixels high, a plain object at y 64 with height 32 has its lower edge at 96 and
    // gets "y" 224; a tile object with the same numbers gets 256.
    float lowerEdge = object.gid != 0 ? object.y : object.y + object.height;
    values_["name"] = object.name;
    values_["type"] = object.type;
    values_["id"] = std::to_string(object.id);
    values_["gid"] = std::to_string(object.gid);
    values_["x"] = NumberText(object.x);
    values_["y"] = NumberText(mapHeightPixels - lowerEdge);
    values_["width"] = NumberText(object.width);
    values_["height"] = NumberText(object.height);
}

const std::string& TMXObjectProperties::getString(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? kEmpty : it->second;
}

float TMXObjectProperties::getFloat(const std::string& key) const {
    const std::string& text = getString(key);
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan"; the finite check turns those into 0.
    return ec == std::errc() && std::isfinite(value) ? value : 0.0f;
}

int TMXObjectProperties::getInt(const std::string& key) const {
    const std::string& text = getString(key);
    int value = 0;
    // Parsing stops at the first character that is not a digit, so "12.75" gives 12.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() ? value : static_cast<int>(getFloat(key));
}

TMXObjectGroup* TMXObjectGroup::create(const TMXObjectGroupData& data, float mapHeightPixels) {
    auto* group = new TMXObjectGroup();
    group->name_ = data.name;
    group->properties_ = data.properties;
    group->objects_.reserve(data.objects.size());
    for (const TMXObjectData& object : data.objects) group->objects_.emplace_back(object, mapHeightPixels);
    group->autorelease();
    return group;
}

const TMXObjectProperties* TMXObjectGroup::getObject(const std::string& name) const {
    for (const TMXObjectProperties& object : objects_) {
        // Points into objects_, so the result must not be used after the group is gone.
        if (object.getString("name") == name) return &object;
    }
    return nullptr;
}

std::string TMXObjectGroup::getProperty(const std::string& name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? std::string() : it->second;
}

}  // namespace eng
