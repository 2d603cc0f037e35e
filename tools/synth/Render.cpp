/*
 * Renders a score into interleaved float samples and measures such audio. Render unrolls each
 * track into events, draws them through VoiceRenderer into a track buffer, adds that track's echo
 * and sums it into the mix. The mix then loses its offset if it loops or its silent tail if it
 * does not, and Finish scales and converts it. Looping buffers keep the song's length and wrap,
 * the others grow. Noise comes from counted seeds, so equal scores give equal samples.
 */
#include "Render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <sstream>

namespace synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Shortest attack and release: anything faster is heard as a click.
constexpr double kMinAttack = 0.002;
constexpr double kMinRelease = 0.005;
// Level under which a one-shot's tail counts as silence (-70 dBFS).
constexpr double kSilence = 3.2e-4;
constexpr double kEndFadeSeconds = 0.004;

// Stereo buffer of one track or of the mix. A looping buffer wraps writes past its end into its
// start; a one-shot buffer grows instead.
class Buffer {
public:
    Buffer(size_t frames, bool wrap) : wrap_(wrap), left_(frames, 0.0), right_(frames, 0.0) {}

    // Adds to a frame rather than setting it, so notes may overlap. Growing by half plus 1024
    // keeps a run of writes from resizing each time: writing frame 1000 of a 1000-frame buffer
    // makes it 2524 long. Frames() therefore counts spare silent frames too, which TrimTail cuts
    // in the end.
    void Add(size_t frame, double l, double r) {
        if (wrap_) {
            frame %= left_.size();
        } else if (frame >= left_.size()) {
            size_t grown = std::max(frame + 1, left_.size() * 3 / 2 + 1024);
            left_.resize(grown, 0.0);
            right_.resize(grown, 0.0);
        }
        left_[frame] += l;
        right_[frame] += r;
    }
    size_t Frames() const { return left_.size(); }
    bool Wraps() const { return wrap_; }
    std::vector<double>& Left() { return left_; }
    std::vector<double>& Right() { return right_; }

private:
    bool wrap_;
    std::vector<double> left_, right_;
};

// Correction for a step at phase 0; `dt` is the phase advance per sample. It climbs from 0 to 1 in
// the last sample before the step and from -1 back to 0 in the first one after it. Added to a rise
// from -1 to 1, both sides meet at 0.
double Blep(double t, double dt) {
    // Smooths the jump of a square or saw over one sample, so high notes do not alias harshly.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

class Oscillator {
public:
    // The generator in NextNoise would stay at 0 forever from a seed of 0; setting the lowest bit
    // rules that out.
    Oscillator(const Instrument& in, double phase, uint32_t seed) : in_(in), phase_(phase), rng_(seed | 1u) {}

    double Next(double freq, double rate) {
        // At most half a cycle per sample, so the single subtraction below brings the phase back
        // under 1.
        double dt = std::min(freq / rate, 0.5);
        double t = phase_;
        double v = 0.0;
        switch (in_.wave) {
            case Wave::Square: {
                double d = in_.duty;
                // The second Blep gets the phase counted from the falling edge at `d`: with d =
                // 0.25 and t = 0.3 it is 0.05.
                v = (t < d ? 1.0 : -1.0) + Blep(t, dt) - Blep(std::fmod(t + 1.0 - d, 1.0), dt);
                v -= 2.0 * d - 1.0;  // a pulse wave's own offset
                break;
            }
            case Wave::Triangle:
                v = 1.0 - 4.0 * std::fabs(t - 0.5);
                break;
            case Wave::Saw:
                v = 2.0 * t - 1.0 - Blep(t, dt);
                break;
            case Wave::Sine:
                v = std::sin(kTwoPi * t);
                break;
            case Wave::Noise:
                return NextNoise(freq, rate);
        }
        phase_ += dt;
        if (phase_ >= 1.0) phase_ -= 1.0;
        return v;
    }

private:
    // The note's pitch sets how often the noise picks a new value: low notes rumble, high hiss.
    double NextNoise(double freq, double rate) {
        // At 440 Hz and a rate of 44000 the phase grows by 0.16 a sample, so a value is held for
        // six or seven samples.
        phase_ += std::min(freq * 16.0 / rate, 1.0);
        if (phase_ >= 1.0) {
            phase_ -= 1.0;
            rng_ ^= rng_ << 13;
            rng_ ^= rng_ >> 17;
            rng_ ^= rng_ << 5;
            held_ = static_cast<double>(rng_) / 2147483648.0 - 1.0;
        }
        return held_;
    }

    const Instrument& in_;
    double phase_;
    uint32_t rng_;
    double held_ = 0.0;
};

// Zero-delay-feedback state-variable filter: stable while the cutoff moves.
class Filter {
public:
    Filter(FilterType type, double resonance) : type_(type), k_(1.0 / resonance) {}

    void SetCutoff(double hz, double rate) {
        // The tangent runs off to infinity at half the sample rate, so the cutoff stops at 0.45 of
        // it.
        double g = std::tan(std::numbers::pi * std::clamp(hz, 10.0, 0.45 * rate) / rate);
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }

    // Needs the coefficients of an earlier SetCutoff; VoiceRenderer sets them at frame 0. `ic1_`
    // and `ic2_` carry the filter's state from sample to sample.
    double Process(double x) {
        double v3 = x - ic2_;
        double v1 = a1_ * ic1_ + a2_ * v3;
        double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        switch (type_) {
            case FilterType::Lowpass:
                return v2;
            case FilterType::Highpass:
                return x - k_ * v1 - v2;
            case FilterType::Bandpass:
                return k_ * v1;
            case FilterType::None:
                break;
        }
        return x;
    }

private:
    FilterType type_;
    double k_;
    double a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// Envelope level at time t of a note released at `gate` seconds. Decay and release fall along a
// curve rather than a line, which sounds closer to a struck or plucked tone.
double Envelope(const Instrument& in, double t, double gate) {
    double attack = std::max(in.attack, kMinAttack);
    auto held = [&](double time) {
        if (time < attack) return time / attack;
        double x = in.decay > 0 ? std::min((time - attack) / in.decay, 1.0) : 1.0;
        return in.sustain + (1.0 - in.sustain) * (1.0 - x) * (1.0 - x);
    };
    if (t < gate) return held(t);
    double release = std::max(in.release, kMinRelease);
    double x = (t - gate) / release;
    if (x >= 1.0) return 0.0;
    // The release starts from the level reached at the gate, so a note let go during its attack
    // does not jump: with an attack of 0.1 s and a gate of 0.05 s it falls from 0.5.
    return held(gate) * (1.0 - x) * (1.0 - x);
}

// Has the same floor as Envelope, so the frames computed for a note last until its level is 0.
double ReleaseSeconds(const Instrument& in) {
    return std::max(in.release, kMinRelease);
}

struct Event {
    double startStep;
    double lengthSteps;
    int pitch;
    double velocity;
};

double Frequency(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Semitones to add to the note at time t. The slide begins slideSemitones away and lands on the
// note: a slide of -12 is at -3 halfway. The vibrato's sine counts from the end of its delay, so
// it starts at 0.
double PitchOffset(const Instrument& in, double t) {
    double offset = in.detuneCents / 100.0;
    if (in.slideSemitones != 0.0) {
        double x = std::min(t / in.slideTime, 1.0);
        offset += in.slideSemitones * (1.0 - x) * (1.0 - x);
    }
    if (in.vibratoDepth > 0.0 && t > in.vibratoDelay) {
        double fadeIn = std::min((t - in.vibratoDelay) / 0.25, 1.0);
        offset += fadeIn * in.vibratoDepth * std::sin(kTwoPi * in.vibratoRate * (t - in.vibratoDelay));
    }
    return offset;
}

class VoiceRenderer {
public:
    VoiceRenderer(const Score& score, double framesPerStep) : score_(score), framesPerStep_(framesPerStep) {}

    void Render(const Instrument& in, const Event& e, uint32_t seed, Buffer& out) const {
        const double rate = score_.sampleRate;
        const size_t start = static_cast<size_t>(std::llround(e.startStep * framesPerStep_));
        const double gate = std::max(e.lengthSteps * in.gate * framesPerStep_, 1.0) / rate;
        const size_t frames = static_cast<size_t>(std::ceil((gate + ReleaseSeconds(in)) * rate));
        const double base = e.pitch + in.transpose;
        // Equal-power pan: -1 to 1 becomes 0 to a quarter turn. The factor of sqrt 2 makes both
        // gains 1 in the centre; hard left gives 1.414 and 0.
        const double angle = (in.pan + 1.0) * std::numbers::pi / 4.0;
        const double gainL = std::cos(angle) * std::numbers::sqrt2,
                     gainR = std::sin(angle) * std::numbers::sqrt2;
        // Detuned copies add up in power rather than amplitude, hence the root: four copies get
        // half the level each.
        const double level = in.volume * e.velocity / std::sqrt(static_cast<double>(in.unison));

        std::vector<Oscillator> osc;
        std::vector<double> spread;
        for (int u = 0; u < in.unison; ++u) {
            osc.emplace_back(in, static_cast<double>(u) / in.unison, seed * 2654435761u + u * 40503u);
            // Spaces the copies evenly from -unisonCents to +unisonCents, in semitones: three
            // copies at 10 cents get -0.1, 0 and 0.1. A single copy has to skip the division by 0.
            spread.push_back(in.unison > 1 ? in.unisonCents * (2.0 * u / (in.unison - 1) - 1.0) / 100.0
                                           : 0.0);
        }
        Filter filter(in.filter, in.resonance);
        for (size_t n = 0; n < frames; ++n) {
            const double t = n / rate;
            // A new cutoff costs a tangent and perhaps a power, so it is set only every 16 frames.
            if (in.filter != FilterType::None && (n % 16 == 0)) filter.SetCutoff(Cutoff(in, t), rate);
            const double offset = PitchOffset(in, t);
            double s = 0.0;
            for (int u = 0; u < in.unison; ++u) s += osc[u].Next(Frequency(base + offset + spread[u]), rate);
            if (in.filter != FilterType::None) s = filter.Process(s);
            double amp = level * Envelope(in, t, gate);
            if (in.tremoloDepth > 0.0)
                amp *= 1.0 - in.tremoloDepth * (0.5 - 0.5 * std::cos(kTwoPi * in.tremoloRate * t));
            out.Add(start + n, s * amp * gainL, s * amp * gainR);
        }
    }

private:
    static double Cutoff(const Instrument& in, double t) {
        if (in.sweepTime <= 0.0) return in.cutoff;
        double x = std::min(t / in.sweepTime, 1.0);
        // A geometric sweep covers equal musical intervals in equal times: from 200 to 800 Hz it
        // is at 400 halfway.
        return in.cutoff * std::pow(in.sweepTo / in.cutoff, x);
    }

    const Score& score_;
    double framesPerStep_;
};

double TrackSteps(const Track& track) {
    double steps = 0.0;
    for (const SequenceItem& item : track.sequence) steps += item.pattern->length * item.repeat;
    return steps;
}

// Gives one event per pitch of a chord, with times in steps from the track's start. `at` moves on
// by the pattern's length, not by its last note, so rests at a pattern's end are kept.
std::vector<Event> TrackEvents(const Track& track) {
    std::vector<Event> events;
    double at = 0.0;
    for (const SequenceItem& item : track.sequence) {
        for (int r = 0; r < item.repeat; ++r) {
            for (const Note& note : item.pattern->notes)
                for (int pitch : note.pitches)
                    events.push_back({at + note.start, note.length, pitch + item.transpose, note.velocity});
            at += item.pattern->length;
        }
    }
    return events;
}

// Feedback echo. On a loop the delay line runs round the loop a few times so that the echoes
// of the end are already sounding at the start; a one-shot is lengthened to hold its echoes.
void ApplyEcho(const Instrument& in, double rate, Buffer& buf) {
    if (in.echoMix <= 0.0) return;
    const size_t delay = std::max<size_t>(1, static_cast<size_t>(std::llround(in.echoTime * rate)));
    if (!buf.Wraps()) {
        // How many echoes it takes for the feedback to fall to kSilence: 0.5 gives 11.6, so the
        // tail is 13 delays long. The feedback has to stay below 1 here.
        double repeats = in.echoFeedback > 0.0 ? std::log(kSilence) / std::log(in.echoFeedback) : 1.0;
        size_t tail = static_cast<size_t>(std::ceil(repeats + 1.0)) * delay;
        buf.Add(buf.Frames() + tail, 0.0, 0.0);
    }
    const size_t frames = buf.Frames();
    // Enough rounds for at least 24 delays to pass: a delay of a quarter of the loop gives 2 + 6 =
    // 8 passes.
    const int passes = buf.Wraps() ? 2 + static_cast<int>(delay * 24 / frames) : 1;
    for (std::vector<double>* ch : {&buf.Left(), &buf.Right()}) {
        std::vector<double>& x = *ch;
        std::vector<double> line(frames, 0.0);
        for (int pass = 0; pass < passes; ++pass) {
            for (size_t n = 0; n < frames; ++n) {
                if (!buf.Wraps() && n < delay) continue;
                // `delay % frames` allows for a delay longer than the loop. The echo line is kept
                // apart from `x`, so later passes read the same dry signal.
                size_t from = (n + frames - delay % frames) % frames;
                line[n] = x[from] + in.echoFeedback * line[from];
            }
        }
        for (size_t n = 0; n < frames; ++n) x[n] += in.echoMix * line[n];
    }
}

void RemoveLoopOffset(Buffer& mix) {
    // A loop's mean is its DC offset exactly; removing it keeps the seam intact.
    for (std::vector<double>* ch : {&mix.Left(), &mix.Right()}) {
        double mean = 0.0;
        for (double v : *ch) mean += v;
        mean /= static_cast<double>(ch->size());
        for (double& v : *ch) v -= mean;
    }
}

// Silence is measured against the mix's own peak, as the final scale is not applied yet. The short
// fade then brings the last frame to 0, to avoid a click at the cut.
void TrimTail(Buffer& mix, size_t minFrames, double rate) {
    std::vector<double>& l = mix.Left();
    std::vector<double>& r = mix.Right();
    double peak = 0.0;
    for (size_t n = 0; n < l.size(); ++n) peak = std::max({peak, std::fabs(l[n]), std::fabs(r[n])});
    size_t end = l.size();
    while (end > minFrames && std::fabs(l[end - 1]) < kSilence * peak &&
           std::fabs(r[end - 1]) < kSilence * peak)
        --end;
    l.resize(end);
    r.resize(end);
    size_t fade = std::min(end, static_cast<size_t>(kEndFadeSeconds * rate));
    for (size_t i = 0; i < fade; ++i) {
        double g = static_cast<double>(i) / fade;
        l[end - 1 - i] *= g;
        r[end - 1 - i] *= g;
    }
}

bool Finish(const Score& score, Buffer& mix, Audio& out, std::string& error) {
    double peak = 0.0;
    for (size_t n = 0; n < mix.Frames(); ++n)
        peak = std::max({peak, std::fabs(mix.Left()[n]), std::fabs(mix.Right()[n])});
    if (peak <= 0.0) {
        error = "the score renders silence";
        return false;
    }
    // With a target peak the mix is scaled to it: -6 dB is 0.501, so a peak of 2 gives a scale of
    // 0.25. Otherwise the score's gain applies, and a result above 1 is an error rather than being
    // limited.
    double scale = score.peakDb ? std::pow(10.0, *score.peakDb / 20.0) / peak : score.gain;
    if (peak * scale > 1.0) {
        std::ostringstream os;
        os << "the mix clips (peak " << 20.0 * std::log10(peak * scale)
           << " dBFS): lower the gain or set a peak level";
        error = os.str();
        return false;
    }
    out.sampleRate = score.sampleRate;
    out.channels = score.channels;
    out.samples.clear();
    out.samples.reserve(mix.Frames() * score.channels);
    for (size_t n = 0; n < mix.Frames(); ++n) {
        double l = mix.Left()[n] * scale, r = mix.Right()[n] * scale;
        if (score.channels == 1) {
            out.samples.push_back(static_cast<float>(0.5 * (l + r)));
        } else {
            out.samples.push_back(static_cast<float>(l));
            out.samples.push_back(static_cast<float>(r));
        }
    }
    return true;
}

double Sample(const Audio& a, size_t frame, int channel) {
    return static_cast<double>(a.samples[frame * a.channels + channel]);
}

}  // namespace

// Answers false with a reason for a score that is too long, silent or clipping; `out` is written
// only on success.
bool Render(const Score& score, Audio& out, std::string& error) {
    // At 48000 Hz, tempo 120 and 4 steps a beat, a step is 48000 * 60 / 480 = 6000 frames.
    const double framesPerStep = score.sampleRate * 60.0 / (score.tempo * score.stepsPerBeat);
    double songSteps = 0.0;
    for (const Track& track : score.tracks) songSteps = std::max(songSteps, TrackSteps(track));
    const double seconds = songSteps * framesPerStep / score.sampleRate;
    if (seconds > kMaxSeconds) {
        std::ostringstream os;
        os << "the score lasts " << seconds << " s; the longest allowed is " << kMaxSeconds << " s";
        error = os.str();
        return false;
    }
    // A score of no steps still gets one frame, since a looping buffer takes positions modulo its
    // length.
    const size_t songFrames =
        std::max<size_t>(1, static_cast<size_t>(std::llround(songSteps * framesPerStep)));
    VoiceRenderer voices(score, framesPerStep);
    Buffer mix(songFrames, score.loop);
    uint32_t seed = 1;
    for (const Track& track : score.tracks) {
        Buffer buf(songFrames, score.loop);
        for (const Event& e : TrackEvents(track)) voices.Render(*track.instrument, e, seed++, buf);
        ApplyEcho(*track.instrument, score.sampleRate, buf);
        for (size_t n = 0; n < buf.Frames(); ++n) mix.Add(n, buf.Left()[n], buf.Right()[n]);
    }
    if (score.loop)
        RemoveLoopOffset(mix);
    else
        TrimTail(mix, 1, score.sampleRate);
    return Finish(score, mix, out, error);
}

Stats Measure(const Audio& audio) {
    Stats s;
    const size_t frames = audio.Frames();
    const int ch = audio.channels;
    if (frames == 0 || ch == 0) return s;
    s.seconds = static_cast<double>(frames) / audio.sampleRate;
    double peak = 0.0, sumSq = 0.0;
    for (int c = 0; c < ch; ++c) {
        double sum = 0.0;
        for (size_t n = 0; n < frames; ++n) {
            double v = Sample(audio, n, c);
            sum += v;
            sumSq += v * v;
            peak = std::max(peak, std::fabs(v));
            if (n > 0) s.largestStep = std::max(s.largestStep, std::fabs(v - Sample(audio, n - 1, c)));
        }
        s.dc = std::max(s.dc, std::fabs(sum / frames));
        // The step heard where a loop starts over, kept apart from largestStep, which covers
        // neighbours inside the audio.
        s.seamJump = std::max(s.seamJump, std::fabs(Sample(audio, 0, c) - Sample(audio, frames - 1, c)));
    }
    // Silence has no logarithm, so -200 stands for it.
    auto db = [](double v) { return v > 0.0 ? 20.0 * std::log10(v) : -200.0; };
    s.peakDb = db(peak);
    s.rmsDb = db(std::sqrt(sumSq / (static_cast<double>(frames) * ch)));
    return s;
}

}  // namespace synth
