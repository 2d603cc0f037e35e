/*
 * Builds a node tree from a map file: create runs initWithTMXFile, which reads and parses the file
 * into data_, loads the tileset textures, adds one child per tile layer and converts the object
 * groups. Later steps use what the earlier ones stored, and a failed step makes create drop the
 * whole map. The look-ups afterwards search the children, the groups and data_.
 */
#include "engine/tilemap/TMXTiledMap.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    auto* map = new TMXTiledMap();
    if (!map->initWithTMXFile(tmxFile)) {
        // A failed map has not been given to autorelease yet, so it is deleted directly.
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

TMXTiledMap::~TMXTiledMap() = default;

bool TMXTiledMap::loadTilesets(std::vector<TMXLayer::Tileset>& tilesets) const {
    for (const TMXTilesetData& ts : data_->tilesets) {
        Texture2D* texture = nullptr;
        if (!ts.imageSource.empty()) {
            texture = TextureCache::getInstance()->addImage(ts.imageSource);  // logs when missing
            if (texture == nullptr) return false;
        }
        // A tileset without an image source still gets an entry, with a null texture, so the list
        // keeps the order and length of data_->tilesets.
        tilesets.push_back(TMXLayer::Tileset{ts, texture});
    }
    return true;
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
    if (!Node::init()) return false;
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(tmxFile);
    if (bytes.empty()) {
        log("Cannot open file : %s", tmxFile.c_str());
        return false;
    }
    data_ = std::make_unique<TMXMapData>();
    if (!ParseTMX(bytes.data(), bytes.size(), tmxFile, *data_)) return false;
    std::vector<TMXLayer::Tileset> tilesets;
    if (!loadTilesets(tilesets)) return false;

    mapSize_ = Size(static_cast<float>(data_->width), static_cast<float>(data_->height));
    tileSize_ = Size(static_cast<float>(data_->tileWidth), static_cast<float>(data_->tileHeight));
    setContentSize(Size(mapSize_.width * tileSize_.width, mapSize_.height * tileSize_.height));
    for (const TMXLayerData& layerData : data_->layers) {
        TMXLayer* layer = TMXLayer::create(layerData, *data_, tilesets);
        if (layer == nullptr) return false;
        addChild(layer, layerData.order);
    }
    // Read after setContentSize above: the groups need the height in pixels, not in cells, to turn
    // y round; 15 rows of 32 pixels give 480.
    float heightPixels = getContentSize().height;
    for (const TMXObjectGroupData& group : data_->objectGroups) {
        objectGroups_.pushBack(TMXObjectGroup::create(group, heightPixels));
    }
    // The GIDs now live in the layers; keep only what they and the look-ups point at.
    for (TMXLayerData& layerData : data_->layers) std::vector<uint32_t>().swap(layerData.gids);
    return true;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    for (Node* child : getChildren()) {
        // Children of other types are passed over; among layers with the same name the first in
        // child order wins.
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer != nullptr && layer->getLayerName() == name) return layer;
    }
    return nullptr;
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& name) const {
    for (TMXObjectGroup* group : objectGroups_) {
        if (group->getGroupName() == name) return group;
    }
    return nullptr;
}

const TMXProperties& TMXTiledMap::getProperties() const {
    return data_->properties;
}

std::string TMXTiledMap::getProperty(const std::string& name) const {
    auto it = data_->properties.find(name);
    return it == data_->properties.end() ? std::string() : it->second;
}

const TMXProperties* TMXTiledMap::getPropertiesForGID(uint32_t gid) const {
    const TMXTilesetData* ts = data_->tilesetForGid(gid);
    if (ts == nullptr) return nullptr;
    // Tile properties are keyed by the tile's number within its tileset: with the flip bits masked
    // off, GID 37 in a tileset whose firstGid is 33 looks up 4.
    auto it = ts->tileProperties.find((gid & kTMXGidMask) - ts->firstGid);
    return it == ts->tileProperties.end() ? nullptr : &it->second;
}

}  // namespace eng
