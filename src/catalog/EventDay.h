#pragma once

#include <json/json.h>

#include <string>

// A day with a scripted story (data/event_day.json).
class EventDay {
public:
    explicit EventDay(const Json::Value& record);

    int GetDay() const { return day_; }
    int GetPage() const { return page_; }
    const std::string& GetBg() const { return bg_; }
    // The scene the story leads to: the final answer (10) for "FINAL_ANSWER", else the town (6).
    int GetNext() const { return next_; }

private:
    int day_ = 0, page_ = 0;
    std::string bg_;
    int next_ = 6;
};
