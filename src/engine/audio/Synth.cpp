#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;
// Pitch, vibrato and filter sweeps are recomputed this often (in frames); plenty below hearing.
constexpr int kControlStep = 8;

struct SineTable {
    static constexpr int kSize = 4096;
    std::array<float, kSize + 1> v{};
    SineTable() {
        for (int i = 0; i <= kSize; ++i) v[i] = std::sin(2.0f * kPi * i / kSize);
    }
    float operator()(float phase) const {
        float x = phase * kSize;
        int i = static_cast<int>(x);
        float f = x - i;
        return v[i] + (v[i + 1] - v[i]) * f;
    }
};
const SineTable kSine;

// Band-limited step correction so square and saw stay soft instead of buzzing with aliases.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

struct OscState {
    float phase = 0;
    float amp = 1;
    float ampMul = 1;
    float rate = 1;  // ratio * detune
};

// Zavalishin's trapezoidal state-variable low-pass: stable while the cutoff moves.
struct LowPass {
    float a1 = 1, a2 = 0, a3 = 0, ic1 = 0, ic2 = 0;
    void Set(float cutoff, float q, float rate) {
        cutoff = std::clamp(cutoff, 20.0f, 0.45f * rate);
        float g = std::tan(kPi * cutoff / rate);
        float k = 1.0f / q;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    float Process(float x) {
        float v3 = x - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return v2;
    }
};

float EnvelopeLevel(const Envelope& e, float t) {
    if (t < e.attack) return t / e.attack;
    t -= e.attack;
    if (t < e.decay) {
        float x = 1.0f - t / e.decay;
        return e.sustain + (1.0f - e.sustain) * x * x;
    }
    return e.sustain;
}

float VoiceSeconds(const Instrument& ins, const NoteEvent& n, float spb) {
    return n.length * spb * ins.gate + ins.envelope.release;
}

// One sounding note. Its state carries over from block to block, so a note may span any number of them.
class Voice {
public:
    Voice(const Instrument& ins, const NoteEvent& note, float gain, float spb, float rate, int64_t start, uint32_t seed)
        : ins(ins), note(note), rate(rate), start(start) {
        hold = note.length * spb * ins.gate;
        holdLevel = EnvelopeLevel(ins.envelope, hold);
        count = static_cast<int64_t>((hold + ins.envelope.release) * rate) + 1;
        osc.resize(ins.oscillators.size());
        for (size_t k = 0; k < osc.size(); ++k) {
            const Oscillator& o = ins.oscillators[k];
            osc[k].rate = o.ratio * std::exp2(o.detuneCents / 1200.0f);
            // Detuned copies start apart so they beat gently instead of starting in a phase-locked thump.
            float spread = o.detuneCents != 0 ? (seed % 97) / 97.0f : 0.0f;
            osc[k].phase = std::fmod(0.25f * k + spread, 1.0f);
            if (o.decay > 0) osc[k].ampMul = std::exp(-1.0f / (o.decay * rate));
        }
        float pan = (ins.pan + 1.0f) * kPi * 0.25f;
        float amp = gain * ins.gain * note.velocity;
        left = std::cos(pan) * amp;
        right = std::sin(pan) * amp;
        noise = seed * 2654435761u + 1u;
        freq = note.frequency;
    }

    static int64_t Frames(const Instrument& ins, const NoteEvent& note, float spb, float rate) {
        return static_cast<int64_t>((note.length * spb * ins.gate + ins.envelope.release) * rate) + 1;
    }
    bool Done() const { return i >= count; }

    // Adds the voice's samples that fall on frames [from, from + frames) into the stereo block out.
    void Render(float* out, int64_t from, size_t frames) {
        const int64_t end = std::min<int64_t>(count, from + static_cast<int64_t>(frames) - start);
        const Envelope& env = ins.envelope;
        const bool filtered = ins.cutoff > 0;
        const bool sweeping = ins.slideTime > 0 || ins.vibratoDepth != 0;
        for (; i < end; ++i) {
            float t = static_cast<float>(i) / rate;
            float envLevel;
            if (t < hold) {
                envLevel = EnvelopeLevel(env, t);
            } else {
                float x = 1.0f - (t - hold) / env.release;
                envLevel = x > 0 ? holdLevel * x * x : 0.0f;
            }
            if (i % kControlStep == 0) {
                if (sweeping) {
                    float semis = 0;
                    if (ins.slideTime > 0) semis += ins.slideFrom * std::max(0.0f, 1.0f - t / ins.slideTime);
                    if (ins.vibratoDepth != 0) {
                        float fade = ins.vibratoDelay > 0 ? std::min(1.0f, t / ins.vibratoDelay) : 1.0f;
                        semis += ins.vibratoDepth * fade * kSine(std::fmod(ins.vibratoRate * t, 1.0f));
                    }
                    freq = note.frequency * std::exp2(semis / 12.0f);
                }
                if (filtered && (i == 0 || ins.cutoffEnv != 0))
                    filter.Set(ins.cutoff + ins.cutoffEnv * envLevel, ins.resonance, rate);
            }
            float s = 0;
            for (size_t k = 0; k < osc.size(); ++k) {
                const Oscillator& o = ins.oscillators[k];
                OscState& st = osc[k];
                float dt = std::min(0.49f, freq * st.rate / rate);
                float v = 0.0f;
                switch (o.wave) {
                    case Waveform::Sine: v = kSine(st.phase); break;
                    case Waveform::Triangle: v = 4.0f * std::fabs(st.phase - 0.5f) - 1.0f; break;
                    case Waveform::Square: {
                        float p2 = st.phase + 1.0f - o.duty;
                        if (p2 >= 1.0f) p2 -= 1.0f;
                        // Centred: a narrow pulse would otherwise carry a DC offset of 2 * duty - 1.
                        v = (st.phase < o.duty ? 1.0f : -1.0f) + PolyBlep(st.phase, dt) - PolyBlep(p2, dt) + 1.0f -
                            2.0f * o.duty;
                        break;
                    }
                    case Waveform::Saw: v = 2.0f * st.phase - 1.0f - PolyBlep(st.phase, dt); break;
                    case Waveform::Noise:
                        noise ^= noise << 13;
                        noise ^= noise >> 17;
                        noise ^= noise << 5;
                        v = static_cast<float>(noise) / 2147483648.0f - 1.0f;
                        break;
                }
                s += v * o.gain * st.amp;
                st.amp *= st.ampMul;
                st.phase += dt;
                if (st.phase >= 1.0f) st.phase -= 1.0f;
            }
            if (filtered) s = filter.Process(s);
            s *= envLevel;
            // A note begun before the timeline's first frame still runs from its start, unheard, so that
            // it arrives in tune and in phase.
            const int64_t f = start + i - from;
            if (f < 0) continue;
            out[2 * f] += s * left;
            out[2 * f + 1] += s * right;
        }
    }

private:
    const Instrument& ins;
    const NoteEvent& note;
    float rate;
    int64_t start;  // frame of the voice's first sample
    int64_t count = 0;
    int64_t i = 0;  // next sample to render
    float hold = 0, holdLevel = 0;
    std::vector<OscState> osc;
    float left = 0, right = 0;
    uint32_t noise = 1;
    LowPass filter;
    float freq = 0;
};

struct DelayLine {
    std::vector<float> buf;
    size_t pos = 0;
    explicit DelayLine(size_t n) : buf(std::max<size_t>(n, 1), 0.0f) {}
    float Read() const { return buf[pos]; }
    void Write(float v) {
        buf[pos] = v;
        if (++pos == buf.size()) pos = 0;
    }
};

struct Echo {
    DelayLine l, r;
    float feedback, mix, damping, lpl = 0, lpr = 0;
    Echo(const EchoSettings& e, float rate)
        : l(static_cast<size_t>(e.delay * rate)), r(static_cast<size_t>(e.delay * e.spread * rate)),
          feedback(e.feedback), mix(e.mix), damping(e.damping) {}
    void Process(float& L, float& R) {
        float yl = l.Read(), yr = r.Read();
        lpl += (yl - lpl) * (1.0f - damping);
        lpr += (yr - lpr) * (1.0f - damping);
        l.Write(L + lpl * feedback);
        r.Write(R + lpr * feedback);
        L += mix * yl;
        R += mix * yr;
    }
};

// A small Schroeder room: four damped combs into two all-passes per side; the right side is detuned
// a little for width. Delays are tuned in frames at 44100 Hz and scaled to the render's rate.
struct Room {
    static constexpr float kTunedRate = 44100.0f;
    static constexpr std::array<int, 4> kComb = {1116, 1277, 1422, 1557};
    static constexpr std::array<int, 2> kAllPass = {556, 341};
    static constexpr int kSpread = 23;
    struct Comb {
        DelayLine d;
        float store = 0;
    };
    std::vector<Comb> combs[2];
    std::vector<DelayLine> passes[2];
    float feedback, damping, mix;

    Room(const RoomSettings& s, float rate) : feedback(0.7f + 0.27f * s.size), damping(s.damping), mix(s.mix) {
        if (s.size <= 0) return;
        auto scaled = [rate](int n) { return static_cast<size_t>(std::lround(n * rate / kTunedRate)); };
        for (int side = 0; side < 2; ++side) {
            for (int n : kComb) combs[side].push_back({DelayLine(scaled(n + side * kSpread))});
            for (int n : kAllPass) passes[side].emplace_back(scaled(n + side * kSpread));
        }
    }
    float Side(int side, float x) {
        float out = 0;
        for (auto& c : combs[side]) {
            float y = c.d.Read();
            c.store = y * (1.0f - damping) + c.store * damping;
            c.d.Write(x + c.store * feedback);
            out += y;
        }
        for (auto& p : passes[side]) {
            float b = p.Read();
            p.Write(out + b * 0.5f);
            out = b - out;
        }
        return out;
    }
    void Process(float& L, float& R) {
        float in = (L + R) * 0.125f;
        float wl = Side(0, in), wr = Side(1, in);
        L += mix * wl;
        R += mix * wr;
    }
    static float TailSeconds(const RoomSettings& s) {
        if (s.size <= 0) return 0;
        float fb = 0.7f + 0.27f * s.size;
        return kComb.back() / kTunedRate * std::log(1000.0f) / -std::log(fb);
    }
};

float EchoTailSeconds(const EchoSettings& e) {
    if (e.delay <= 0) return 0;
    float repeats = e.feedback > 0.01f ? std::log(0.001f) / std::log(e.feedback) : 1.0f;
    return std::min(4.0f, e.delay * std::max(1.0f, e.spread) * (repeats + 1));
}

// The whole sound as a timeline of frames [begin, end), rendered block by block in order: voices start
// and stop as their frames come up, and the echo and room run over each block with their state carried on.
// A looped timeline is periodic: every note also sounds one loop (or more) earlier, so the frames before 0
// hold the end of the previous pass with its ringing tails and echoes, and frame 0 carries on from them.
class Timeline {
public:
    Timeline(const SoundDefinition& def, float rate, int64_t loopFrames, int64_t begin, int64_t end)
        : def(def), rate(rate), echo(def.echo, rate), room(def.room, rate) {
        const float spb = def.SecondsPerBeat();
        uint32_t seed = 1;
        for (const Track& t : def.tracks)
            for (const NoteEvent& n : t.notes) {
                int64_t at = std::llround(n.start * spb * rate);
                int64_t count = Voice::Frames(t.instrument, n, spb, rate);
                if (loopFrames > 0) {
                    at = ((at % loopFrames) + loopFrames) % loopFrames;
                    for (int64_t s = at; s + count > begin; s -= loopFrames)
                        if (s < end) starts.push_back({s, &t, &n, seed});
                } else if (at < end) {
                    starts.push_back({at, &t, &n, seed});
                }
                ++seed;
            }
        std::sort(starts.begin(), starts.end(), [](const Start& a, const Start& b) { return a.frame < b.frame; });
    }

    // Adds frames [from, from + frames) into the stereo block out (which the caller zeroes), effects applied.
    void Render(float* out, int64_t from, size_t frames) {
        const int64_t to = from + static_cast<int64_t>(frames);
        const float spb = def.SecondsPerBeat();
        while (next < starts.size() && starts[next].frame < to) {
            const Start& s = starts[next++];
            voices.push_back(
                std::make_unique<Voice>(s.track->instrument, *s.note, s.track->gain, spb, rate, s.frame, s.seed));
        }
        for (auto& v : voices) v->Render(out, from, frames);
        voices.erase(std::remove_if(voices.begin(), voices.end(), [](const auto& v) { return v->Done(); }),
                     voices.end());
        const bool echoed = def.echo.delay > 0, roomy = def.room.size > 0;
        if (!echoed && !roomy) return;
        for (size_t f = 0; f < frames; ++f) {
            float L = out[2 * f], R = out[2 * f + 1];
            if (echoed) echo.Process(L, R);
            if (roomy) room.Process(L, R);
            out[2 * f] = L;
            out[2 * f + 1] = R;
        }
    }

private:
    struct Start {
        int64_t frame;
        const Track* track;
        const NoteEvent* note;
        uint32_t seed;
    };
    const SoundDefinition& def;
    float rate;
    Echo echo;
    Room room;
    std::vector<Start> starts;
    size_t next = 0;
    std::vector<std::unique_ptr<Voice>> voices;
};

int16_t ToSample(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

void Rescale(int16_t* samples, size_t count, float by) {
    for (size_t i = 0; i < count; ++i) samples[i] = ToSample(samples[i] / 32767.0f * by);
}

// A loop, block by block into its 16-bit data; only a block of floats and the effect lines are held besides.
// The level is set without knowing the peak ahead: samples are written with headroom, scaled down again
// whenever a louder passage comes, and brought to the definition's level in a last pass over the data.
PcmBuffer RenderLoop(const SoundDefinition& def, int rate, int channels, const std::function<bool()>& keepGoing) {
    const auto frames = static_cast<int64_t>(Synth::LoopFrames(def));
    if (frames <= 0) return {};
    const float tail = EchoTailSeconds(def.echo) + Room::TailSeconds(def.room);
    const int64_t warmUp = std::min<int64_t>(frames, static_cast<int64_t>(std::ceil(tail * rate)));
    auto* data = static_cast<int16_t*>(std::malloc(static_cast<size_t>(frames) * channels * sizeof(int16_t)));
    if (!data) return {};
    PcmBuffer pcm = PcmBuffer::Adopt(data, static_cast<size_t>(frames) * channels, rate, channels);

    constexpr float kHeadroom = 0.5f;
    const size_t block = static_cast<size_t>(rate) / 2;
    std::vector<float> mix(block * 2);
    Timeline timeline(def, static_cast<float>(rate), frames, -warmUp, frames);
    float peak = 0, scale = 0;
    for (int64_t from = -warmUp; from < frames; from += static_cast<int64_t>(block)) {
        if (keepGoing && !keepGoing()) return {};
        const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(block), frames - from));
        std::fill(mix.begin(), mix.begin() + 2 * n, 0.0f);
        timeline.Render(mix.data(), from, n);
        if (from + static_cast<int64_t>(n) <= 0) continue;  // warm-up: fills the tails and effect lines only
        const size_t skip = from < 0 ? static_cast<size_t>(-from) : 0;
        const size_t at = static_cast<size_t>(std::max<int64_t>(from, 0));
        if (channels == 1)
            for (size_t f = skip; f < n; ++f) mix[f] = 0.5f * (mix[2 * f] + mix[2 * f + 1]);
        const size_t first = skip * channels, last = n * channels;
        float blockPeak = 0;
        for (size_t i = first; i < last; ++i) blockPeak = std::max(blockPeak, std::fabs(mix[i]));
        if (blockPeak * scale > 0.95f || (scale == 0 && blockPeak > 0)) {
            peak = std::max(peak, blockPeak);
            float fresh = kHeadroom / peak;
            if (scale > 0) Rescale(data, at * channels, fresh / scale);
            scale = fresh;
        }
        peak = std::max(peak, blockPeak);
        int16_t* outp = data + at * channels;
        for (size_t i = first; i < last; ++i) *outp++ = ToSample(mix[i] * scale);
    }
    if (peak > 0) Rescale(data, static_cast<size_t>(frames) * channels, def.level / (peak * scale));
    return pcm;
}

// An effect: short, so rendered whole (in blocks, into one float buffer) to find its real end and peak.
PcmBuffer RenderWhole(const SoundDefinition& def, int rate, int channels, const std::function<bool()>& keepGoing) {
    const float spb = def.SecondsPerBeat();
    float end = 0;
    for (const Track& t : def.tracks)
        for (const NoteEvent& n : t.notes) end = std::max(end, n.start * spb + VoiceSeconds(t.instrument, n, spb));
    float tail = EchoTailSeconds(def.echo) + Room::TailSeconds(def.room);
    size_t frames = static_cast<size_t>((end + tail) * rate) + 1;

    // calloc'd pages stay untouched (and cost nothing) until a voice writes to them.
    float* mix = static_cast<float*>(std::calloc(frames * 2, sizeof(float)));
    if (!mix) return {};
    Timeline timeline(def, static_cast<float>(rate), 0, 0, static_cast<int64_t>(frames));
    const size_t block = static_cast<size_t>(rate) / 2;
    for (size_t from = 0; from < frames; from += block) {
        if (keepGoing && !keepGoing()) {
            std::free(mix);
            return {};
        }
        timeline.Render(mix + 2 * from, static_cast<int64_t>(from), std::min(block, frames - from));
    }

    float peak = 0;
    for (size_t i = 0; i < frames * 2; ++i) peak = std::max(peak, std::fabs(mix[i]));
    const float scale = peak > 0 ? def.level / peak : 0.0f;
    if (peak > 0) {
        // The echo and room tails were sized generously; what is 60 dB under the peak is cut, with a short
        // fade so the cut does not click.
        const float floor = 0.001f * peak;
        size_t last = frames;
        while (last > 1 && std::fabs(mix[2 * (last - 1)]) < floor && std::fabs(mix[2 * (last - 1) + 1]) < floor) --last;
        frames = last;
        const size_t fade = std::min<size_t>(frames, static_cast<size_t>(rate) / 100);
        for (size_t i = 0; i < fade; ++i) {
            float g = static_cast<float>(i) / fade;
            mix[2 * (frames - 1 - i)] *= g;
            mix[2 * (frames - 1 - i) + 1] *= g;
        }
    }
    // In place: sample i is written over bytes already read (2i < 4i), then the block shrinks.
    // Byte copies keep the compiler from reordering the overlapping reads and writes.
    auto* bytes = reinterpret_cast<unsigned char*>(mix);
    for (size_t f = 0; f < frames; ++f) {
        float l, r;
        std::memcpy(&l, bytes + 2 * f * sizeof(float), sizeof l);
        std::memcpy(&r, bytes + (2 * f + 1) * sizeof(float), sizeof r);
        if (channels == 1) {
            int16_t m = ToSample(0.5f * (l + r) * scale);
            std::memcpy(bytes + f * sizeof(int16_t), &m, sizeof m);
        } else {
            int16_t s[2] = {ToSample(l * scale), ToSample(r * scale)};
            std::memcpy(bytes + 2 * f * sizeof(int16_t), s, sizeof s);
        }
    }
    const size_t samples = frames * channels;
    void* shrunk = std::realloc(mix, samples * sizeof(int16_t));
    return PcmBuffer::Adopt(shrunk ? shrunk : mix, samples, rate, channels);
}

}  // namespace

int Synth::RateOf(const SoundDefinition& def) { return def.kind == SoundKind::Music ? kMusicRate : kEffectRate; }

int Synth::ChannelsOf(const SoundDefinition& def) { return def.kind == SoundKind::Music ? 1 : 2; }

size_t Synth::LoopFrames(const SoundDefinition& def) {
    return static_cast<size_t>(std::llround(static_cast<double>(def.LoopSeconds()) * RateOf(def)));
}

PcmBuffer Synth::Render(const SoundDefinition& def, const std::function<bool()>& keepGoing) const {
    if (def.loop && def.loopBeats > 0) return RenderLoop(def, RateOf(def), ChannelsOf(def), keepGoing);
    return RenderWhole(def, RateOf(def), ChannelsOf(def), keepGoing);
}
