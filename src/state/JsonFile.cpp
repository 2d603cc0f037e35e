/*
 * Reads JSON from asset files and from the writable folder, and writes it back as compact text.
 * Both readers fetch their bytes through FileUtils and pass them to Parse, which assigns the
 * caller's value only on success. Writing takes the opposite path: the value becomes one line of
 * text, goes to a temporary file, and that file then replaces the target.
 */
#include "state/JsonFile.h"

#include <memory>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

std::string GetWritablePath() {
    return eng::FileUtils::getInstance()->getWritablePath();
}

bool Parse(const char* bytes, int size, const std::string& path, Json::Value& out) {
    if (!bytes || size < 0) size = 0;
    const char* begin = bytes ? bytes : "";
    // The size test comes first so that a shorter input is never indexed. A 10-byte file with the
    // mark is parsed from its fourth byte with 7 bytes left.
    if (size >= 3 && static_cast<unsigned char>(begin[0]) == 0xEF &&
        static_cast<unsigned char>(begin[1]) == 0xBB && static_cast<unsigned char>(begin[2]) == 0xBF) {
        begin += 3;
        size -= 3;
    }
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    Json::Value value;
    if (!reader->parse(begin, begin + size, &value, &errors)) {
        eng::log("open failed : \n %s", path.c_str());
        return false;
    }
    out = std::move(value);
    return true;
}

bool ParseJson(const char* name, Json::Value& out) {
    auto bytes = eng::FileUtils::getInstance()->getDataFromFile(name);
    if (bytes.empty()) {
        out = Json::Value();
        return false;
    }
    return Parse(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), name, out);
}

bool ReadJson(const char* name, Json::Value& out) {
    const std::string path = GetWritablePath() + name;
    auto bytes = eng::FileUtils::getInstance()->getDataFromFile(path);
    // Unlike ParseJson, which resets `out` to null here, this leaves the caller's value as it was.
    if (bytes.empty()) return false;
    return Parse(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), path, out);
}

std::string ToCompactJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["commentStyle"] = "None";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value) + "\n";
}

bool ReplaceWritableFile(const std::string& temporary, const std::string& target, const std::string& bytes) {
    auto* files = eng::FileUtils::getInstance();
    const std::string folder = GetWritablePath();
    // The target is not touched until the temporary file is fully written.
    if (!files->writeFileSynced(folder + temporary, bytes)) {
        files->removeFile(folder + temporary);
        return false;
    }
    if (!files->replaceFile(folder + temporary, folder + target)) {
        files->removeFile(folder + temporary);
        return false;
    }
    return true;
}

// Each call uses the same temporary name, so two writes must not overlap.
bool WriteJson(const char* name, const Json::Value& value) {
    return ReplaceWritableFile("tmp.json", name, ToCompactJson(value));
}
