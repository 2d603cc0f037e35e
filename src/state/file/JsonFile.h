#pragma once

#include <json/json.h>

#include <string>

// JSON reading and writing for the data files and the plain files of the writable folder.

// The engine's writable folder, ending with a path separator.
std::string GetWritablePath();
// Parse without the log line, for callers that report the failure themselves.
bool TryParse(const char* bytes, int size, Json::Value& out);
// Parses bytes (a leading UTF-8 byte-order mark skipped, comments allowed). On failure logs
// "open failed : \n %s" with the path and answers false.
bool Parse(const char* bytes, int size, const std::string& path, Json::Value& out);
// An asset file from the search path; a missing file leaves `out` null.
bool ParseJson(const char* name, Json::Value& out);
// Hands a data file already parsed (the start's check of every data file) to the next ParseJson of
// that name, which takes it instead of reading and parsing the file again.
void KeepParsedJson(const std::string& name, Json::Value value);
// Forgets the parsed files nobody took.
void DropParsedJson();
// Writable folder + name; false when the file is missing (silently) or invalid.
bool ReadJson(const char* name, Json::Value& out);
// Writes compact JSON to "tmp.json", synced, then renames it over writable folder + name in one
// step, so a crash leaves the old file or the new one. False when nothing was replaced.
bool WriteJson(const char* name, const Json::Value& value);
// Compact JSON text as every file of the game stores it: one line, members in ascending key order,
// a newline at the end.
std::string ToCompactJson(const Json::Value& value);
// Writes bytes to writable folder + temporary name, then renames over writable folder + target.
bool ReplaceWritableFile(const std::string& temporary, const std::string& target, const std::string& bytes);
