// Times the asset build: every generated picture, atlas, bitmap font and sound from clean, and the
// rebuild after touching one SVG (which is to stay under 5 % of the clean build). It works on a
// private build tree with its own copy of art/, so the developer's tree and sources are untouched.
//   bench/assets [SOURCE_DIR] [JOBS]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs a program with its output sent to the log; answers true when it exits with status 0.
bool Run(const std::vector<std::string>& args, const std::string& log) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (!freopen(log.c_str(), "a", stdout) || !freopen(log.c_str(), "a", stderr)) _exit(127);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Seconds(const std::vector<std::string>& args, const std::string& log) {
    const auto start = std::chrono::steady_clock::now();
    if (!Run(args, log)) {
        std::fprintf(stderr, "assets: command failed, see %s\n", log.c_str());
        std::exit(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The source tree this bench was built from, read from the build tree's CMake cache.
std::string SourceDirFromCache() {
    const fs::path cache = fs::path(HT_DEFAULT_ASSET_DIR).parent_path() / "CMakeCache.txt";
    std::ifstream in(cache);
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    }
    return "";
}

// The SVG the rebuild touches: the first frame of the largest atlas manifest, the costliest case.
fs::path PickSvg(const fs::path& art) {
    fs::path largest;
    for (const auto& e : fs::directory_iterator(art / "atlases")) {
        if (e.path().extension() == ".json" && (largest.empty() || e.file_size() > fs::file_size(largest))) {
            largest = e.path();
        }
    }
    std::ifstream in(largest);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t key = text.find("\"svg\"");
    const size_t open = text.find('"', text.find(':', key) + 1);
    const size_t close = text.find('"', open + 1);
    if (key == std::string::npos || open == std::string::npos || close == std::string::npos) return {};
    return art / text.substr(open + 1, close - open - 1);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const std::string source = argc > 1 ? argv[1] : SourceDirFromCache();
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::string jobs = argc > 2 ? argv[2] : std::to_string(std::min(8u, cores));
    if (source.empty() || !fs::exists(fs::path(source) / "CMakeLists.txt")) {
        std::fprintf(stderr, "usage: assets [SOURCE_DIR] [JOBS]\n");
        return 2;
    }
    const fs::path work =
        fs::temp_directory_path() / ("hearthtower-bench-assets-" + std::to_string(getpid()));
    const fs::path art = work / "art", build = work / "build";
    const std::string log = (work / "build.log").string();
    fs::create_directories(work);
    fs::copy(fs::path(source) / "art", art, fs::copy_options::recursive);

    // Configure and build the tools once; only the asset commands are timed.
    Seconds({"cmake", "-S", source, "-B", build.string(), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
             "-DHT_TESTS=OFF", "-DHT_BENCH=OFF", "-DHT_ART_DIR=" + art.string()},
            log);
    const std::vector<std::string> buildAssets = {"cmake", "--build", build.string(), "--target", "assets",
                                                  "-j",    jobs};
    Seconds(buildAssets, log);
    for (const char* generated : {"assets", "contact_sheets", "art_cache"}) fs::remove_all(build / generated);
    const double clean = Seconds(buildAssets, log);
    const double noop = Seconds(buildAssets, log);

    const fs::path svg = PickSvg(art);
    if (svg.empty() || !fs::exists(svg)) {
        std::fprintf(stderr, "assets: no SVG to touch under %s\n", art.c_str());
        return 1;
    }
    std::vector<double> touched;
    for (int i = 0; i < 3; ++i) {
        fs::last_write_time(svg, fs::file_time_type::clock::now());
        touched.push_back(Seconds(buildAssets, log));
    }
    const double touch = Median(touched);
    std::printf("assets_clean_build: %.2f s\n", clean);
    std::printf("assets_touch_one_svg: %.3f s\n", touch);
    std::printf("assets_touch_share_of_clean: %.1f %%\n", 100.0 * touch / clean);
    std::printf("assets_noop_build: %.3f s\n", noop);
    std::printf("assets_build_jobs: %s jobs\n", jobs.c_str());
    std::printf("assets_touched_svg: 1 %s\n", fs::relative(svg, art).c_str());
    fs::remove_all(work);
    return 0;
}
