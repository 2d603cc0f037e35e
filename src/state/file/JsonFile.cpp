/*
 * Reads and writes the game's JSON, keeping one shared reader and one shared writer for its whole
 * run. Bytes go through TryParse, and Parse adds a log line on failure. Files parsed ahead of time
 * wait in a map under their name until ParseJson takes them or DropParsedJson clears them. Writing
 * builds compact text and replaces the target by way of a temporary file.
 */
#include "state/file/JsonFile.h"

#include <exception>
#include <map>
#include <memory>
#include <sstream>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

std::string GetWritablePath() {
    return eng::FileUtils::getInstance()->getWritablePath();
}

bool TryParse(const char* bytes, int size, Json::Value& out) {
    // Null bytes or a negative size count as empty input, so the pointer arithmetic below stays
    // valid.
    if (!bytes || size < 0) size = 0;
    const char* begin = bytes ? bytes : "";
    // The size is tested before the bytes are indexed. The mark is skipped by moving the start: 10
    // bytes become 7, from the fourth on.
    if (size >= 3 && static_cast<unsigned char>(begin[0]) == 0xEF &&
        static_cast<unsigned char>(begin[1]) == 0xBB && static_cast<unsigned char>(begin[2]) == 0xBF) {
        begin += 3;
        size -= 3;
    }
    // One reader for the whole game (everything runs on the main thread): building one per file
    // costs about as much as parsing a small save.
    static const std::unique_ptr<Json::CharReader> reader = [] {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        return std::unique_ptr<Json::CharReader>(builder.newCharReader());
    }();
    std::string errors;
    // Parsed into a local value, so `out` keeps its old content when parsing fails or throws.
    Json::Value value;
    bool parsed = false;
    try {
        parsed = reader->parse(begin, begin + size, &value, &errors);
    } catch (const std::exception&) {
        // The reader throws instead of answering false on nesting deeper than its stack limit.
        parsed = false;
    }
    if (!parsed) return false;
    out = std::move(value);
    return true;
}

bool Parse(const char* bytes, int size, const std::string& path, Json::Value& out) {
    if (TryParse(bytes, size, out)) return true;
    eng::log("open failed : \n %s", path.c_str());
    return false;
}

namespace {
// A static inside the function is built on first use, so the map exists whenever a caller reaches
// it.
std::map<std::string, Json::Value>& KeptParsed() {
    static std::map<std::string, Json::Value> kept;
    return kept;
}
}  // namespace

void KeepParsedJson(const std::string& name, Json::Value value) {
    // Keeping a second value under the same name replaces the first.
    KeptParsed()[name] = std::move(value);
}

void DropParsedJson() {
    KeptParsed().clear();
}

bool ParseJson(const char* name, Json::Value& out) {
    auto& kept = KeptParsed();
    if (auto it = kept.find(name); it != kept.end()) {
        // The value is moved out and its entry erased, so it serves one call. The next ParseJson
        // of that name reads the file again.
        out = std::move(it->second);
        kept.erase(it);
        return true;
    }
    auto bytes = eng::FileUtils::getInstance()->getDataFromFile(name);
    if (bytes.empty()) {
        // Clears what the caller passed in, so an old value is not mistaken for the file's
        // content. Invalid JSON, in contrast, leaves `out` unchanged.
        out = Json::Value();
        return false;
    }
    return Parse(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), name, out);
}

// Does not look at the kept values, so it reads the file each time.
bool ReadJson(const char* name, Json::Value& out) {
    const std::string path = GetWritablePath() + name;
    auto bytes = eng::FileUtils::getInstance()->getDataFromFile(path);
    if (bytes.empty()) return false;
    return Parse(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), path, out);
}

std::string ToCompactJson(const Json::Value& value) {
    // Shared between calls like the reader, so this too must stay on one thread.
    static const std::unique_ptr<Json::StreamWriter> writer = [] {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        builder["commentStyle"] = "None";
        // The compact writer's own form: every character beyond ASCII as \uXXXX (readers of the
        // files need not agree on an encoding); reading takes both forms.
        builder["emitUTF8"] = false;
        return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
    }();
    // The text is collected in a stream of its own for each call, so nothing carries over from an
    // earlier one.
    std::ostringstream out;
    writer->write(value, &out);
    out << '\n';
    return std::move(out).str();
}

bool ReplaceWritableFile(const std::string& temporary, const std::string& target, const std::string& bytes) {
    auto* files = eng::FileUtils::getInstance();
    const std::string folder = GetWritablePath();
    if (!files->writeFileSynced(folder + temporary, bytes)) {
        files->removeFile(folder + temporary);
        return false;
    }
    // Both names lie in the same folder, so the replacement does not have to cross file systems.
    if (!files->replaceFile(folder + temporary, folder + target)) {
        files->removeFile(folder + temporary);
        return false;
    }
    return true;
}

// The temporary name is fixed, so one write must finish before the next begins.
bool WriteJson(const char* name, const Json::Value& value) {
    return ReplaceWritableFile("tmp.json", name, ToCompactJson(value));
}
