#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace atlastest {

// Runs a tool with the arguments (no shell involved); answers its exit status, -1 when it could
// not start. What it wrote to standard error lands in `errors`.
int RunTool(const std::string& tool, const std::vector<std::string>& args, std::string* errors = nullptr);

std::vector<unsigned char> ReadBytes(const std::string& path);
void WriteText(const std::string& path, const std::string& text);

// A PNG read as RGBA, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};
bool LoadPicture(const std::string& path, Picture& out);

// Every file (not folder) under the folder, as paths relative to it.
std::vector<std::string> ListTree(const std::string& dir);

}  // namespace atlastest
