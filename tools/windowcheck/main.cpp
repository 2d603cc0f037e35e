// windowcheck: plays the real game in a window on a private X server (Xvfb) and compares what the
// X server holds for the game's window with the game's own screenshot of the same frame: on the
// title, after the window is resized to 1400 x 700, and after F11. Then it closes the window while
// the settings are open and checks that the settings were kept, and last it starts the game with
// --fullscreen and checks that the window covers the display.
//
//   windowcheck --game PATH --work DIR [--renderer NAME] [--measure SECONDS]
//
// --renderer sets SDL_RENDER_DRIVER for the game (software, opengl, ...). --measure skips the
// checks and reports the frame rate and the CPU share of the idle title over that many seconds.
// Exit codes: 0 passed, 1 failed, 77 no Xvfb (skipped).
#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSkipped = 77;
// A mean difference per channel of a few levels at most: the same frame, not a similar one.
constexpr double kMaxMeanDifference = 3.0;
// A uniform picture (a black window) is never a frame of the game.
constexpr double kMinSpread = 8.0;
constexpr int kScreenW = 1920, kScreenH = 1080;
constexpr int kWideW = 1400, kWideH = 700;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// An answer to the game's script (see wait-file).
void Touch(const std::string& path) {
    std::ofstream(path) << "\n";
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;  // w * h * 3
};

bool LoadPng(const std::string& path, Image& image) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!s) return false;
    image.w = s->w;
    image.h = s->h;
    image.rgb.resize(static_cast<size_t>(s->w) * s->h * 3);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&image.rgb[static_cast<size_t>(y) * s->w * 3],
                    static_cast<unsigned char*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 3);
    SDL_FreeSurface(s);
    return true;
}

void SavePng(const std::string& path, const Image& image) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(image.rgb.data()), image.w,
                                                        image.h, 24, image.w * 3, SDL_PIXELFORMAT_RGB24);
    if (!s) return;
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

// The spread of the picture's brightness (its standard deviation, in levels).
double Spread(const Image& image) {
    double sum = 0, squares = 0;
    const size_t n = static_cast<size_t>(image.w) * image.h;
    if (n == 0) return 0;
    for (size_t i = 0; i < n; ++i) {
        double v = (image.rgb[i * 3] + image.rgb[i * 3 + 1] + image.rgb[i * 3 + 2]) / 3.0;
        sum += v;
        squares += v * v;
    }
    double mean = sum / n;
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

// The largest of the three channels' mean absolute differences.
double MeanDifference(const Image& a, const Image& b) {
    if (a.w != b.w || a.h != b.h || a.rgb.empty()) return 255.0;
    double sum[3] = {0, 0, 0};
    const size_t n = static_cast<size_t>(a.w) * a.h;
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) sum[c] += std::abs(int(a.rgb[i * 3 + c]) - int(b.rgb[i * 3 + c]));
    return std::max({sum[0], sum[1], sum[2]}) / n;
}

// --- the X server ---

struct Xvfb {
    pid_t pid = -1;
    std::string display;

    bool start(const std::string& log) {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            std::string fd = std::to_string(fds[1]);
            std::string screen = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                     "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        auto start = Clock::now();
        while (SecondsSince(start) < 20.0 && number.find('\n') == std::string::npos) {
            if (::poll(&p, 1, 200) > 0) {
                char buffer[32];
                ssize_t n = ::read(fds[0], buffer, sizeof buffer);
                if (n <= 0) break;
                number.append(buffer, static_cast<size_t>(n));
            }
        }
        ::close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
        if (number.empty()) return false;
        display = ":" + number;
        return true;
    }
    void stop() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
};

bool XvfbInstalled() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/Xvfb").c_str(), X_OK) == 0) return true;
    return false;
}

// Windows come and go (SDL makes its window again for a GL renderer): a request on one that has
// gone is not an error of the check.
int g_xErrors = 0;
int CountXError(Display*, XErrorEvent*) {
    ++g_xErrors;
    return 0;
}

std::string WindowName(Display* d, Window w) {
    char* name = nullptr;
    std::string text;
    if (XFetchName(d, w, &name) && name) text = name;
    if (name) XFree(name);
    return text;
}

Window FindWindow(Display* d, Window root, const std::string& title) {
    Window parent = 0, rootOut = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(d, root, &rootOut, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (WindowName(d, children[i]) == title && XGetWindowAttributes(d, children[i], &a) &&
            a.map_state == IsViewable)
            found = children[i];
        else
            found = FindWindow(d, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

// What the X server holds for the window, as RGB.
bool Grab(Display* d, Window w, Image& image) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return false;
    XImage* x = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                          AllPlanes, ZPixmap);
    if (!x) return false;
    image.w = a.width;
    image.h = a.height;
    image.rgb.resize(static_cast<size_t>(a.width) * a.height * 3);
    auto shift = [](unsigned long mask) {
        int s = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++s;
        }
        return s;
    };
    const int rs = shift(x->red_mask), gs = shift(x->green_mask), bs = shift(x->blue_mask);
    for (int y = 0; y < a.height; ++y)
        for (int xx = 0; xx < a.width; ++xx) {
            unsigned long p = XGetPixel(x, xx, y);
            unsigned char* out = &image.rgb[(static_cast<size_t>(y) * a.width + xx) * 3];
            out[0] = static_cast<unsigned char>((p & x->red_mask) >> rs);
            out[1] = static_cast<unsigned char>((p & x->green_mask) >> gs);
            out[2] = static_cast<unsigned char>((p & x->blue_mask) >> bs);
        }
    XDestroyImage(x);
    return true;
}

void SendKey(Display* d, Window w, KeySym key) {
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    for (int type : {KeyPress, KeyRelease}) {
        XKeyEvent e{};
        e.type = type;
        e.display = d;
        e.window = w;
        e.root = DefaultRootWindow(d);
        e.subwindow = None;
        e.time = CurrentTime;
        e.same_screen = True;
        e.keycode = XKeysymToKeycode(d, key);
        XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                   reinterpret_cast<XEvent*>(&e));
    }
    XSync(d, False);
}

// What a window manager sends when the player clicks the window's close button.
void CloseWindow(Display* d, Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XSync(d, False);
}

// --- the game ---

struct Game {
    pid_t pid = -1;
    int status = 0;
    bool exited = false;

    bool start(const std::vector<std::string>& args, const std::vector<std::string>& env,
               const std::string& log) {
        pid = ::fork();
        if (pid == 0) {
            int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return pid > 0;
    }
    bool running() {
        if (exited || pid <= 0) return false;
        if (::waitpid(pid, &status, WNOHANG) == pid) exited = true;
        return !exited;
    }
    // Waits for the exit; answers the seconds it took, or a negative number after `limit`.
    double waitExit(double limit) {
        auto start = Clock::now();
        while (running()) {
            if (SecondsSince(start) > limit) return -1.0;
            Sleep(0.002);
        }
        return SecondsSince(start);
    }
    void kill() {
        if (running()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            exited = true;
        }
    }
    // utime + stime in seconds (/proc/PID/stat fields 14 and 15).
    double cpuSeconds() const {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t close = text.rfind(')');
        if (close == std::string::npos) return -1.0;
        std::istringstream fields(text.substr(close + 2));
        std::string f;
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> f; ++i) {
            if (i == 14) utime = std::stoull(f);
            if (i == 15) stime = std::stoull(f);
        }
        return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
};

struct Check {
    std::string work;
    Display* display = nullptr;
    Game* game = nullptr;
    Window window = 0;
    int failures = 0;

    bool fail(const std::string& message) {
        std::fprintf(stderr, "windowcheck: FAIL %s\n", message.c_str());
        ++failures;
        return false;
    }

    // Waits for a file the game's script writes; false when the game ended or time ran out.
    bool waitFor(const std::string& name, double limit = 90.0) {
        auto start = Clock::now();
        while (!Exists(work + "/" + name)) {
            if (!game->running()) return fail("the game ended before writing " + name);
            if (SecondsSince(start) > limit)
                return fail("no " + name + " after " + std::to_string(limit) + " s");
            Sleep(0.005);
        }
        return true;
    }

    // The game's window as it is now.
    bool findWindow() {
        auto start = Clock::now();
        while (!(window = FindWindow(display, DefaultRootWindow(display), "Hearthtower"))) {
            if (SecondsSince(start) > 10.0) return fail("no window named Hearthtower");
            Sleep(0.01);
        }
        return true;
    }

    // The window is read back while the game holds still (its script paused time and marked
    // NAME.ready); then the game writes its own screenshot NAME.png of a frame just like it.
    bool compare(const std::string& name, int width, int height) {
        if (!waitFor(name + ".ready") || !findWindow()) return false;
        // The frame stands still: every read-back must show it.
        std::vector<Image> grabs;
        for (int i = 0; i < 3; ++i) {
            Image grab;
            if (!Grab(display, window, grab)) return fail(name + ": cannot read the window back");
            grabs.push_back(std::move(grab));
            Sleep(0.05);
        }
        Touch(work + "/" + name + ".grabbed");
        if (!waitFor(name + ".png")) return false;
        Image shot;
        if (!LoadPng(work + "/" + name + ".png", shot))
            return fail(name + ": cannot read the game's screenshot");
        bool ok = true;
        if (shot.w != width || shot.h != height)
            ok = fail(name + ": the game drew " + std::to_string(shot.w) + " x " + std::to_string(shot.h) +
                      ", expected " + std::to_string(width) + " x " + std::to_string(height));
        const double spread = Spread(shot);
        if (spread < kMinSpread) ok = fail(name + ": the game's screenshot is uniform");
        double worst = -1.0;
        size_t worstIndex = 0;
        std::string each;
        for (size_t i = 0; i < grabs.size(); ++i) {
            const Image& grab = grabs[i];
            if (grab.w != width || grab.h != height) {
                ok =
                    fail(name + ": the window is " + std::to_string(grab.w) + " x " + std::to_string(grab.h) +
                         ", expected " + std::to_string(width) + " x " + std::to_string(height));
                worstIndex = i;
                break;
            }
            const double difference = MeanDifference(grab, shot);
            each += (each.empty() ? "" : " ") + std::to_string(difference).substr(0, 5);
            if (difference > worst) {
                worst = difference;
                worstIndex = i;
            }
        }
        // The read-back least like the game's screenshot, to look at.
        SavePng(work + "/" + name + "-x11.png", grabs[worstIndex]);
        const double windowSpread = Spread(grabs.back());
        std::printf(
            "windowcheck: %s %d x %d: %zu read-backs, mean difference %.2f levels at most, spread %.1f "
            "(window %.1f)\n",
            name.c_str(), shot.w, shot.h, grabs.size(), worst, spread, windowSpread);
        if (worst > kMaxMeanDifference)
            ok = fail(name + ": the window differs from the game's screenshot by " + std::to_string(worst) +
                      " levels (read-backs: " + each + "; see " + name + "-x11.png)");
        return ok;
    }
};

std::string Script(const std::string& work) {
    // Each step: stop time, mark, hold that frame until the window has been read back, then the
    // game's screenshot of that same frame. The checker answers through files, so no step depends
    // on how fast either side runs.
    auto step = [&](const std::string& name) {
        return "pause\nwait 0.1\ndump " + work + "/" + name + ".ready\nwait-file " + work + "/" + name +
               ".grabbed 120\nshot " + work + "/" + name + ".png\nresume\n";
    };
    // The checker acts on the window (resize, F11), then the picture settles.
    auto act = [&](const std::string& name) {
        return "dump " + work + "/" + name + ".ready\nwait-file " + work + "/" + name +
               ".done 120\nwait 0.3\n";
    };
    return "wait 1.2\n"
           "expect-scene 0\n"
           "expect-music sound/bgm_title.ogg\n" +
           step("title") + act("resize") + step("wide") + act("f11") + step("fullscreen") +
           "tap menu/system\n"
           "frames 2\n"
           "tap system_menu/music/menu/MUSIC\n"
           "frames 2\n"
           "dump " +
           work + "/settings.ready\nwait 120\n";
}

struct Options {
    std::string game, work, renderer;
    double measure = 0.0;
};

int Measure(Check& check, Game& game, double seconds) {
    // The title as a player leaves it: idle, its start button pulsing.
    if (!check.waitFor("title.ready")) return 1;
    Sleep(0.5);
    const double cpu0 = game.cpuSeconds();
    auto start = Clock::now();
    Sleep(seconds);
    const double cpu = game.cpuSeconds() - cpu0;
    const double elapsed = SecondsSince(start);
    std::printf("title_cpu: %.1f %%\n", cpu / elapsed * 100.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--game")
            o.game = next();
        else if (a == "--work")
            o.work = next();
        else if (a == "--renderer")
            o.renderer = next();
        else if (a == "--measure")
            o.measure = std::atof(next().c_str());
        else {
            std::fprintf(stderr,
                         "usage: windowcheck --game PATH --work DIR [--renderer NAME] [--measure SECONDS]\n");
            return 2;
        }
    }
    if (o.game.empty() || o.work.empty()) {
        std::fprintf(stderr,
                     "usage: windowcheck --game PATH --work DIR [--renderer NAME] [--measure SECONDS]\n");
        return 2;
    }
    if (!XvfbInstalled()) {
        std::printf("windowcheck: no Xvfb on the PATH: skipped\n");
        return kSkipped;
    }
    std::error_code ec;
    std::filesystem::remove_all(o.work, ec);
    std::filesystem::create_directories(o.work + "/data", ec);
    o.work = std::filesystem::absolute(o.work).string();
    {
        std::ofstream script(o.work + "/window.script");
        script << (o.measure > 0 ? "wait 1.2\ndump " + o.work + "/title.ready\nwait 600\n" : Script(o.work));
    }

    Xvfb x;
    if (!x.start(o.work + "/xvfb.log")) {
        std::fprintf(stderr, "windowcheck: FAIL Xvfb did not start (see %s/xvfb.log)\n", o.work.c_str());
        x.stop();
        return 1;
    }
    Display* display = XOpenDisplay(x.display.c_str());
    if (!display) {
        std::fprintf(stderr, "windowcheck: FAIL cannot open the display %s\n", x.display.c_str());
        x.stop();
        return 1;
    }

    Game game;
    std::vector<std::string> env = {"DISPLAY=" + x.display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"};
    if (!o.renderer.empty()) env.push_back("SDL_RENDER_DRIVER=" + o.renderer);
    // In the sanitizer build the window's system libraries (D-Bus, Mesa) keep a few allocations
    // to the end; the headless tests check the game's own memory.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") +
                  "detect_leaks=0");
    const std::vector<std::string> args = {
        o.game, "--data-dir", o.work + "/data",          "--ads",    "none", "--seed", "1", "--lang",
        "KOR",  "--script",   o.work + "/window.script", "--verbose"};
    auto started = Clock::now();
    if (!game.start(args, env, o.work + "/game.log")) {
        std::fprintf(stderr, "windowcheck: FAIL cannot start %s\n", o.game.c_str());
        XCloseDisplay(display);
        x.stop();
        return 1;
    }

    XSetErrorHandler(CountXError);
    Check check{o.work, display, &game};
    int code = 0;
    if (check.findWindow()) {
        if (o.measure > 0) {
            code = Measure(check, game, o.measure);
            check.findWindow();
            CloseWindow(display, check.window);
            game.waitExit(10.0);
            std::ifstream log(o.work + "/game.log");
            std::string line;
            while (std::getline(log, line))
                if (line.find(" fps,") != std::string::npos) std::printf("%s\n", line.c_str());
        } else {
            check.compare("title", 1136, 852);
            if (check.waitFor("resize.ready") && check.findWindow()) {
                XResizeWindow(display, check.window, kWideW, kWideH);
                XSync(display, False);
                Touch(o.work + "/resize.done");
            }
            check.compare("wide", kWideW, kWideH);
            if (check.waitFor("f11.ready") && check.findWindow()) {
                SendKey(display, check.window, XK_F11);
                Touch(o.work + "/f11.done");
            }
            check.compare("fullscreen", kScreenW, kScreenH);
            if (check.waitFor("settings.ready") && check.findWindow()) {
                CloseWindow(display, check.window);
                const double took = game.waitExit(10.0);
                if (took < 0)
                    check.fail("the game still runs 10 s after its window was closed");
                else
                    std::printf("windowcheck: the game ended %.0f ms after its window was closed\n",
                                took * 1000);
                std::ifstream in(o.work + "/data/setting.json");
                std::string setting((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                if (setting.empty())
                    check.fail("closing the window with the settings open kept no setting.json");
                else if (setting.find("\"MUSIC_VOL\":10") != std::string::npos)
                    check.fail("closing the window with the settings open lost the music volume: " + setting);
            }
            if (game.exited && !(WIFEXITED(game.status) && WEXITSTATUS(game.status) == 0))
                check.fail("the game's exit status is " + std::to_string(game.status) + " (see game.log)");
            // Started with --fullscreen, the window covers the display: there is no window manager
            // here to carry out the request, so the game must do it itself.
            Game full;
            const std::string w = o.work;
            std::ofstream(w + "/fullscreen.script")
                << "wait 1.2\npause\nwait 0.1\ndump " + w + "/start.ready\nwait-file " + w +
                       "/start.grabbed 120\nshot " + w + "/start.png\nquit\n";
            std::vector<std::string> fullArgs = args;
            fullArgs[10] = w + "/fullscreen.script";
            fullArgs.push_back("--fullscreen");
            if (full.start(fullArgs, env, w + "/game2.log")) {
                check.game = &full;
                check.compare("start", kScreenW, kScreenH);
                if (full.waitExit(30.0) < 0) check.fail("the fullscreen game did not end");
                full.kill();
            } else {
                check.fail("cannot start the game in fullscreen");
            }
            code = check.failures ? 1 : 0;
            std::printf("windowcheck: %s in %.1f s (%s)\n", code ? "FAILED" : "passed", SecondsSince(started),
                        o.work.c_str());
        }
    } else {
        code = 1;
    }
    game.kill();
    XCloseDisplay(display);
    x.stop();
    if (code != 0) {
        std::ifstream log(o.work + "/game.log");
        std::fprintf(stderr, "--- game.log\n%s",
                     std::string((std::istreambuf_iterator<char>(log)), {}).c_str());
    }
    return code;
}
