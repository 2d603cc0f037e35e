/*
 * Loads a JSON file and reads typed fields from it, with errors that point at a line. JsonFile
 * keeps the raw text beside the parsed tree, because where() turns a value's byte offset into a
 * line by counting newlines in that text. The Read functions check one field each and report
 * through fail(), so load() must have succeeded before they are used.
 */
#include "tools/atlas/JsonFile.h"

#include <algorithm>
#include <memory>
#include <regex>

#include "engine/core/FileUtils.h"

namespace assettool {

namespace {

// jsoncpp reports "* Line 3, Column 5\n  Missing ','"; turn that into "FILE:3:5: Missing ','".
std::string FormatParseError(const std::string& path, const std::string& errors) {
    // Captures line, column and the first line of the message. The search stops at the first
    // match, so when jsoncpp lists several errors only the first is reported.
    static const std::regex kLine(R"(\* Line (\d+), Column (\d+)\s*\n\s*([^\n]*))");
    std::smatch m;
    if (std::regex_search(errors, m, kLine))
        return path + ":" + m[1].str() + ":" + m[2].str() + ": " + m[3].str();
    return path + ": " + errors;
}

}  // namespace

bool JsonFile::load(const std::string& path, std::string& error) {
    path_ = path;
    const auto bytes = eng::FileUtils::getInstance()->getDataFromFile(path);
    if (bytes.empty()) {
        error = path + ": missing or empty file";
        return false;
    }
    // Offsets in the parsed values count into these exact bytes, so the text must stay unchanged
    // for as long as where() is used.
    text_.assign(bytes.begin(), bytes.end());
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // Makes a repeated key a parse error; otherwise the later value would silently replace the
    // earlier one.
    builder["rejectDupKeys"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(text_.data(), text_.data() + text_.size(), &root_, &errors)) {
        error = FormatParseError(path, errors);
        return false;
    }
    return true;
}

std::string JsonFile::where(const Json::Value& value) const {
    const auto offset = std::min<size_t>(static_cast<size_t>(value.getOffsetStart()), text_.size());
    const auto line = 1 + std::count(text_.begin(), text_.begin() + static_cast<long>(offset), '\n');
    return path_ + ":" + std::to_string(line);
}

std::string JsonFile::fail(const Json::Value& value, const std::string& message) const {
    return where(value) + ": " + message;
}

// The bounds are inclusive, and out is written only when the value passes. The object must really
// be a JSON object, which callers check first, as jsoncpp's lookup by key does not accept arrays
// or numbers.
bool ReadInt(const JsonFile& file, const Json::Value& object, const char* key, int low, int high,
             bool required, int& out, std::string& error) {
    const Json::Value& v = object[key];
    // An explicit null counts as absent. The error below names the enclosing object because a
    // missing member has no position of its own.
    if (v.isNull()) {
        if (!required) return true;
        error = file.fail(object, std::string("missing \"") + key + "\"");
        return false;
    }
    if (!v.isInt() || v.asInt() < low || v.asInt() > high) {
        error = file.fail(v, std::string("\"") + key + "\" must be a whole number from " +
                                 std::to_string(low) + " to " + std::to_string(high));
        return false;
    }
    out = v.asInt();
    return true;
}

bool ReadString(const JsonFile& file, const Json::Value& object, const char* key, bool required,
                std::string& out, std::string& error) {
    const Json::Value& v = object[key];
    if (v.isNull()) {
        if (!required) return true;
        error = file.fail(object, std::string("missing \"") + key + "\"");
        return false;
    }
    // An empty text is refused for optional fields too; leaving the key out is the way to keep the
    // default.
    if (!v.isString() || v.asString().empty()) {
        error = file.fail(v, std::string("\"") + key + "\" must be a non-empty text");
        return false;
    }
    out = v.asString();
    return true;
}

bool ReadBool(const JsonFile& file, const Json::Value& object, const char* key, bool& out,
              std::string& error) {
    const Json::Value& v = object[key];
    if (v.isNull()) return true;
    if (!v.isBool()) {
        error = file.fail(v, std::string("\"") + key + "\" must be true or false");
        return false;
    }
    out = v.asBool();
    return true;
}

}  // namespace assettool
