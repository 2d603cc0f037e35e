/*
 * Draws a tile layer straight from its array of GIDs and makes a Sprite only for a cell that a
 * caller asks for. The array runs row by row from the top and keeps the flip bits in each GID. A
 * second array of the same layout, empty until the first request, points to the cell sprites; such
 * a cell is left to its child node, and draw skips it. Removing a tile's sprite also empties its
 * cell, so both arrays must change together through the methods here.
 */
#include "engine/tilemap/TMXLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace {

// Where a corner of the tile picture lands in the cell after the GID's flips (Tiled applies the
// diagonal flip first, then the horizontal, then the vertical). Coordinates 0..1, y down.
Vec2 FlipCorner(Vec2 q, uint32_t gid) {
    // The order matters. With the diagonal and horizontal flags, (0, 0) goes to (1, 0), and (1, 0)
    // becomes (0, 1) and then (1, 1): a quarter turn clockwise.
    if (gid & kTMXFlipDiagonal) std::swap(q.x, q.y);
    if (gid & kTMXFlipHorizontal) q.x = 1.0f - q.x;
    if (gid & kTMXFlipVertical) q.y = 1.0f - q.y;
    return q;
}

}  // namespace

TMXLayer* TMXLayer::create(const TMXLayerData& layer, const TMXMapData& map,
                           const std::vector<Tileset>& tilesets) {
    auto* node = new TMXLayer();
    if (!node->initWithLayer(layer, map, tilesets)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Gives back the references taken in initWithLayer.
TMXLayer::~TMXLayer() {
    for (Tileset& ts : tilesets_) {
        if (ts.texture != nullptr) ts.texture->release();
    }
}

// Copies what it needs, so the map data may go away afterwards. The GID array must hold width
// times height entries, because later lookups check a cell against the width and height only.
bool TMXLayer::initWithLayer(const TMXLayerData& layer, const TMXMapData& map,
                             const std::vector<Tileset>& tilesets) {
    if (!Node::init()) return false;
    layerName_ = layer.name;
    width_ = layer.width;
    height_ = layer.height;
    tileSize_ = Size(static_cast<float>(map.tileWidth), static_cast<float>(map.tileHeight));
    offset_ = layer.offset;
    properties_ = layer.properties;
    gids_ = layer.gids;
    // The order is kept, and tilesetFor relies on it: tilesets must come with rising first GIDs.
    tilesets_ = tilesets;
    for (Tileset& ts : tilesets_) {
        ts.data.tileProperties.clear();  // the map answers tile properties
        if (ts.texture != nullptr) ts.texture->retain();
    }
    setName(layer.name);
    setVisible(layer.visible);
    // Opacity is expected in 0..1 and rounded: 0.5 gives 127.5 and becomes 128.
    setOpacity(static_cast<uint8_t>(std::lround(layer.opacity * 255.0f)));
    setContentSize(
        Size(tileSize_.width * static_cast<float>(width_), tileSize_.height * static_cast<float>(height_)));
    return true;
}

// A missing property looks the same as an empty one.
std::string TMXLayer::getProperty(const std::string& name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? std::string() : it->second;
}

long TMXLayer::cellIndex(const Vec2& cell) const {
    // Written as a negated test so that NaN, which fails each comparison, is refused too. The
    // check precedes the cast because -0.5 would be cut to 0 and pass as a valid cell.
    if (!(cell.x >= 0 && cell.y >= 0 && cell.x < static_cast<float>(width_) &&
          cell.y < static_cast<float>(height_))) {
        return -1;
    }
    // Fractions are dropped: in a layer 10 wide, (3.7, 2) gives 2 * 10 + 3 = 23.
    return static_cast<long>(cell.y) * width_ + static_cast<long>(cell.x);
}

// Picks the last tileset whose first GID is not above the tile's. With first GIDs 1 and 101, GID
// 150 belongs to the second as local tile 49. The answer is nullptr for an empty cell, or a GID
// before the first tileset or past the end of the one found.
const TMXLayer::Tileset* TMXLayer::tilesetFor(uint32_t gid) const {
    gid &= kTMXGidMask;
    if (gid == 0) return nullptr;
    const Tileset* found = nullptr;
    for (const Tileset& ts : tilesets_) {
        if (ts.data.firstGid > gid) break;
        found = &ts;
    }
    if (found == nullptr) return nullptr;
    const TMXTilesetData& d = found->data;
    uint32_t local = gid - d.firstGid;
    // sourceRect divides by the columns, so a tileset without any is refused here. A tile count of
    // zero or less switches off the upper check.
    if (d.columns <= 0 || (d.tileCount > 0 && local >= static_cast<uint32_t>(d.tileCount))) return nullptr;
    return found;
}

// Needs the tileset that tilesetFor gave for this GID. With 8 columns, 32-pixel tiles, margin 1
// and spacing 2, local tile 10 is in column 2, row 1, at x = 1 + 2 * 34 = 69 and y = 1 + 34 = 35.
SDL_Rect TMXLayer::sourceRect(const Tileset& ts, uint32_t gid) const {
    const TMXTilesetData& d = ts.data;
    uint32_t local = (gid & kTMXGidMask) - d.firstGid;
    int column = static_cast<int>(local % static_cast<uint32_t>(d.columns));
    int row = static_cast<int>(local / static_cast<uint32_t>(d.columns));
    return SDL_Rect{d.margin + column * (d.tileWidth + d.spacing),
                    d.margin + row * (d.tileHeight + d.spacing), d.tileWidth, d.tileHeight};
}

// A cell outside the layer reads as an empty one: GID 0 and no flags.
uint32_t TMXLayer::getTileGIDAt(const Vec2& cell, uint32_t* flags) const {
    long index = cellIndex(cell);
    uint32_t gid = index < 0 ? 0 : gids_[static_cast<size_t>(index)];
    if (flags != nullptr) *flags = gid & kTMXFlipFlags;
    return gid & kTMXGidMask;
}

// Gives the cell's lower-left corner. Rows count down while node y grows up: with 10 rows of 32,
// row 0 lies at y = 288 and row 9 at 0. The layer's y offset points down and is therefore
// subtracted. Cells outside the layer are not refused.
Vec2 TMXLayer::getPositionAt(const Vec2& cell) const {
    float x = std::floor(cell.x) * tileSize_.width + offset_.x;
    float y = (static_cast<float>(height_) - std::floor(cell.y) - 1.0f) * tileSize_.height - offset_.y;
    return Vec2(x, y);
}

// The caller must have checked that the GID has a tileset with a texture; the result of tilesetFor
// is used here without a test.
void TMXLayer::setupTileSprite(Sprite* sprite, long index, uint32_t gid) {
    const Tileset* ts = tilesetFor(gid);
    SDL_Rect r = sourceRect(*ts, gid);
    sprite->setSpriteFrame(
        SpriteFrame::createWithTexture(ts->texture, Rect(static_cast<float>(r.x), static_cast<float>(r.y),
                                                         static_cast<float>(r.w), static_cast<float>(r.h))));
    Vec2 cell(static_cast<float>(index % width_), static_cast<float>(index / width_));
    Vec2 corner = getPositionAt(cell);
    // setTileGID reuses sprites, so the turn and mirroring of the previous tile have to be
    // cleared.
    sprite->setRotation(0);
    sprite->setFlippedX(false);
    sprite->setFlippedY(false);
    if ((gid & kTMXFlipDiagonal) == 0) {
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(corner);
        sprite->setFlippedX((gid & kTMXFlipHorizontal) != 0);
        sprite->setFlippedY((gid & kTMXFlipVertical) != 0);
        return;
    }
    // A diagonal flip is a quarter turn plus a mirror; turn about the tile's centre.
    const Size& size = sprite->getContentSize();
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The quarter turn exchanges the sides, so half the height goes into x and half the width into
    // y.
    sprite->setPosition(corner + Vec2(size.height * 0.5f, size.width * 0.5f));
    uint32_t flips = gid & (kTMXFlipHorizontal | kTMXFlipVertical);
    // The horizontal flag decides between 90 and 270 degrees. The sprite is mirrored as well when
    // the horizontal and vertical flags are equal, both set or both clear.
    sprite->setRotation(
        flips == kTMXFlipHorizontal || flips == (kTMXFlipHorizontal | kTMXFlipVertical) ? 90.0f : 270.0f);
    sprite->setFlippedX(flips == 0 || flips == (kTMXFlipHorizontal | kTMXFlipVertical));
}

// Creates the sprite on the first request and returns the same one afterwards. From then on the
// cell is drawn by that child. An empty cell, or one whose tileset has no texture, gives nullptr.
Sprite* TMXLayer::getTileAt(const Vec2& cell) {
    long index = cellIndex(cell);
    if (index < 0) return nullptr;
    if (!tileSprites_.empty() && tileSprites_[static_cast<size_t>(index)] != nullptr) {
        return tileSprites_[static_cast<size_t>(index)];
    }
    uint32_t gid = gids_[static_cast<size_t>(index)];
    const Tileset* ts = tilesetFor(gid);
    if (ts == nullptr || ts->texture == nullptr) return nullptr;
    Sprite* sprite = Sprite::create();
    if (sprite == nullptr) return nullptr;
    setupTileSprite(sprite, index, gid);
    // Allocated with the first sprite, so a layer that is only drawn never carries the array.
    if (tileSprites_.empty()) tileSprites_.assign(gids_.size(), nullptr);
    tileSprites_[static_cast<size_t>(index)] = sprite;
    // The tag is the cell's index, and forgetTileSprite finds the cell by it. If a caller changes
    // the tag, removing the sprite no longer empties the cell.
    addChild(sprite, 0, static_cast<int>(index));
    return sprite;
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& cell) {
    long index = cellIndex(cell);
    if (index < 0) return;
    // Flip bits on an otherwise zero GID still mean no tile.
    if ((gid & kTMXGidMask) == 0) {
        removeTileAt(cell);
        return;
    }
    Sprite* sprite = tileSprites_.empty() ? nullptr : tileSprites_[static_cast<size_t>(index)];
    if (sprite != nullptr) {
        const Tileset* ts = tilesetFor(gid);
        if (ts != nullptr && ts->texture != nullptr) {
            setupTileSprite(sprite, index, gid);  // the same sprite keeps its actions and callers' pointers
        } else {
            removeChild(sprite);  // no picture for the new tile; the GID is still kept below
        }
    }
    // Must stay after the removeChild above, which sets the cell to 0. The flip bits are stored
    // with the GID; without a sprite this number is all that draw needs.
    gids_[static_cast<size_t>(index)] = gid;
}

void TMXLayer::removeTileAt(const Vec2& cell) {
    long index = cellIndex(cell);
    if (index < 0) return;
    Sprite* sprite = tileSprites_.empty() ? nullptr : tileSprites_[static_cast<size_t>(index)];
    if (sprite != nullptr) {
        removeChild(sprite);  // empties the cell too
    } else {
        gids_[static_cast<size_t>(index)] = 0;
    }
}

// Empties the cell only when parent, tag and pointer all match, so an ordinary child that happens
// to carry a tile's index as its tag changes nothing.
bool TMXLayer::forgetTileSprite(Node* child) {
    if (child == nullptr || child->getParent() != this || tileSprites_.empty()) return false;
    int index = child->getTag();
    if (index < 0 || static_cast<size_t>(index) >= tileSprites_.size() ||
        tileSprites_[static_cast<size_t>(index)] != child) {
        return false;
    }
    tileSprites_[static_cast<size_t>(index)] = nullptr;
    gids_[static_cast<size_t>(index)] = 0;
    return true;
}

void TMXLayer::removeChild(Node* child, bool cleanup) {
    // Comes before the base call, because afterwards the child may have lost its parent or been
    // destroyed. tileSprites_ takes no reference of its own.
    forgetTileSprite(child);
    Node::removeChild(child, cleanup);
}

void TMXLayer::removeAllChildren() {
    // forgetTileSprite changes only the two arrays, not the child list, so the loop stays valid.
    for (Node* child : getChildren()) forgetTileSprite(child);
    Node::removeAllChildren();
}

void TMXLayer::drawTile(Renderer& renderer, const VisitState& state, int x, int y, uint32_t gid) {
    const Tileset* ts = tilesetFor(gid);
    if (ts == nullptr || ts->texture == nullptr) return;
    const TMXTilesetData& d = ts->data;
    // Tiled puts a tile taller or wider than the cell on the cell's lower-left corner.
    Vec2 corner = getPositionAt(Vec2(static_cast<float>(x), static_cast<float>(y)));
    // Takes a corner of the picture, y down, to where it lands in output pixels; 1 - f.y turns the
    // flipped corner back to node space, y up.
    auto place = [&](Vec2 q) {
        Vec2 f = FlipCorner(q, gid);
        return state.toPixels.apply(Vec2(corner.x + f.x * static_cast<float>(d.tileWidth),
                                         corner.y + (1.0f - f.y) * static_cast<float>(d.tileHeight)));
    };
    // Flips need no flag for the renderer, since they show in the edges. For a 32-pixel tile
    // flipped horizontally, origin starts 32 to the right of the corner and u is (-32, 0) before
    // the transform.
    Vec2 origin = place(Vec2(0, 0));
    Vec2 u = place(Vec2(1, 0)) - origin;
    Vec2 v = place(Vec2(0, 1)) - origin;
    renderer.drawTexture(ts->texture, sourceRect(*ts, gid), false, origin, u, v,
                         Color4B(state.color, state.opacity));
}

void TMXLayer::draw(Renderer& renderer, const VisitState& state) {
    if (state.opacity == 0 || width_ == 0 || height_ == 0) return;
    // Only the cells that can reach the output are drawn (the sea map is far wider than the screen).
    const AffineTransform& m = state.toPixels;
    // A transform with no area, such as a scale of zero, cannot be inverted and would show
    // nothing.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return;
    Size out = renderer.getOutputSize();
    // The output rectangle in the layer's own coordinates; under a rotation it is the box around
    // the turned view.
    Rect view = m.invert().applyToRect(Rect(0, 0, out.width, out.height));
    float maxTile = 0;
    for (const Tileset& ts : tilesets_) {
        maxTile = std::max(
            {maxTile, static_cast<float>(ts.data.tileWidth), static_cast<float>(ts.data.tileHeight)});
    }
    // A tile larger than its cell reaches into its neighbours, and the layer offset moves tiles
    // off the grid, so cells just outside the view may still show.
    float marginX = maxTile + std::fabs(offset_.x), marginY = maxTile + std::fabs(offset_.y);
    // Clamped while still a float, because converting a float beyond int's range is undefined.
    auto clampCell = [](float value, int limit) {
        return static_cast<int>(std::clamp(value, 0.0f, static_cast<float>(limit)));
    };
    // With tiles and cells 32 wide, no offset and a view from 320 to 960, x0 is 288 / 32 = 9 and
    // x1 is 992 / 32 = 31, which is exclusive.
    int x0 = clampCell(std::floor((view.getMinX() - marginX) / tileSize_.width), width_);
    int x1 = clampCell(std::ceil((view.getMaxX() + marginX) / tileSize_.width), width_);
    // Rows count from the top; node y grows upwards.
    int y0 = clampCell(
        std::floor(static_cast<float>(height_) - (view.getMaxY() + marginY) / tileSize_.height), height_);
    // The view's upper edge gave the first row, and its lower edge gives the end. With 50 rows of
    // 32, a margin of 32 and a view from 0 to 480, y0 is 50 - 16 = 34, and y1 is 51, clamped to
    // 50.
    int y1 = clampCell(std::ceil(static_cast<float>(height_) - (view.getMinY() - marginY) / tileSize_.height),
                       height_);
    for (int y = y0; y < y1; ++y) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width_);
        for (int x = x0; x < x1; ++x) {
            uint32_t gid = gids_[row + static_cast<size_t>(x)];
            // A cell with a sprite would otherwise be drawn twice, here and by its child.
            if (gid == 0 || (!tileSprites_.empty() && tileSprites_[row + static_cast<size_t>(x)] != nullptr))
                continue;
            drawTile(renderer, state, x, y, gid);
        }
    }
}

}  // namespace eng
