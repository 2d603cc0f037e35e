#pragma once

#include <string>

#include "frame/AppDelegate.h"

// What `hearthtower` was asked to do.
struct CommandLine {
    bool help = false;
    bool headless = false;
    bool fullscreen = false;
    int windowWidth = 1136;  // --window WxH: the window or headless surface in pixels
    int windowHeight = 852;
    bool demo = false;             // play the built-in demo script (also --headless alone)
    bool demoImplied = false;      // the demo because --headless came alone
    bool verbose = false;          // --verbose: the frame rate and frame time in the log once a minute
    std::string script;            // --script FILE
    std::string shots;             // --shots DIR: where the demo writes its screenshots
    std::string dataDir;           // --data-dir DIR (or HEARTHTOWER_DATA_DIR)
    std::string assetDir;          // --assets DIR (or HEARTHTOWER_ASSET_DIR)
    bool sceneParameters = false;  // --params given (it needs --scene)
    // --autoplay SEED / --autoplay-challenge SEED: the bot plays a run (src/autoplay).
    bool autoplay = false;
    bool autoplayChallenge = false;
    unsigned int autoplaySeed = 0;
    int autoplayDays = 0;        // --autoplay-days N: stop after N days (0: the whole run)
    int autoplayMonkey = 0;      // --autoplay-monkey PERCENT: share of random presses
    std::string autoplayReport;  // --autoplay-report FILE.csv: the per-day report (and FILE.png)
    AppDelegate::Options app;
    std::string error;  // set when the command line cannot be used

    static CommandLine Parse(int argc, const char* const* argv);
    // The options, the keys, and the data folder (`dataFolder`: where this run keeps its files).
    static std::string Usage(const std::string& dataFolder);
};
