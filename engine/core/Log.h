#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

// Writes one printf-style line to standard error and to "log.txt" in the writable folder.
// A trailing newline in the format is kept as the line's end; none is added twice.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

class Log {
public:
    // Receives every line as written (without its trailing newline); used by tests to assert on
    // log lines. Pass an empty function to remove the sink.
    using Sink = std::function<void(const std::string& line)>;
    static void SetSink(Sink sink);
    static const Sink& GetSink();
    // Where the log file goes; an empty text closes it. Called when the writable folder is known.
    static void SetFile(const std::string& path);
    // Silence standard error (tests and benchmarks that expect many lines).
    static void SetQuiet(bool quiet);
    static void Write(const std::string& line);
};

// Collects the log lines written while it lives (for tests). Captures nest: the lines also reach
// the capture (or sink) that was set before, which is restored when this one ends.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    // True when some captured line contains the text.
    bool contains(const std::string& text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    Log::Sink previous_;
};

}  // namespace eng
