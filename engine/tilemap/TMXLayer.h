#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/tilemap/TMXMapData.h"

namespace eng {

class Sprite;
class Texture2D;

// One tile layer of a TMXTiledMap. Cells are counted as Tiled counts them: (0, 0) is the top-left
// cell, y grows downwards. The layer draws its tiles itself, one texture copy per visible tile
// (flips honoured); a tile asked for with getTileAt becomes a Sprite child that draws that cell
// instead, so the game can move, tint or animate it.
class TMXLayer : public Node {
public:
    // The tilesets and their textures come from the map; a texture may be nullptr (nothing drawn).
    // The layer keeps its own copy, so it stays whole after the map is gone.
    struct Tileset {
        TMXTilesetData data;
        Texture2D* texture = nullptr;
    };
    static TMXLayer* create(const TMXLayerData& layer, const TMXMapData& map,
                            const std::vector<Tileset>& tilesets);
    ~TMXLayer() override;

    const std::string& getLayerName() const { return layerName_; }
    // Cells across and down.
    Size getLayerSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    Size getMapTileSize() const { return tileSize_; }
    const TMXProperties& getProperties() const { return properties_; }
    std::string getProperty(const std::string& name) const;

    // The tile's GID without its flip bits (0 for an empty cell or one outside the layer); the
    // flip bits go to `flags` when given.
    uint32_t getTileGIDAt(const Vec2& cell, uint32_t* flags = nullptr) const;
    // The tile's sprite, made on first use; nullptr for an empty cell, one outside the layer or a
    // GID no tileset holds.
    Sprite* getTileAt(const Vec2& cell);
    // Sets the cell's GID (flip bits allowed); 0 empties it. Cells outside the layer are ignored.
    void setTileGID(uint32_t gid, const Vec2& cell);
    void removeTileAt(const Vec2& cell);
    // The lower-left corner of the cell in the layer's space (y up).
    Vec2 getPositionAt(const Vec2& cell) const;

    // A tile sprite leaving the layer takes its tile with it: the cell becomes empty.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;

    void draw(Renderer& renderer, const VisitState& state) override;
    const char* getDescription() const override { return "TMXLayer"; }

private:
    TMXLayer() = default;
    bool initWithLayer(const TMXLayerData& layer, const TMXMapData& map,
                       const std::vector<Tileset>& tilesets);
    // Index of the cell in the GID array, or -1 outside the layer.
    long cellIndex(const Vec2& cell) const;
    const Tileset* tilesetFor(uint32_t gid) const;
    // The tile's picture in its texture (pixels, y down).
    SDL_Rect sourceRect(const Tileset& ts, uint32_t gid) const;
    void setupTileSprite(Sprite* sprite, long index, uint32_t gid);
    // Forgets the sprite of the cell it stands for and empties that cell; false for other children.
    bool forgetTileSprite(Node* child);
    void drawTile(Renderer& renderer, const VisitState& state, int x, int y, uint32_t gid);

    std::string layerName_;
    int width_ = 0;
    int height_ = 0;
    Size tileSize_;
    Vec2 offset_;  // pixels, y down
    TMXProperties properties_;
    std::vector<uint32_t> gids_;
    std::vector<Tileset> tilesets_;     // by firstGid; textures retained
    std::vector<Sprite*> tileSprites_;  // per cell once any tile became a sprite; children of the layer
};

}  // namespace eng
