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
    const char* name;
};
constexpr Colour kGold{214, 160, 0, "gold"};
constexpr Colour kFloor{120, 120, 120, "grey"};
constexpr Colour kLove{230, 60, 140, "pink"};
constexpr Colour kMembers[] = {{200, 40, 40, "red"},     {40, 90, 210, "blue"},   {30, 150, 60, "green"},
                               {150, 70, 190, "purple"}, {0, 160, 170, "teal"},   {120, 80, 30, "brown"},
                               {240, 120, 0, "orange"},  {90, 90, 160, "slate"}};

std::string Cell(const std::string& text) {
    // Activities are our own words; a comma or quote would still keep the columns.
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), pixels_(static_cast<size_t>(w) * h * 4, 255) {}
    void Dot(int x, int y, Colour c) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        unsigned char* p = &pixels_[(static_cast<size_t>(y) * w_ + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
    }
    // A line two pixels thick.
    void Line(float x0, float y0, float x1, float y1, Colour c) {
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
    std::vector<unsigned char> Take() { return std::move(pixels_); }

private:
    int w_, h_;
    std::vector<unsigned char> pixels_;
};

}  // namespace

std::string RunReport::Csv() const {
    std::string out = "TURN,NATION,GOLD";
    for (const std::string& id : members_) out += "," + Cell(id) + "_LV," + Cell(id) + "_HP," + Cell(id) + "_LOVE";
    out += ",ACTIVITY,FLOOR\n";
    for (const DayRow& row : rows_) {
        out += std::to_string(row.turn) + "," + std::to_string(row.nation) + "," + std::to_string(row.gold);
        for (size_t i = 0; i < members_.size(); ++i) {
            auto at = [&](const std::vector<int>& v) { return i < v.size() ? std::to_string(v[i]) : std::string(); };
            out += "," + at(row.levels) + "," + at(row.hp) + "," + at(row.love);
        }
        out += "," + Cell(row.activity) + "," + std::to_string(row.floor) + "\n";
    }
    return out;
}

std::string RunReport::Legend(const std::vector<std::string>& members) {
    std::string text = std::string("gold: ") + kGold.name + ", tower floor: " + kFloor.name +
                       ", family love (sum): " + kLove.name + ", levels:";
    for (size_t i = 0; i < members.size(); ++i)
        text += std::string(i ? "," : "") + " " + members[i] + " " + kMembers[i % std::size(kMembers)].name;
    return text + "; a vertical line every 30 days (a nation); each curve is scaled to its own highest value";
}

std::vector<unsigned char> RunReport::Chart(int width, int height) const {
    Canvas canvas(width, height);
    const int left = 20, right = width - 20, top = 20, bottom = height - 20;
    constexpr int kDays = 180;
    int lastDay = kDays;
    for (const DayRow& row : rows_) lastDay = std::max(lastDay, row.turn);
    const auto xOf = [&](int turn) { return left + (right - left) * static_cast<float>(turn) / lastDay; };
    const Colour grid{225, 225, 225, "grid"};
    const Colour axis{60, 60, 60, "axis"};
    for (int day = 0; day <= lastDay; day += 30) canvas.Rect(static_cast<int>(xOf(day)), top, 1, bottom - top, grid);
    for (int i = 0; i <= 4; ++i) canvas.Rect(left, top + (bottom - top) * i / 4, right - left, 1, grid);
    canvas.Rect(left, bottom, right - left, 2, axis);
    canvas.Rect(left, top, 2, bottom - top, axis);

    // Each curve over its own range, from zero to its highest value.
    const auto curve = [&](auto value, Colour colour) {
        float top_value = 1.0f;
        for (const DayRow& row : rows_) top_value = std::max(top_value, static_cast<float>(value(row)));
        const auto yOf = [&](float v) { return bottom - (bottom - top) * v / top_value; };
        for (size_t i = 1; i < rows_.size(); ++i)
            canvas.Line(xOf(rows_[i - 1].turn), yOf(static_cast<float>(value(rows_[i - 1]))), xOf(rows_[i].turn),
                        yOf(static_cast<float>(value(rows_[i]))), colour);
    };
    curve([](const DayRow& r) { return r.floor; }, kFloor);
    curve([](const DayRow& r) { return r.gold; }, kGold);
    curve(
        [](const DayRow& r) {
            int sum = 0;
            for (int v : r.love) sum += v;
            return sum;
        },
        kLove);
    for (size_t m = 0; m < members_.size(); ++m)
        curve([m](const DayRow& r) { return m < r.levels.size() ? r.levels[m] : 0; },
              kMembers[m % std::size(kMembers)]);
    return canvas.Take();
}

bool RunReport::Write(const std::string& csvPath, const std::string& pngPath) const {
    bool ok = true;
    if (!csvPath.empty() && !eng::FileUtils::getInstance()->writeFileSynced(csvPath, Csv())) {
        eng::log("[Autoplay] cannot write the run report %s", csvPath.c_str());
        ok = false;
    }
    if (!pngPath.empty()) {
        constexpr int kWidth = 1200, kHeight = 600;
        if (!eng::WritePNG(pngPath, Chart(kWidth, kHeight), kWidth, kHeight)) ok = false;
    }
    return ok;
}

}  // namespace autoplay
