/*
 * Turns the program's arguments and two environment variables into a CommandLine, and writes the
 * usage text. Parse walks the arguments from left to right and hands values with a format to the
 * small parsers above it, which write their result only once the whole text has passed. The first
 * error ends the walk and stays in the error field; nothing is printed here. Rules between options
 * are checked after the walk, so the order in which options are typed does not matter to them, and
 * last come the defaults that depend on several options.
 */
#include "frame/CommandLine.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "frame/SceneManager.h"

namespace {
// Takes plain digits only, so "-1", "+5" and " 7", which strtoull would accept, are refused. Scene
// numbers, day counts and percentages are read through it too, each with a lower limit of its own
// at the call.
bool ParseSeed(const std::string& text, unsigned int& seed) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // Ten digits cannot overflow 64 bits, so the range test below sees the true value:
    // "4294967295" passes, while "4294967296" has the right length but is refused.
    unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (v > 0xffffffffull) return false;
    seed = static_cast<unsigned int>(v);
    return true;
}

// "WxH" with each side from 320 to 8192 pixels.
bool ParseWindow(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    // Leaves one to four characters on each side. "1280x720" has its x at 4 and three characters
    // after it; "x720" and "1280x" fail for an empty side.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size() || x > 4 || text.size() - x - 1 > 4)
        return false;
    // Only the first x is skipped, so a second one is refused as a non-digit, as in "640x4x2".
    for (size_t i = 0; i < text.size(); ++i)
        if (i != x && (text[i] < '0' || text[i] > '9')) return false;
    // At most four digits are left on each side, so atoi cannot overflow.
    const int w = std::atoi(text.substr(0, x).c_str());
    const int h = std::atoi(text.substr(x + 1).c_str());
    if (w < 320 || h < 320 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}
// A scene number that has a factory (a number the game does not have, or has not built yet, is
// refused with the list of those it has).
bool ParseScene(const std::string& text, int& scene, std::string& error) {
    unsigned int number = 0;
    // The 9999 limit also keeps the casts to int below in range.
    if (!ParseSeed(text, number) || number > 9999) {
        error = "--scene needs a scene number";
        return false;
    }
    const auto& factories = SceneManager::Factories();
    if (!factories.count(static_cast<int>(number))) {
        std::string known;
        // The separator goes in front of each number but the first, giving a list such as "0, 1,
        // 7".
        for (const auto& row : factories) known += (known.empty() ? "" : ", ") + std::to_string(row.first);
        error = "--scene " + text + ": no such scene (the scenes: " + known + ")";
        return false;
    }
    scene = static_cast<int>(number);
    return true;
}

// A JSON object of scene parameters, at most 64 KB.
bool ParseParameters(const std::string& text, Json::Value& parameters, std::string& error) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // With this the reader refuses text after the value, as in '{} x', instead of ignoring it. The
    // next setting refuses '{"PAGE":1,"PAGE":2}', where one of the two values would otherwise be
    // dropped silently.
    builder["failIfExtra"] = true;
    builder["rejectDupKeys"] = true;
    std::string why;
    std::istringstream in(text);
    Json::Value value;
    // The size is tested first, so a text that is too long is never parsed; the report then stays
    // empty and the error carries no reason.
    if (text.size() > 65536 || !Json::parseFromStream(builder, in, &value, &why)) {
        // The reader's report ("* Line 1, Column 15\n  Syntax error: ...") on one line.
        std::string reason;
        for (char c : why) {
            if (c == '\n' || c == '*') c = ' ';
            if (c != ' ' || (!reason.empty() && reason.back() != ' ')) reason += c;
        }
        while (!reason.empty() && reason.back() == ' ') reason.pop_back();
        error = "--params is not valid JSON" + (reason.empty() ? std::string() : ": " + reason);
        return false;
    }
    // The reader also accepts a bare value as a whole document: "3000" parses, but is a number and
    // stops here.
    if (!value.isObject()) {
        error = "--params needs a JSON object, such as '{\"PAGE\":3000}'";
        return false;
    }
    parameters = value;
    return true;
}
}  // namespace

std::string CommandLine::Usage(const std::string& dataFolder) {
    // The pieces are one literal to the compiler; wrapping it in a std::string lets the folder be
    // appended with +. An empty folder name is shown as saving being off.
    return std::string(
               "Usage: hearthtower [options]\n"
               "  --headless          run without a window or sound device (alone: plays the demo)\n"
               "  --seed N            seed the random generator (default: the time)\n"
               "  --script FILE       play a UI script; the exit code tells whether it passed\n"
               "  --demo              play the built-in demo (with --shots DIR for its screenshots)\n"
               "  --shots DIR         where the demo writes its screenshots (made when missing)\n"
               "  --data-dir DIR      the data folder (also HEARTHTOWER_DATA_DIR)\n"
               "  --assets DIR        the asset folder (also HEARTHTOWER_ASSET_DIR)\n"
               "  --ads house|none    the offline house ads (default) or none\n"
               "  --lang KOR|ENG      the language for this run\n"
               "  --fullscreen        start in fullscreen\n"
               "  --window WxH        the window (or headless screen) size, default 1136x852;\n"
               "                      wider than 1.775 : 1 (1280x720, 1920x1080) lays out the wide design\n"
               "  --verbose           log the frame rate, frame time and CPU share once a minute\n"
               "  --help              this text\n"
               "\n"
               "Developer options:\n"
               "  --gallery           the widget gallery\n"
               "  --scene N           open scene N directly with a new story run\n"
               "  --params JSON       the scene's parameters, a JSON object, e.g. --scene 7 --params "
               "'{\"PAGE\":3000}'\n"
               "  --autoplay SEED     a bot plays a story run (in a fresh temporary data folder unless\n"
               "                      --data-dir is given) and prints a summary line\n"
               "  --autoplay-challenge SEED   a bot plays a challenger's climb\n"
               "  --autoplay-days N   the bot stops after N days\n"
               "  --autoplay-report FILE.csv  the bot's per-day figures, and their chart beside as FILE.png\n"
               "  --autoplay-monkey PERCENT   that share of the bot's presses go to anything visible\n"
               "\n"
               "Keys:\n"
               "  mouse or touch      tap\n"
               "  Escape, Backspace   back (on the title: quit)\n"
               "  F11, Alt+Enter      fullscreen on and off\n"
               "  F12                 screenshot into the data folder\n"
               "\n"
               "Data folder (saves, settings, screenshots, exported saves, log.txt):\n"
               "  ") +
           (dataFolder.empty() ? std::string("(none: saving is off)") : dataFolder) + "\n";
}

CommandLine CommandLine::Parse(int argc, const char* const* argv) {
    CommandLine cl;
    // Read before the arguments, so that --data-dir and --assets overwrite what the environment
    // gave.
    if (const char* env = std::getenv("HEARTHTOWER_DATA_DIR")) cl.dataDir = env;
    if (const char* env = std::getenv("HEARTHTOWER_ASSET_DIR")) cl.assetDir = env;
    for (int i = 1; i < argc && cl.error.empty(); ++i) {
        const std::string arg = argv[i];
        // Moves i on to the value, so the loop does not read it as an option. When none is left it
        // sets the error and returns an empty text; callers therefore test the error before
        // parsing, or their own message would replace "needs a value".
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= argc) {
                cl.error = std::string(name) + " needs a value";
                return {};
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            // Only noted: the walk goes on, so help and an error can both be set on return.
            cl.help = true;
        } else if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--fullscreen") {
            cl.fullscreen = true;
        } else if (arg == "--window") {
            std::string v = value("--window");
            if (cl.error.empty() && !ParseWindow(v, cl.windowWidth, cl.windowHeight))
                cl.error = "--window needs WIDTHxHEIGHT, each from 320 to 8192";
        } else if (arg == "--demo") {
            cl.demo = true;
        } else if (arg == "--verbose") {
            cl.verbose = true;
        } else if (arg == "--gallery") {
            cl.app.gallery = true;
        } else if (arg == "--scene") {
            std::string v = value("--scene");
            // The result can be ignored because ParseScene fills the error itself, and that ends
            // the loop.
            if (cl.error.empty()) ParseScene(v, cl.app.scene, cl.error);
        } else if (arg == "--params") {
            std::string v = value("--params");
            if (cl.error.empty()) ParseParameters(v, cl.app.sceneParameters, cl.error);
            // Remembers that the option was given, which the value cannot show when it is an empty
            // object; the check for --scene after the loop needs it.
            cl.sceneParameters = cl.error.empty();
        } else if (arg == "--seed") {
            std::string v = value("--seed");
            if (cl.error.empty() && !ParseSeed(v, cl.app.seed))
                cl.error = "--seed needs a number from 0 to 4294967295";
            cl.app.seeded = cl.error.empty();
        } else if (arg == "--autoplay" || arg == "--autoplay-challenge") {
            std::string v = value(arg.c_str());
            if (cl.error.empty() && !ParseSeed(v, cl.autoplaySeed))
                cl.error = arg + " needs a seed from 0 to 4294967295";
            cl.autoplay = true;
            // Both options share the seed and this flag, so the later one wins: "--autoplay 1
            // --autoplay-challenge 2" is a challenge with seed 2.
            cl.autoplayChallenge = arg == "--autoplay-challenge";
        } else if (arg == "--autoplay-days" || arg == "--autoplay-monkey") {
            std::string v = value(arg.c_str());
            // Starts at 0 because it is stored below even when parsing fails. The limits, 100000
            // days or 100 percent, fit an int.
            unsigned int number = 0;
            if (cl.error.empty() &&
                (!ParseSeed(v, number) || number > (arg == "--autoplay-days" ? 100000u : 100u)))
                cl.error = arg == "--autoplay-days" ? "--autoplay-days needs a number of days"
                                                    : "--autoplay-monkey needs a percentage from 0 to 100";
            (arg == "--autoplay-days" ? cl.autoplayDays : cl.autoplayMonkey) = static_cast<int>(number);
        } else if (arg == "--autoplay-report") {
            cl.autoplayReport = value("--autoplay-report");
        } else if (arg == "--script") {
            cl.script = value("--script");
        } else if (arg == "--shots") {
            cl.shots = value("--shots");
        } else if (arg == "--data-dir") {
            cl.dataDir = value("--data-dir");
        } else if (arg == "--assets") {
            cl.assetDir = value("--assets");
        } else if (arg == "--ads") {
            cl.app.ads = value("--ads");
            if (cl.error.empty() && cl.app.ads != "house" && cl.app.ads != "none")
                cl.error = "--ads takes house or none";
        } else if (arg == "--lang") {
            cl.app.language = value("--lang");
            if (cl.error.empty() && cl.app.language != "KOR" && cl.app.language != "ENG")
                cl.error = "--lang takes KOR or ENG";
        } else {
            cl.error = "unknown option " + arg;
        }
    }
    // From here each check first asks whether an error is set, so the earliest conflict is the one
    // reported.
    if (cl.error.empty() && cl.demo && !cl.script.empty())
        cl.error = "--demo and --script exclude each other";
    if (cl.error.empty() && cl.sceneParameters && cl.app.scene < 0) cl.error = "--params needs --scene";
    if (cl.error.empty() && cl.app.gallery && cl.app.scene >= 0)
        cl.error = "--gallery and --scene exclude each other";
    if (cl.error.empty() && cl.autoplay &&
        (cl.demo || !cl.script.empty() || cl.app.scene >= 0 || cl.app.gallery))
        cl.error = "--autoplay plays alone: not with --demo, --script, --scene or --gallery";
    // The bot's seed is the game's too, unless --seed says otherwise.
    if (cl.error.empty() && cl.autoplay && !cl.app.seeded) {
        // "--autoplay 5" seeds both with 5; adding "--seed 9" gives the game 9 and leaves the bot
        // 5. Setting the flag keeps AppDelegate from seeding by the time.
        cl.app.seed = cl.autoplaySeed;
        cl.app.seeded = true;
    }
    // Nothing would ever end a headless run without a script: it plays the demo.
    if (cl.error.empty() && cl.headless && cl.script.empty() && !cl.demo && !cl.autoplay) {
        // The demo starts at the logo and walks on from the title, so it cannot stand in when
        // another scene opens first.
        if (cl.app.gallery)
            cl.error = "--headless --gallery needs a --script to end";
        else if (cl.app.scene >= 0)
            cl.error = "--headless --scene needs a --script to end";
        else
            cl.demo = cl.demoImplied = true;
    }
    return cl;
}
