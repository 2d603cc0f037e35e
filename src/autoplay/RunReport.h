#pragma once

#include <string>
#include <vector>

namespace autoplay {

// One day of a run as the bot saw it when the day was over.
struct DayRow {
    int turn = 0;
    int nation = 0;
    int gold = 0;
    std::vector<int> levels, hp, love;  // one each per family member, in the family's order
    std::string activity;
    int floor = 0;  // the highest tower floor reached that day (0: no climb)
};

// The per-day figures of a run: a CSV a spreadsheet opens and a picture of the curves over the
// days (gold, each member's level, the family's love, the floors), so the balance shows at a
// glance.
class RunReport {
public:
    void SetMembers(const std::vector<std::string>& ids) { members_ = ids; }
    const std::vector<std::string>& Members() const { return members_; }
    void Add(const DayRow& row) { rows_.push_back(row); }
    const std::vector<DayRow>& Rows() const { return rows_; }

    std::string Csv() const;
    // The chart's pixels (RGBA, rows from the top), width x height.
    std::vector<unsigned char> Chart(int width, int height) const;
    // Writes both files; answers false (with a log line) when one cannot be written.
    bool Write(const std::string& csvPath, const std::string& pngPath) const;

    // The colours of the curves, for the legend written beside the picture.
    static std::string Legend(const std::vector<std::string>& members);

private:
    std::vector<std::string> members_;
    std::vector<DayRow> rows_;
};

}  // namespace autoplay
