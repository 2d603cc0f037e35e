#pragma once

#include <string>
#include <vector>

#include "Score.h"

namespace synth {

// Rendered sound: interleaved samples in -1..1.
struct Audio {
    int sampleRate = 44100;
    int channels = 2;
    std::vector<float> samples;
    size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

// The longest a score may play, so a typo in a length cannot fill the disk.
constexpr double kMaxSeconds = 300.0;

// Renders the score. A looping score becomes exactly one loop whose release tails and echoes
// wrap into its start, so the last sample joins the first; a one-shot score ends when its last
// tail has faded. Answers false with a reason when the score cannot be rendered.
bool Render(const Score& score, Audio& out, std::string& error);

struct Stats {
    double seconds = 0;
    double peakDb = -200;
    double rmsDb = -200;
    double dc = 0;           // largest channel mean
    double seamJump = 0;     // largest |first - last| over the channels
    double largestStep = 0;  // largest difference between neighbouring samples inside the file
};

Stats Measure(const Audio& audio);

}  // namespace synth
