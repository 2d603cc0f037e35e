#pragma once

#include <json/json.h>

#include <string>

namespace assettool {

// A JSON file read whole, so that errors can name the file and the line of the offending value.
class JsonFile {
public:
    // False with "FILE:LINE: reason" when the file is missing or not valid JSON.
    bool load(const std::string& path, std::string& error);
    const Json::Value& root() const { return root_; }
    const std::string& path() const { return path_; }
    // "FILE:LINE" of a value parsed from this file.
    std::string where(const Json::Value& value) const;
    // "FILE:LINE: message" for an error about that value.
    std::string fail(const Json::Value& value, const std::string& message) const;

private:
    std::string path_;
    std::string text_;
    Json::Value root_;
};

// Field readers that report a wrong type or range as "FILE:LINE: KEY ...". Absent optional fields
// keep the given default.
bool ReadInt(const JsonFile& file, const Json::Value& object, const char* key, int low, int high,
             bool required, int& out, std::string& error);
bool ReadString(const JsonFile& file, const Json::Value& object, const char* key, bool required,
                std::string& out, std::string& error);
bool ReadBool(const JsonFile& file, const Json::Value& object, const char* key, bool& out,
              std::string& error);

}  // namespace assettool
