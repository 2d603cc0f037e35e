// synth: renders a score (sound/*.score, format in sound/README.md) into an Ogg Vorbis file.
//   synth SCORE OUT.ogg [--stats]
// Errors name the score, the line and the reason, and exit with status 1.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "OggWriter.h"
#include "Render.h"
#include "Score.h"

namespace {

// Returns the exit status, so main can report and leave in one statement.
int Fail(const std::string& where, const std::string& message) {
    std::fprintf(stderr, "%s: error: %s\n", where.c_str(), message.c_str());
    return 1;
}

// Goes to stdout, while errors go to stderr.
void PrintStats(const std::string& out, const synth::Audio& audio) {
    synth::Stats s = synth::Measure(audio);
    std::printf("%s: %.3f s, peak %.1f dBFS, rms %.1f dBFS, dc %.5f, seam %.4f, largest step %.4f\n",
                out.c_str(), s.seconds, s.peakDb, s.rmsDb, s.dc, s.seamJump, s.largestStep);
}

}  // namespace

int main(int argc, char** argv) {
    std::string scorePath, outPath;
    bool stats = false;
    // The option may stand anywhere; the other arguments fill the score path first, then the
    // output path.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--stats")
            stats = true;
        else if (scorePath.empty())
            scorePath = arg;
        else if (outPath.empty())
            outPath = arg;
        else
            return Fail("synth", "unexpected argument " + arg);
    }
    // The paths fill in order, so this one test also catches a missing score path. Wrong usage
    // exits with 2, apart from the 1 of Fail.
    if (outPath.empty()) {
        std::fprintf(stderr, "usage: synth SCORE OUT.ogg [--stats]\n");
        return 2;
    }
    // Binary mode passes the bytes on unchanged; the parser copes with '\r' itself.
    std::ifstream in(scorePath, std::ios::binary);
    if (!in) return Fail(scorePath, "cannot read the score");
    std::ostringstream text;
    text << in.rdbuf();

    synth::Score score;
    synth::ParseError parseError;
    // Puts the line behind the path, as in "a.score:12: error: ...".
    if (!synth::ParseScore(text.str(), score, parseError))
        return Fail(scorePath + ":" + std::to_string(parseError.line), parseError.message);
    synth::Audio audio;
    std::string error;
    if (!synth::Render(score, audio, error)) return Fail(scorePath, error);
    if (!synth::WriteOgg(audio, score.quality, score.title, outPath, error)) return Fail(outPath, error);
    // Measures the rendered samples, not the encoded file, and runs once the file is written.
    if (stats) PrintStats(outPath, audio);
    return 0;
}
