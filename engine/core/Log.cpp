/*
 * Formats a printf-style message and hands the line to standard error unless quiet, then to the
 * file if one is open, then to the sink if one is set. These outputs sit in one shared state that
 * the setters change. LogCapture installs itself as the sink and passes lines on to the one it
 * displaced, so nested captures must end in reverse order of creation.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace eng {

namespace {
struct LogState {
    Log::Sink sink;
    std::FILE* file = nullptr;
    bool quiet = false;
};

LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void log(const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so the second pass for long lines needs its own copy.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string line;
    if (n < 0) {
        line = format;
    } else if (static_cast<size_t>(n) < sizeof small) {
        // A text of 511 characters plus its terminator just fills the buffer; 512 takes the second
        // pass.
        line.assign(small, static_cast<size_t>(n));
    } else {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, copy);
        line.assign(big.data(), static_cast<size_t>(n));
    }
    va_end(copy);
    Log::Write(line);
}

void Log::Write(const std::string& text) {
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    LogState& s = State();
    if (!s.quiet) std::fprintf(stderr, "%s\n", line.c_str());
    if (s.file) {
        std::fprintf(s.file, "%s\n", line.c_str());
        // Flushed line by line, so lines already logged are not left in the buffer if the program
        // crashes.
        std::fflush(s.file);
    }
    if (s.sink) s.sink(line);
}

void Log::SetSink(Sink sink) {
    State().sink = std::move(sink);
}

const Log::Sink& Log::GetSink() {
    return State().sink;
}

void Log::SetQuiet(bool quiet) {
    State().quiet = quiet;
}

void Log::SetFile(const std::string& path) {
    LogState& s = State();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (!path.empty()) s.file = std::fopen(path.c_str(), "a");
}

LogCapture::LogCapture() : previous_(Log::GetSink()) {
    Log::SetSink([this](const std::string& line) {
        lines_.push_back(line);
        if (previous_) previous_(line);
    });
}

LogCapture::~LogCapture() {
    Log::SetSink(previous_);
}

bool LogCapture::contains(const std::string& text) const {
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace eng
