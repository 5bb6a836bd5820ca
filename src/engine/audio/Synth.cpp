#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kRate = PcmBuffer::kSampleRate;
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
    void Set(float cutoff, float q) {
        cutoff = std::clamp(cutoff, 20.0f, 0.45f * kRate);
        float g = std::tan(kPi * cutoff / kRate);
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

void RenderVoice(const Instrument& ins, const NoteEvent& note, float gain, float spb, float* mix, size_t frames,
                 bool wrap, uint32_t seed) {
    const float hold = note.length * spb * ins.gate;
    const Envelope& env = ins.envelope;
    const float holdLevel = EnvelopeLevel(env, hold);
    const size_t count = static_cast<size_t>((hold + env.release) * kRate) + 1;
    size_t at = static_cast<size_t>(std::llround(note.start * spb * kRate));
    if (wrap) at %= frames;

    std::vector<OscState> osc(ins.oscillators.size());
    for (size_t k = 0; k < osc.size(); ++k) {
        const Oscillator& o = ins.oscillators[k];
        osc[k].rate = o.ratio * std::exp2(o.detuneCents / 1200.0f);
        // Detuned copies start apart so they beat gently instead of starting in a phase-locked thump.
        float spread = o.detuneCents != 0 ? (seed % 97) / 97.0f : 0.0f;
        osc[k].phase = std::fmod(0.25f * k + spread, 1.0f);
        if (o.decay > 0) osc[k].ampMul = std::exp(-1.0f / (o.decay * kRate));
    }
    float pan = (ins.pan + 1.0f) * kPi * 0.25f;
    float amp = gain * ins.gain * note.velocity;
    float left = std::cos(pan) * amp, right = std::sin(pan) * amp;
    uint32_t noise = seed * 2654435761u + 1u;

    LowPass filter;
    const bool filtered = ins.cutoff > 0;
    const bool sweeping = ins.slideTime > 0 || ins.vibratoDepth != 0;
    float freq = note.frequency;
    float envLevel = 0;

    for (size_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / kRate;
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
            if (filtered && (i == 0 || ins.cutoffEnv != 0)) filter.Set(ins.cutoff + ins.cutoffEnv * envLevel, ins.resonance);
        }
        float s = 0;
        for (size_t k = 0; k < osc.size(); ++k) {
            const Oscillator& o = ins.oscillators[k];
            OscState& st = osc[k];
            float dt = std::min(0.49f, freq * st.rate / kRate);
            float v = 0.0f;
            switch (o.wave) {
                case Waveform::Sine: v = kSine(st.phase); break;
                case Waveform::Triangle: v = 4.0f * std::fabs(st.phase - 0.5f) - 1.0f; break;
                case Waveform::Square: {
                    float p2 = st.phase + 1.0f - o.duty;
                    if (p2 >= 1.0f) p2 -= 1.0f;
                    // Centred: a narrow pulse would otherwise carry a DC offset of 2 * duty - 1.
                    v = (st.phase < o.duty ? 1.0f : -1.0f) + PolyBlep(st.phase, dt) - PolyBlep(p2, dt) + 1.0f - 2.0f * o.duty;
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
        size_t f = at + i;
        if (wrap) f %= frames;
        else if (f >= frames) break;
        mix[2 * f] += s * left;
        mix[2 * f + 1] += s * right;
    }
}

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
    explicit Echo(const EchoSettings& e)
        : l(static_cast<size_t>(e.delay * kRate)), r(static_cast<size_t>(e.delay * e.spread * kRate)),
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
// a little for width.
struct Room {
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

    explicit Room(const RoomSettings& s) : feedback(0.7f + 0.27f * s.size), damping(s.damping), mix(s.mix) {
        for (int side = 0; side < 2; ++side) {
            for (int n : kComb) combs[side].push_back({DelayLine(n + side * kSpread)});
            for (int n : kAllPass) passes[side].emplace_back(n + side * kSpread);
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
        float fb = 0.7f + 0.27f * s.size;
        return kComb.back() / static_cast<float>(kRate) * std::log(1000.0f) / -std::log(fb);
    }
};

float EchoTailSeconds(const EchoSettings& e) {
    if (e.delay <= 0) return 0;
    float repeats = e.feedback > 0.01f ? std::log(0.001f) / std::log(e.feedback) : 1.0f;
    return std::min(4.0f, e.delay * std::max(1.0f, e.spread) * (repeats + 1));
}

void ApplyEffects(const SoundDefinition& def, float* mix, size_t frames, bool wrap) {
    const bool echo = def.echo.delay > 0;
    const bool room = def.room.size > 0;
    if (!echo && !room) return;
    Echo e(echo ? def.echo : EchoSettings{});
    Room r(def.room);
    // A loop runs the chain over itself once to fill the delay lines, so its first frames already carry
    // the echoes of its last ones.
    for (int pass = wrap ? 0 : 1; pass < 2; ++pass) {
        for (size_t f = 0; f < frames; ++f) {
            float L = mix[2 * f], R = mix[2 * f + 1];
            if (echo) e.Process(L, R);
            if (room) r.Process(L, R);
            if (pass == 1) {
                mix[2 * f] = L;
                mix[2 * f + 1] = R;
            }
        }
    }
}

}  // namespace

size_t Synth::LoopFrames(const SoundDefinition& def) {
    return static_cast<size_t>(std::llround(static_cast<double>(def.LoopSeconds()) * kRate));
}

PcmBuffer Synth::Render(const SoundDefinition& def) const {
    const float spb = def.SecondsPerBeat();
    const bool wrap = def.loop && def.loopBeats > 0;
    size_t frames = 0;
    if (wrap) {
        frames = LoopFrames(def);
    } else {
        float end = 0;
        for (const Track& t : def.tracks)
            for (const NoteEvent& n : t.notes) end = std::max(end, n.start * spb + VoiceSeconds(t.instrument, n, spb));
        float tail = EchoTailSeconds(def.echo) + (def.room.size > 0 ? Room::TailSeconds(def.room) : 0.0f);
        frames = static_cast<size_t>((end + tail) * kRate) + 1;
    }
    if (frames == 0) return {};

    // calloc'd pages stay untouched (and cost nothing) until a voice writes to them.
    float* mix = static_cast<float*>(std::calloc(frames * 2, sizeof(float)));
    if (!mix) return {};
    uint32_t seed = 1;
    for (const Track& t : def.tracks)
        for (const NoteEvent& n : t.notes) RenderVoice(t.instrument, n, t.gain, spb, mix, frames, wrap, seed++);
    ApplyEffects(def, mix, frames, wrap);

    float peak = 0;
    for (size_t i = 0; i < frames * 2; ++i) peak = std::max(peak, std::fabs(mix[i]));
    const float scale = peak > 0 ? def.level / peak : 0.0f;
    if (!wrap && peak > 0) {
        // The echo and room tails were sized generously; what is 60 dB under the peak is cut, with a short
        // fade so the cut does not click.
        const float floor = 0.001f * peak;
        size_t last = frames;
        while (last > 1 && std::fabs(mix[2 * (last - 1)]) < floor && std::fabs(mix[2 * (last - 1) + 1]) < floor) --last;
        frames = last;
        const size_t fade = std::min<size_t>(frames, kRate / 100);
        for (size_t i = 0; i < fade; ++i) {
            float g = static_cast<float>(i) / fade;
            mix[2 * (frames - 1 - i)] *= g;
            mix[2 * (frames - 1 - i) + 1] *= g;
        }
    }
    // In place: sample i is written over bytes already read (2i < 4i), then the block shrinks to half.
    // Byte copies keep the compiler from reordering the overlapping reads and writes.
    auto* bytes = reinterpret_cast<unsigned char*>(mix);
    for (size_t i = 0; i < frames * 2; ++i) {
        float v;
        std::memcpy(&v, bytes + i * sizeof(float), sizeof v);
        auto sample = static_cast<int16_t>(std::lround(std::clamp(v * scale, -1.0f, 1.0f) * 32767.0f));
        std::memcpy(bytes + i * sizeof(int16_t), &sample, sizeof sample);
    }
    void* shrunk = std::realloc(mix, frames * 2 * sizeof(int16_t));
    return PcmBuffer::Adopt(shrunk ? shrunk : mix, frames * 2);
}
