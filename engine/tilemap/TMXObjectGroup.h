#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tilemap/TMXMapData.h"

namespace eng {

// One object of a map as the game reads it: "name", "type", "id", "gid", "x", "y", "width" and
// "height" plus the object's own properties, all as texts. "x" and "y" are the object's lower-left
// corner in the map's space, y up: y = map height in pixels - Tiled's y - height (a tile object's
// Tiled y is already its lower edge, so its height is not taken off). The built-in keys win over
// custom properties of the same name.
class TMXObjectProperties {
public:
    TMXObjectProperties() = default;
    TMXObjectProperties(const TMXObjectData& object, float mapHeightPixels);

    bool has(const std::string& key) const { return values_.count(key) != 0; }
    // "" when missing.
    const std::string& getString(const std::string& key) const;
    // 0 when missing or not a number.
    float getFloat(const std::string& key) const;
    int getInt(const std::string& key) const;
    const std::map<std::string, std::string>& getValues() const { return values_; }

private:
    std::map<std::string, std::string> values_;
};

class TMXObjectGroup : public Ref {
public:
    static TMXObjectGroup* create(const TMXObjectGroupData& data, float mapHeightPixels);

    const std::string& getGroupName() const { return name_; }
    const std::vector<TMXObjectProperties>& getObjects() const { return objects_; }
    // The first object with the name, or nullptr.
    const TMXObjectProperties* getObject(const std::string& name) const;
    const TMXProperties& getProperties() const { return properties_; }
    // "" when missing.
    std::string getProperty(const std::string& name) const;

private:
    TMXObjectGroup() = default;

    std::string name_;
    std::vector<TMXObjectProperties> objects_;
    TMXProperties properties_;
};

}  // namespace eng
