#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Platform;
class ScriptRunner;

struct ApplicationOptions {
    std::string backend = "sdl";  // "sdl" (a window) or "headless"
    std::string title = "Hearthtower";
    int width = 1136;  // window or surface size in pixels
    int height = 852;
    float fixedStep = 1.0f / 60.0f;  // the headless clock's step in seconds
    bool fullscreen = false;
    // Empty: SDL_GetPrefPath("hearthtower", "hearthtower").
    std::string writablePath;
    // Folders searched for assets, in order (empty: the caller sets the search path itself).
    std::vector<std::string> searchPaths;
    // Writes "log.txt" into the writable folder.
    bool logToFile = true;
    // Logs the frame rate, the frame time and the CPU share once a minute.
    bool verbose = false;
};

// What the game implements: the application's life cycle.
class ApplicationProtocol {
public:
    virtual ~ApplicationProtocol() = default;
    // The engine is up (window, renderer, Director): set the view and run the first scene.
    // Answer false to quit.
    virtual bool applicationDidFinishLaunching() = 0;
    // The window was minimised (or the phone's app left the foreground).
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // The frame loop has ended (the window was closed or the game asked to quit): the last chance
    // to write what the player would otherwise lose.
    virtual void applicationWillTerminate() {}
};

enum class LanguageType { ENGLISH, KOREAN, JAPANESE, CHINESE, FRENCH, GERMAN, SPANISH, OTHER };

// Colour and buffer depths asked of a GL context (used when SDL picks a GL renderer).
struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// Owns the backend and the frame loop.
class Application {
public:
    static Application* getInstance();

    // Brings up the backend, the Director's view, the writable folder and the log file. Answers
    // false with a log line when the backend cannot start.
    bool init(const ApplicationOptions& options);
    bool isInitialized() const { return platform_ != nullptr; }
    // Calls the delegate's applicationDidFinishLaunching, then runs frames until the Director ends
    // or the window closes. Answers the exit code.
    int run(ApplicationProtocol* delegate);
    // One pass of the loop: events, script, frame. Answers false once the loop should end.
    bool runFrame();
    // Runs `count` frames at once (tests and headless tools).
    void stepFrames(int count);
    // Closes the backend; init may be called again afterwards.
    void shutdown();

    const ApplicationOptions& getOptions() const { return options_; }
    Platform* getPlatform() const { return platform_.get(); }
    ApplicationProtocol* getDelegate() const { return delegate_; }
    void setGLContextAttrs(const GLContextAttrs& attrs) { glAttrs_ = attrs; }
    const GLContextAttrs& getGLContextAttrs() const { return glAttrs_; }

    // The device language from the system's preferred locales (LANG as a fallback).
    LanguageType getCurrentLanguage() const;
    // The two-letter code ("ko", "en", ...).
    std::string getCurrentLanguageCode() const;
    // The same, asked before (or without) an application.
    static std::string preferredLanguageCode();

    // A script played one command at a time between frames; its result becomes the exit code.
    void setScriptRunner(ScriptRunner* runner) { script_ = runner; }
    void setExitCode(int code) { exitCode_ = code; }
    int getExitCode() const { return exitCode_; }

    // The backend calls these on minimise and restore.
    void notifyEnterBackground();
    void notifyEnterForeground();
    void toggleFullscreen();
    // F12: the frame being drawn is written into the writable folder under a new name (the time,
    // then -2, -3, ... when that name is taken) and a note shows the name. Answers the path, or ""
    // without a writable folder.
    std::string saveScreenshotToWritableFolder();
    // The note shown once a screenshot is written; gets the file name, answers the note's text
    // (the game puts it in the player's language). Without one the note is the file name.
    void setScreenshotNoteText(std::function<std::string(const std::string& name)> text) {
        screenshotNoteText_ = std::move(text);
    }
    // The folder used when no writable path is given: SDL's preference folder for the game.
    // `create` false only names it (for --help).
    static std::string defaultWritablePath(bool create);

    // How the windowed loop waits for the next frame.
    enum class Pacing { FIXED_STEP, VSYNC_PROBE, VSYNC, TIMER };
    Pacing getPacing() const { return pacing_; }
    static const char* pacingName(Pacing pacing);

private:
    Application() = default;
    void setUpWritableFolder();
    void waitForFrame();
    void notePacing(double period);
    void noteFrameStats(double now);
    void reportFrameStats(double now);

    ApplicationOptions options_;
    std::unique_ptr<Platform> platform_;
    ApplicationProtocol* delegate_ = nullptr;
    ScriptRunner* script_ = nullptr;
    GLContextAttrs glAttrs_;
    double nextFrameTime_ = 0.0;
    double lastFrameTime_ = 0.0;
    int exitCode_ = 0;
    bool inBackground_ = false;
    std::function<std::string(const std::string&)> screenshotNoteText_;
    Pacing pacing_ = Pacing::TIMER;
    std::vector<double> periods_;  // frame-to-frame seconds while the vsync is checked
    double pacingSince_ = 0.0, pacingCpuSince_ = 0.0, pacingWork_ = 0.0;
    // --verbose: the frames since the last report.
    struct FrameStats {
        double since = 0.0;
        double cpuSince = 0.0;
        int frames = 0;
        double work = 0.0, longest = 0.0, present = 0.0;
    } stats_;
};

}  // namespace eng
