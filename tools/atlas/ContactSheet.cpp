/*
 * Lays out frames in rows on one sheet and draws each over a checkerboard with its name beneath.
 * DrawContactSheet works in two passes: the first assigns each frame a Cell and learns the sheet's
 * size, the second paints into a canvas of that size. Both passes must measure names with the same
 * painter, or captions would no longer fit their cells.
 */
#include "tools/atlas/ContactSheet.h"

#include <algorithm>

namespace atlas {

using assettool::Image;
using assettool::Rgba;

namespace {

constexpr int kMargin = 12;
constexpr int kRowWidth = 1200;
constexpr int kChecker = 8;
constexpr Rgba kBackground{58, 63, 75, 255};
constexpr Rgba kCheckLight{236, 236, 236, 255};
constexpr Rgba kCheckDark{198, 198, 198, 255};
constexpr Rgba kCaption{255, 255, 255, 255};

// The top-left corner of a frame's slot, and the slot's width: the wider of picture and caption.
struct Cell {
    int x = 0, y = 0, width = 0;
};

// Squares at the right and bottom are cut to the remaining size, so the pattern stays inside the
// picture's area: a width of 20 gives columns of 8, 8 and 4.
void DrawChecker(Image& sheet, int x, int y, int w, int h) {
    for (int row = 0; row < h; row += kChecker) {
        for (int col = 0; col < w; col += kChecker) {
            const bool dark = ((row / kChecker) + (col / kChecker)) % 2 == 1;
            assettool::FillRect(sheet, x + col, y + row, std::min(kChecker, w - col),
                                std::min(kChecker, h - row), dark ? kCheckDark : kCheckLight);
        }
    }
}

}  // namespace

Image DrawContactSheet(const AtlasManifest& manifest, const std::vector<Image>& frames,
                       const assettool::TextPainter& painter) {
    // Tallest first, so each row holds pictures of about one height (the manifest order is kept
    // among equals: animation frames stay together); then flow the rows to learn the sheet's size.
    std::vector<size_t> order(frames.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return frames[a].height > frames[b].height; });
    std::vector<Cell> cells(frames.size());
    int x = kMargin, y = kMargin, rowHeight = 0, sheetWidth = 0;
    for (const size_t i : order) {
        const int width = std::max(frames[i].width, painter.measure(manifest.frames[i].name));
        const int height = frames[i].height + painter.lineHeight() + 4;
        // The first test lets a cell wider than the limit stand alone in its row instead of
        // wrapping again and leaving an empty one. At x = 1000, a width of 250 reaches 1250 and
        // wraps.
        if (x > kMargin && x + width > kRowWidth) {
            x = kMargin;
            y += rowHeight + kMargin;
            rowHeight = 0;
        }
        // Stored under the frame's manifest index, not its sorted position, so the drawing pass
        // can ignore the order.
        cells[i] = {x, y, width};
        x += width + kMargin;
        rowHeight = std::max(rowHeight, height);
        sheetWidth = std::max(sheetWidth, x);
    }
    // x already included the right margin when the width was recorded. With no frames the sheet is
    // still valid, at 1 x 24 pixels.
    Image sheet(std::max(sheetWidth, 1), y + rowHeight + kMargin);
    assettool::FillRect(sheet, 0, 0, sheet.width, sheet.height, kBackground);
    for (size_t i = 0; i < frames.size(); ++i) {
        const Cell& c = cells[i];
        const int left = c.x + (c.width - frames[i].width) / 2;
        DrawChecker(sheet, left, c.y, frames[i].width, frames[i].height);
        assettool::Composite(frames[i], sheet, left, c.y);
        const std::string& name = manifest.frames[i].name;
        // The 4 pixel gap is the one counted into the row height above; change both together.
        painter.draw(sheet, name, c.x + (c.width - painter.measure(name)) / 2, c.y + frames[i].height + 4,
                     kCaption);
    }
    return sheet;
}

}  // namespace atlas
