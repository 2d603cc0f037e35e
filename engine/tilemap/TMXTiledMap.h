#pragma once

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Vector.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXMapData.h"
#include "engine/tilemap/TMXObjectGroup.h"

namespace eng {

// A Tiled map as a node: its tile layers are TMXLayer children (named after the layers, drawn in
// the file's order), its object groups are kept for look-up. Anchor (0, 0); the content size is
// the map's size in pixels. Removing a layer child removes it from the map.
class TMXTiledMap : public Node {
public:
    // nullptr with a log line when the file is missing or damaged, or a tileset picture is missing.
    static TMXTiledMap* create(const std::string& tmxFile);
    bool initWithTMXFile(const std::string& tmxFile);
    ~TMXTiledMap() override;

    // Cells across and down; the size of a cell in pixels.
    Size getMapSize() const { return mapSize_; }
    Size getTileSize() const { return tileSize_; }
    // The tile layer with the name among the children, or nullptr.
    TMXLayer* getLayer(const std::string& name) const;
    TMXObjectGroup* getObjectGroup(const std::string& name) const;
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return objectGroups_; }
    const TMXProperties& getProperties() const;
    // "" when missing.
    std::string getProperty(const std::string& name) const;
    // The properties of the tile with the GID (flip bits ignored), or nullptr.
    const TMXProperties* getPropertiesForGID(uint32_t gid) const;

    const char* getDescription() const override { return "TMXTiledMap"; }

private:
    bool loadTilesets(std::vector<TMXLayer::Tileset>& tilesets) const;

    // Kept for the map's and the tiles' properties.
    std::unique_ptr<TMXMapData> data_;
    Size mapSize_;
    Size tileSize_;
    Vector<TMXObjectGroup*> objectGroups_;
};

}  // namespace eng
