/*
 * Keeps an integer within bounds: every setter that touches the value or a bound ends in Clamp, so
 * Get needs no range check.
 */
#pragma once

#include <string>

// A named integer of the run, kept between a minimum and a maximum.
class Asset {
public:
    int Get() const { return value_; }
    int GetMin() const { return min_; }
    int GetMax() const { return max_; }
    const std::string& GetName() const { return name_; }
    bool IsNeedSave() const { return save_; }

    void Set(int v);
    void Add(int d);
    void SetMin(int m);
    void SetMax(int m);
    void SetMinMax(int low, int high);
    void SetName(const std::string& name) { name_ = name; }
    void SetSave(bool save) { save_ = save; }

private:
    void Clamp();

    int value_ = 0;
    // The default range is narrower than int: Set(2100000000) stores 2000000000 unless the maximum
    // was raised first.
    int min_ = -2000000000;
    int max_ = 2000000000;
    bool save_ = false;
    std::string name_ = "NONE";
};
