#include "state/file/SaveContainer.h"

#include <lz4.h>

#include <cstring>
#include <filesystem>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "state/file/JsonFile.h"

namespace {
constexpr char kMagic[8] = {'T', 'A', 'M', 'B', 'E', 'R', 'I', 'S'};
constexpr unsigned char kVersion = 1;
constexpr size_t kHeaderSize = sizeof kMagic + 1;
// A save's texts are a few kilobytes; anything claiming more than this is damaged.
constexpr int32_t kMaxTextSize = 64 * 1024 * 1024;
// The largest container file read at all: a slot is a few kilobytes and a long hall of fame some
// hundred; a bigger file is refused before it is read into memory.
constexpr std::uintmax_t kMaxFileSize = 16 * 1024 * 1024;
// LZ4 cannot expand one input byte into more than 255 output bytes (plus a small constant).
constexpr size_t kMaxLz4Ratio = 255;

void PutLength(std::string& out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

int32_t GetLength(const unsigned char* p) {
    const uint32_t v =
        uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
    return static_cast<int32_t>(v);
}

void PutBlock(std::string& out, const std::string& text) {
    const int size = static_cast<int>(text.size());
    std::string block(static_cast<size_t>(LZ4_compressBound(size)), '\0');
    const int written = LZ4_compress_default(text.data(), block.data(), size, static_cast<int>(block.size()));
    PutLength(out, size);
    out.append(block.data(), static_cast<size_t>(written > 0 ? written : 0));
}

// Reads a length and the block after it at `offset`; moves `offset` past the block.
bool TakeBlock(const unsigned char* bytes, size_t size, size_t& offset, std::string& text) {
    if (size < offset + 4) return false;
    const int32_t length = GetLength(bytes + offset);
    offset += 4;
    const size_t left = size - offset;
    if (length < 0 || length > kMaxTextSize || static_cast<size_t>(length) > left * kMaxLz4Ratio + 16)
        return false;
    text.assign(static_cast<size_t>(length), '\0');
    size_t consumed = 0;
    if (!DecodeLz4Block(bytes + offset, left, reinterpret_cast<unsigned char*>(text.data()), text.size(),
                        consumed))
        return false;
    offset += consumed;
    return true;
}

// Checks the header and decodes both halves, answering `half` (0 information, 1 data). The data
// block runs to the end of the file: a file with bytes after it is damaged, also when only the
// information half is asked for, so that the slot screen never lists what cannot be loaded.
bool ReadHalf(const unsigned char* bytes, size_t size, const std::string& path, int half, Json::Value& out) {
    if (!bytes || size == 0) {
        eng::log("Cannot open file : %s", path.c_str());
        return false;
    }
    if (size < sizeof kMagic || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
        eng::log("It's not save file : %s", path.c_str());
        return false;
    }
    if (size < kHeaderSize || bytes[sizeof kMagic] != kVersion) {
        eng::log("Invalid version : %s", path.c_str());
        return false;
    }
    size_t offset = kHeaderSize;
    std::string texts[2];
    for (auto& text : texts) {
        if (!TakeBlock(bytes, size, offset, text)) {
            eng::log("Damaged save file : %s", path.c_str());
            return false;
        }
    }
    if (offset != size) {
        eng::log("Damaged save file, %zu bytes after the data : %s", size - offset, path.c_str());
        return false;
    }
    const std::string& text = texts[half];
    return Parse(text.data(), static_cast<int>(text.size()), path, out);
}

bool ReadFileHalf(const std::string& path, int half, Json::Value& out) {
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    if (!error && fileSize > kMaxFileSize) {
        eng::log("Damaged save file, too large (%ju bytes) : %s", fileSize, path.c_str());
        return false;
    }
    const auto bytes = eng::FileUtils::getInstance()->getDataFromFile(path);
    return ReadHalf(bytes.data(), bytes.size(), path, half, out);
}
}  // namespace

bool DecodeLz4Block(const unsigned char* src, size_t srcSize, unsigned char* out, size_t outSize,
                    size_t& consumed) {
    size_t ip = 0;
    size_t op = 0;
    // Extra length bytes: 255 means another byte follows.
    auto readLength = [&](size_t& length) {
        for (;;) {
            if (ip >= srcSize) return false;
            const unsigned char b = src[ip++];
            length += b;
            if (length > outSize) return false;
            if (b != 255) return true;
        }
    };
    for (;;) {
        if (ip >= srcSize) return false;
        const unsigned char token = src[ip++];
        size_t literals = token >> 4;
        if (literals == 15 && !readLength(literals)) return false;
        if (literals > srcSize - ip || literals > outSize - op) return false;
        std::memcpy(out + op, src + ip, literals);
        ip += literals;
        op += literals;
        if (op == outSize) break;
        if (srcSize - ip < 2) return false;
        const size_t offset = size_t{src[ip]} | (size_t{src[ip + 1]} << 8);
        ip += 2;
        if (offset == 0 || offset > op) return false;
        size_t match = token & 15;
        if (match == 15 && !readLength(match)) return false;
        match += 4;
        if (match > outSize - op) return false;
        for (size_t i = 0; i < match; ++i, ++op) out[op] = out[op - offset];  // may overlap
        if (op == outSize) break;
    }
    consumed = ip;
    return true;
}

std::string BuildSaveContainer(const Json::Value& info, const Json::Value& data) {
    std::string bytes(kMagic, sizeof kMagic);
    bytes.push_back(static_cast<char>(kVersion));
    PutBlock(bytes, ToCompactJson(info));
    PutBlock(bytes, ToCompactJson(data));
    return bytes;
}

bool SaveZip(const std::string& path, const Json::Value& info, const Json::Value& data) {
    return eng::FileUtils::getInstance()->writeFileSynced(path, BuildSaveContainer(info, data));
}

bool ReadZipData(const unsigned char* bytes, size_t size, const std::string& path, Json::Value& out) {
    return ReadHalf(bytes, size, path, 1, out);
}

bool ReadZipInfo(const unsigned char* bytes, size_t size, const std::string& path, Json::Value& out) {
    return ReadHalf(bytes, size, path, 0, out);
}

bool LoadZip(const std::string& path, Json::Value& out) {
    return ReadFileHalf(path, 1, out);
}

bool LoadZipInfo(const std::string& path, Json::Value& out) {
    return ReadFileHalf(path, 0, out);
}

bool CopySaveFile(const std::string& destination, const std::string& source) {
    auto* files = eng::FileUtils::getInstance();
    const auto bytes = files->getDataFromFile(source);
    if (bytes.empty()) return false;
    return files->writeFileSynced(destination, bytes.data(), bytes.size());
}
