#pragma once

#include <json/json.h>

#include <string>

// One line of a story page (data/story.json); the story interpreter reads the fields directly.
struct TalkData {
    int page = 0;         // PAGE, or the previous line's page when absent
    std::string command;  // COMMAND
    std::string text;     // the line in the current language, "{COLOR}" made a colour tag
    std::string param;    // PARAM as text (numbers written in decimal)

    TalkData() = default;
    TalkData(const Json::Value& record, int previousPage, const std::string& languageId);
};
