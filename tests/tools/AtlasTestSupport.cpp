/*
 * Runs the tools under test and reads back what they write. A tool is spawned directly with its
 * standard error sent to a scratch file, which is read once the tool has ended. Pictures are
 * unpacked to plain RGBA so that tests can index pixels without knowing the surface layout. A tool
 * that cannot run, a picture that cannot load and a folder that cannot be listed come back as -1,
 * false and an empty list, which leaves the verdict to the caller.
 */
#include "AtlasTestSupport.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/TestPaths.h"

extern char** environ;

namespace atlastest {

int RunTool(const std::string& tool, const std::vector<std::string>& args, std::string* errors) {
    test::TempDir scratch;
    const std::string errPath = scratch.path() + "stderr.txt";
    std::vector<std::string> argvStore{tool};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into argvStore, so it must be complete before this loop and stay unchanged
    // until the spawn.
    for (std::string& a : argvStore) argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null entry.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    if (errors) {
        const auto bytes = ReadBytes(errPath);
        errors->assign(bytes.begin(), bytes.end());
    }
    // A tool killed by a signal has no exit status and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A missing file gives an empty result, just like an empty one.
std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

bool LoadPicture(const std::string& path, Picture& out) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row because a surface row may be padded: pitch can exceed width times 4.
        std::memcpy(out.rgba.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return true;
}

std::vector<std::string> ListTree(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    // For a missing folder ec is set, the loop never starts and the list stays empty.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file()) out.push_back(std::filesystem::relative(it->path(), dir).string());
    }
    return out;
}

}  // namespace atlastest
