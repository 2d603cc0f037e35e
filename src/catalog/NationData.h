/*
 * Holds one nation record as values set by the constructor, with no setters to change them
 * afterwards.
 */
#pragma once

#include <json/json.h>

#include <string>
#include <vector>

// One nation: one 30-day period of the calendar (data/nation.json).
class NationData {
public:
    explicit NationData(const Json::Value& record);

    int GetID() const { return id_; }
    // This and the next three getters return a fresh copy: keep it in a variable before iterating,
    // because begin() and end() taken from two calls belong to different vectors.
    std::vector<std::string> GetItemList() const { return items_; }
    std::vector<std::string> GetBookList() const { return books_; }
    std::vector<std::string> GetMakeList() const { return make_; }
    std::vector<std::string> GetCookList() const { return cook_; }
    // A reference into this object, valid only as long as the object lives.
    const std::vector<int>& GetFestivalDays() const { return festival_; }
    bool IsFestivalDay(int day) const;
    const std::string& GetBGM() const { return bgm_; }

private:
    int id_ = 0;
    std::vector<std::string> items_, books_, make_, cook_;
    std::vector<int> festival_;
    std::string bgm_;
};
