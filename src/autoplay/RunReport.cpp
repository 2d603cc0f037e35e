/*
 * Turns the recorded days of a run into a CSV table and a PNG chart. Both are built from the same
 * rows; the chart is painted on a Canvas, a plain pixel buffer with its own small font, whose
 * bytes are handed to the PNG writer. Each curve is scaled to its own highest value, so heights
 * compare within a curve but not between two. The legend in words and the drawn chart pick member
 * colours by the same index into one palette, so they stay in step only while both use that rule.
 */
#include "autoplay/RunReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace autoplay {

namespace {

struct Colour {
    unsigned char r, g, b;
    // The word Legend prints for the colour; drawing uses the three numbers alone.
    const char* name;
};
constexpr Colour kGold{214, 160, 0, "gold"};
constexpr Colour kFloor{120, 120, 120, "grey"};
constexpr Colour kLove{230, 60, 140, "pink"};
// Picked by member index modulo the palette's size, so a ninth member is red again like the first.
constexpr Colour kMembers[] = {{200, 40, 40, "red"},     {40, 90, 210, "blue"}, {30, 150, 60, "green"},
                               {150, 70, 190, "purple"}, {0, 160, 170, "teal"}, {120, 80, 30, "brown"},
                               {240, 120, 0, "orange"},  {90, 90, 160, "slate"}};

// A 5 x 7 pixel font for the chart's words: upper-case letters, digits and a few signs; each row a
// 5-bit mask, the leftmost pixel the highest bit.
struct Glyph {
    char c;
    unsigned char rows[7];
};
// Text searches this table by character, so the order is free. Lower-case letters need no entry
// because Text raises them first; a character without one, such as a space, leaves a blank.
constexpr Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}}, {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
};

std::string Cell(const std::string& text) {
    // Activities are our own words; a comma or quote would still keep the columns.
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    // Quotes inside the text are doubled, as CSV readers expect: a"b becomes "a""b".
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// An RGBA image held row by row from the top-left corner, four bytes a pixel. Lines, rectangles
// and words all end in Dot, which drops whatever falls outside, so shapes may overhang the edges.
class Canvas {
public:
    // Filling with 255 gives opaque white. The cast comes first so that the whole product is
    // computed as size_t.
    Canvas(int w, int h) : w_(w), h_(h), pixels_(static_cast<size_t>(w) * h * 4, 255) {}
    void Dot(int x, int y, Colour c) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        // On a canvas 1200 wide, the pixel at 2,1 starts at byte (1200 + 2) * 4 = 4808.
        unsigned char* p = &pixels_[(static_cast<size_t>(y) * w_ + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
    }
    // A line two pixels thick.
    void Line(float x0, float y0, float x1, float y1, Colour c) {
        // One step per pixel of the longer side leaves no gaps: from 0,0 to 10,4 takes 10 steps.
        // The minimum of 1 keeps the division below valid when both ends meet.
        const int steps = std::max(1, static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))));
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
            const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
            Dot(x, y, c);
            Dot(x + 1, y, c);
            Dot(x, y + 1, c);
        }
    }
    void Rect(int x, int y, int w, int h, Colour c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Dot(i, j, c);
    }
    // Words in the chart's font at twice its size, the top-left corner at (x, y); answers the width.
    int Text(int x, int y, const std::string& text, Colour c) {
        constexpr int kScale = 2;
        int at = x;
        for (char ch : text) {
            const char upper = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
            for (const Glyph& glyph : kFont) {
                if (glyph.c != upper) continue;
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (glyph.rows[row] & (0x10 >> col))
                            Rect(at + col * kScale, y + row * kScale, kScale, kScale, c);
            }
            // Five columns and one blank, 12 pixels at this scale. It runs for unknown characters
            // too, so the words after them keep their place.
            at += 6 * kScale;
        }
        return at - x;
    }
    // Moves the pixels out, so nothing may be drawn on the canvas afterwards.
    std::vector<unsigned char> Take() { return std::move(pixels_); }

private:
    int w_, h_;
    std::vector<unsigned char> pixels_;
};

}  // namespace

// Writes one header line, then a line per recorded day, with three columns for each member in the
// order of members_.
std::string RunReport::Csv() const {
    std::string out = "TURN,NATION,GOLD";
    for (const std::string& id : members_)
        out += "," + Cell(id) + "_LV," + Cell(id) + "_HP," + Cell(id) + "_LOVE";
    out += ",ACTIVITY,FLOOR\n";
    for (const DayRow& row : rows_) {
        out += std::to_string(row.turn) + "," + std::to_string(row.nation) + "," + std::to_string(row.gold);
        for (size_t i = 0; i < members_.size(); ++i) {
            auto at = [&](const std::vector<int>& v) {
                // A row may hold fewer values than there are members; the missing ones become
                // empty cells, which keeps the later columns under their headings.
                return i < v.size() ? std::to_string(v[i]) : std::string();
            };
            out += "," + at(row.levels) + "," + at(row.hp) + "," + at(row.love);
        }
        out += "," + Cell(row.activity) + "," + std::to_string(row.floor) + "\n";
    }
    return out;
}

// Needs only the names, not the recorded days. Members A and B end up as "levels: A red, B blue".
std::string RunReport::Legend(const std::vector<std::string>& members) {
    std::string text = std::string("gold: ") + kGold.name + ", tower floor: " + kFloor.name +
                       ", family love (sum): " + kLove.name + ", levels:";
    for (size_t i = 0; i < members.size(); ++i)
        text += std::string(i ? "," : "") + " " + members[i] + " " + kMembers[i % std::size(kMembers)].name;
    return text + "; a vertical line every 30 days (a nation); each curve is scaled to its own highest value";
}

// Paints from back to front: grid, axes, floor bars, curves, then the legend. What is drawn later
// covers what lies beneath, so this order keeps the curves visible over the bars.
std::vector<unsigned char> RunReport::Chart(int width, int height) const {
    Canvas canvas(width, height);
    // The plot above, the days below it, the legend at the foot.
    const int rowsOfLegend = 1 + static_cast<int>((members_.size() + 2) / 3);
    const int left = 20, right = width - 20, top = 20;
    // Four members need 1 + 2 = 3 legend rows, so at height 720 the plot ends at 720 - 50 - 66 =
    // 604.
    const int bottom = height - 50 - 22 * rowsOfLegend;
    constexpr int kDays = 180;
    int lastDay = kDays;
    // A short run still spans 180 days, which also keeps the divisor in xOf above zero; a longer
    // run stretches the axis to its last day.
    for (const DayRow& row : rows_) lastDay = std::max(lastDay, row.turn);
    // At width 1200 with 180 days, day 90 falls on 20 + 1160 / 2 = 600.
    const auto xOf = [&](int turn) { return left + (right - left) * static_cast<float>(turn) / lastDay; };
    const Colour grid{225, 225, 225, "grid"};
    const Colour axis{60, 60, 60, "axis"};
    for (int day = 0; day <= lastDay; day += 30) {
        const int x = static_cast<int>(xOf(day));
        canvas.Rect(x, top, 1, bottom - top, grid);
        const std::string label = std::to_string(day);
        // Half a character is 6 pixels, so the label is centred under its line. The second bound
        // keeps the last one inside the plot: "180" at width 1200 starts at 1144 instead of 1162.
        canvas.Text(
            std::min(x - 6 * static_cast<int>(label.size()), right - 12 * static_cast<int>(label.size())),
            bottom + 8, label, axis);
    }
    for (int i = 0; i <= 4; ++i) canvas.Rect(left, top + (bottom - top) * i / 4, right - left, 1, grid);
    canvas.Rect(left, bottom, right - left, 2, axis);
    canvas.Rect(left, top, 2, bottom - top, axis);

    // Each curve over its own range, from zero to its highest value, which the legend tells.
    const auto highest = [&](auto value) {
        // Starting from 0 keeps the range valid for an empty run or for values that are all
        // negative.
        int most = 0;
        for (const DayRow& row : rows_) most = std::max(most, static_cast<int>(value(row)));
        return most;
    };
    // Pixel rows count downwards, so the value is subtracted from the bottom. If the highest value
    // is 0, the divisor becomes 1 and the curve lies on the axis.
    const auto yOf = [&](float v, int most) { return bottom - (bottom - top) * v / std::max(1, most); };
    const auto curve = [&](auto value, Colour colour) {
        const int most = highest(value);
        // Joins each row to the one before it, so a run with a single day draws no line but still
        // reports its highest value.
        for (size_t i = 1; i < rows_.size(); ++i)
            canvas.Line(xOf(rows_[i - 1].turn), yOf(static_cast<float>(value(rows_[i - 1])), most),
                        xOf(rows_[i].turn), yOf(static_cast<float>(value(rows_[i])), most), colour);
        return most;
    };
    // The floors only on the days of a climb: a bar each.
    const auto floorOf = [](const DayRow& r) { return r.floor; };
    const int floors = highest(floorOf);
    for (const DayRow& row : rows_)
        if (row.floor > 0) {
            const int y = static_cast<int>(yOf(static_cast<float>(row.floor), floors));
            // Three pixels wide, with the day's own column in the middle.
            canvas.Rect(static_cast<int>(xOf(row.turn)) - 1, y, 3, bottom - y, kFloor);
        }
    const auto loveOf = [](const DayRow& r) {
        int sum = 0;
        for (int v : r.love) sum += v;
        return sum;
    };
    const int gold = curve([](const DayRow& r) { return r.gold; }, kGold);
    const int love = curve(loveOf, kLove);
    std::vector<int> levels;
    // A day without a level for this member counts as 0, so the curve drops to the axis there.
    for (size_t m = 0; m < members_.size(); ++m)
        levels.push_back(curve([m](const DayRow& r) { return m < r.levels.size() ? r.levels[m] : 0; },
                               kMembers[m % std::size(kMembers)]));

    // The legend: a swatch and the curve's name with its highest value.
    int x = left, y = bottom + 36;
    // Moves x and y on after each call, so the order of the calls is the order on the page.
    const auto entry = [&](Colour colour, const std::string& text) {
        canvas.Rect(x, y + 3, 24, 8, colour);
        canvas.Text(x + 32, y, text, axis);
        x += 380;
        // At width 1200 the entries start at 20, 400 and 780, then wrap; rowsOfLegend counts on
        // these three to a row.
        if (x + 360 > width) {
            x = left;
            y += 22;
        }
    };
    entry(kGold, "GOLD (TOP " + std::to_string(gold) + ")");
    entry(kFloor, "FLOOR (TOP " + std::to_string(floors) + ")");
    entry(kLove, "LOVE SUM (TOP " + std::to_string(love) + ")");
    for (size_t m = 0; m < members_.size(); ++m)
        entry(kMembers[m % std::size(kMembers)], members_[m] + " LV (TOP " + std::to_string(levels[m]) + ")");
    return canvas.Take();
}

// An empty path skips that output and counts as success. A failed CSV does not stop the chart from
// being written, but the answer is then false.
bool RunReport::Write(const std::string& csvPath, const std::string& pngPath) const {
    bool ok = true;
    if (!csvPath.empty() && !eng::FileUtils::getInstance()->writeFileSynced(csvPath, Csv())) {
        eng::log("[Autoplay] cannot write the run report %s", csvPath.c_str());
        ok = false;
    }
    if (!pngPath.empty()) {
        constexpr int kWidth = 1200, kHeight = 720;
        // The pixel vector carries no size of its own, so Chart and WritePNG must be given the
        // same width and height.
        if (!eng::WritePNG(pngPath, Chart(kWidth, kHeight), kWidth, kHeight)) ok = false;
    }
    return ok;
}

}  // namespace autoplay
