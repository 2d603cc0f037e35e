#pragma once

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The save container: the magic "TAMBERIS", a version byte (1), then two halves, each a signed
// little-endian 32-bit length of the JSON text followed by the text as one LZ4 block. The first
// half is the short information the slot screen shows, the second the data.

// The container's bytes for the two values (compact JSON texts).
std::string BuildSaveContainer(const Json::Value& info, const Json::Value& data);
// Writes a container at a full path (synced). False when the file cannot be written.
bool SaveZip(const std::string& path, const Json::Value& info, const Json::Value& data);
// The data half / the information half of a container file.
bool LoadZip(const std::string& path, Json::Value& out);
bool LoadZipInfo(const std::string& path, Json::Value& out);
// The same over bytes in memory; `path` only names the file in the log lines.
bool ReadZipData(const unsigned char* bytes, size_t size, const std::string& path, Json::Value& out);
bool ReadZipInfo(const unsigned char* bytes, size_t size, const std::string& path, Json::Value& out);
// Copies a file's bytes unchanged (full paths); false when the source is missing or empty or the
// destination cannot be written.
bool CopySaveFile(const std::string& destination, const std::string& source);

// Decodes one standard LZ4 block from `src` until exactly `outSize` bytes are produced, never
// reading past `srcSize` nor writing past `outSize`. `consumed` receives the block's length.
bool DecodeLz4Block(const unsigned char* src, size_t srcSize, unsigned char* out, size_t outSize,
                    size_t& consumed);
