#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/PcmBuffer.h"
#include "engine/audio/SoundCatalog.h"
#include "engine/audio/Synth.h"

// Synthesised sound data, made on demand. Effects are rendered on first use (or ahead of time on the
// worker) and kept for the run; music tracks are rendered on the worker and freed when no longer wanted.
// One worker thread, started by the first background job. The page has no threads: there jobs run at
// once, except music, which a Web Worker of the page renders.
class SoundBank {
public:
    // Runs on the worker once the track is resident. It looks the data up again (under its own lock) rather
    // than being handed it, since KeepOnlyMusic may free it in between.
    using MusicReady = std::function<void(const std::string& name)>;

    explicit SoundBank(const SoundCatalog& catalog);
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // The effect's data, rendered now if it is not ready yet; null for names not in the catalogue.
    const PcmBuffer* Effect(std::string_view name);
    // The effect's data if it is already rendered.
    const PcmBuffer* CachedEffect(std::string_view name) const;
    // Renders the effect on the worker ahead of other work, then calls ready there with its data (effects
    // are never freed, so the pointer stays good).
    void RequestEffect(const std::string& name, std::function<void(const PcmBuffer&)> ready);
    // Renders every effect on the worker, behind any music that is waiting.
    void PrepareEffects();
    // A rendered track or null.
    const PcmBuffer* Music(std::string_view name) const;
    // Renders the track on the worker (ahead of effects), then calls ready there. Unknown names are ignored,
    // and so is a request whose track is no longer wanted (see KeepOnlyMusic) by the time the worker gets to
    // it; a render under way stops once its track is dropped.
    void RequestMusic(const std::string& name, MusicReady ready);
    // Makes a and b the only wanted tracks: frees rendered tracks other than these and those for which inUse
    // says true, and drops queued renders of any other.
    void KeepOnlyMusic(std::string_view a, std::string_view b, const std::function<bool(const PcmBuffer&)>& inUse);
    size_t ResidentBytes() const;
    size_t ResidentMusicTracks() const;
    // Tracks synthesised to the end since construction.
    size_t MusicRenders() const;

#ifdef __EMSCRIPTEN__
    // The page's music worker (web/synth_worker.js) hands a track back; an empty one when it could not
    // render it, which is then rendered here.
    void MusicRendered(const std::string& name, PcmBuffer pcm);
#endif

private:
    void Post(std::function<void()> job, bool urgent);
    bool WantsMusic(std::string_view name) const;
    void WorkerLoop();

    const SoundCatalog& catalog;
    Synth synth;
    mutable std::mutex mutex;
    std::map<std::string, std::unique_ptr<PcmBuffer>, std::less<>> effects;
    std::map<std::string, std::unique_ptr<PcmBuffer>, std::less<>> music;
    std::string wantedMusic[2];
    size_t musicRenders = 0;

#ifdef __EMSCRIPTEN__
    // Asks the page's music worker for the track; false when there is none.
    bool AskPageWorker(const std::string& name, MusicReady& ready);
    std::map<std::string, std::vector<MusicReady>, std::less<>> pageWaiting;
#endif

    std::mutex jobMutex;
    std::condition_variable jobSignal;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    std::thread worker;
};
