// Synthesis cost of the shipped sounds. Run with --wav-dir=DIR to also write every sound as a WAV file
// for listening and for level checks with sox; --content-dir=DIR reads another content folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/SoundCatalog.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

#ifndef TILECAFE_CONTENT_DIR
// Used only when the build doesn't define a path; being relative, it then depends on the folder
// the bench is started from.
#define TILECAFE_CONTENT_DIR "content"
#endif

namespace {

// Not constant because main may replace it from `--content-dir`. That has to happen before the
// first call of Catalog(), which reads it once.
std::string contentDir = TILECAFE_CONTENT_DIR;

// Loads on the first call and keeps that catalogue for the rest of the run. A load that fails is
// reported on stderr, but whatever did load is still returned.
const SoundCatalog& Catalog() {
    static SoundCatalog catalog = [] {
        SoundCatalog c;
        if (!c.Load(contentDir)) std::fprintf(stderr, "content did not load fully\n");
        return c;
    }();
    return catalog;
}

// Writes a 44-byte header and then the samples as they lie in memory. Numbers go out in the
// machine's own byte order, which is what WAV expects on a little-endian machine.
void WriteWav(const std::string& path, const PcmBuffer& pcm) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = static_cast<uint32_t>(pcm.Bytes());
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the data. 88,200 bytes of
    // samples give 88,236.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format block is 16 bytes long, and the 1 that follows marks uncompressed PCM.
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(pcm.Channels()));
    u32(static_cast<uint32_t>(pcm.Rate()));
    // Bytes per second, at 2 bytes a sample: 44,100 Hz in stereo gives 176,400. The next field is
    // the size of one sample across all channels, 4 in stereo.
    u32(static_cast<uint32_t>(pcm.Rate() * pcm.Channels() * 2));
    u16(static_cast<uint16_t>(pcm.Channels() * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(pcm.Samples()), bytes);
}

void AllEffects(benchmark::State& state) {
    Synth synth;
    size_t bytes = 0;
    for (auto _ : state) {
        // Reset on each pass, so the MB counter shows one pass over the effects and not the sum of
        // all iterations.
        bytes = 0;
        for (const auto& name : Catalog().EffectNames()) {
            PcmBuffer pcm = synth.Render(*Catalog().FindEffect(name));
            bytes += pcm.Bytes();
            // The samples are otherwise unused; this keeps the compiler from dropping the
            // rendering that is being timed.
            benchmark::DoNotOptimize(pcm.Samples());
        }
    }
    state.counters["effects"] = static_cast<double>(Catalog().EffectNames().size());
    state.counters["MB"] = bytes / 1e6;
}
// A fixed count of 5 replaces the library's own search for a suitable number of iterations.
BENCHMARK(AllEffects)->Unit(benchmark::kMillisecond)->Iterations(5);

void MusicTrack(benchmark::State& state, std::string name) {
    Synth synth;
    double seconds = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        PcmBuffer pcm = synth.Render(*Catalog().FindMusic(name));
        seconds = pcm.Seconds();
        bytes = pcm.Bytes();
        benchmark::DoNotOptimize(pcm.Samples());
    }
    state.counters["audio_s"] = seconds;
    state.counters["MB"] = bytes / 1e6;
}

void AudioInitRecording(benchmark::State& state) {
    Log::SetQuiet(true);
    // Shutdown is inside the timed loop, so each Init starts from a closed audio system and the
    // figure covers the pair.
    for (auto _ : state) {
        benchmark::DoNotOptimize(Audio::Init(contentDir, AudioOutput::Recording));
        Audio::Shutdown();
    }
}
BENCHMARK(AudioInitRecording)->Unit(benchmark::kMillisecond);

// Finds the line that starts with `field` and reads the number after it: stol skips the blanks and
// stops before "kB". Gives -1 if the file can't be read or has no such line.
long ResidentKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

// The game's pattern through the device path (SDL's dummy driver when no sound card): menu, then every
// track in turn, each prepared while the previous one plays. Prints the memory it costs.
void MusicSwitchMemory() {
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    long before = ResidentKb("VmRSS:");
    auto start = std::chrono::steady_clock::now();
    Audio::Init(contentDir, AudioOutput::Device);
    double initMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!Audio::UsesDevice()) {
        std::printf("music memory: no audio device, skipped\n");
        Audio::Shutdown();
        return;
    }
    auto names = Catalog().MusicNames();
    Audio::PlayMusic(names[0]);
    // Runs one step past the last index: with three tracks, i = 1 and 2 prepare and switch, and i
    // = 3 only waits until a track is resident before the memory is read.
    for (size_t i = 1; i <= names.size(); ++i) {
        while (Audio::ResidentMusicTracks() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (i < names.size()) {
            // Waits until two tracks are resident, the one playing and the one prepared, so the
            // memory cost of the overlap is really reached before the switch.
            Audio::PrepareMusic(names[i]);
            while (Audio::ResidentMusicTracks() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Audio::PlayMusic(names[i]);
        }
    }
    Audio::PrepareInBackground();
    for (const auto& name : Catalog().EffectNames()) Audio::PlayEffect(name, 0.0f);
    std::printf("device Init %.1f ms; synthesised data resident %.1f MB (%zu tracks); RSS %ld -> %ld kB, peak %ld kB\n",
                initMs, Audio::ResidentBytes() / 1e6, Audio::ResidentMusicTracks(), before, ResidentKb("VmRSS:"),
                ResidentKb("VmHWM:"));
    Audio::Shutdown();
}

}  // namespace

int main(int argc, char** argv) {
    std::string wavDir;
    // 10 and 14 are the lengths of the two prefixes, so what remains is the folder. If a flag is
    // repeated, the last one wins.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--wav-dir=", 10) == 0) wavDir = argv[i] + 10;
        else if (std::strncmp(argv[i], "--content-dir=", 14) == 0) contentDir = argv[i] + 14;
    Log::SetQuiet(true);
    // Runs before any benchmark, so the peak memory it prints doesn't include their buffers.
    MusicSwitchMemory();
    // Registered at run time because the track names are known only once the catalogue is loaded.
    // This also means loading is done before timing starts.
    for (const auto& name : Catalog().MusicNames())
        benchmark::RegisterBenchmark(("MusicTrack/" + name).c_str(), MusicTrack, name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    // The folder must already exist, since an ofstream doesn't create directories. The rendering
    // here is outside the benchmarks and isn't timed.
    if (!wavDir.empty()) {
        Synth synth;
        for (const auto& name : Catalog().EffectNames())
            WriteWav(wavDir + "/" + name + ".wav", synth.Render(*Catalog().FindEffect(name)));
        for (const auto& name : Catalog().MusicNames())
            WriteWav(wavDir + "/" + name + ".wav", synth.Render(*Catalog().FindMusic(name)));
        std::printf("wrote WAV files to %s\n", wavDir.c_str());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
