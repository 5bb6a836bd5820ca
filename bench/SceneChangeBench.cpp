// Frame times of a scene change in a window: the start screen, then Play into the cafe under the
// curtain, then the tile-match. Each way of making the sprite pictures runs in a fresh process, so
// that each starts with an empty atlas: with the native worker, and as in the page (no worker), with
// the new scene's pictures spread over frames or all made on its first frame.
// Prints the frame that builds the new scene, the longest after it, frames over 33 ms, and frames where the curtain was
// open while pictures were still missing.
#include <ftw.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Random.h"
#include "engine/render/FramePainter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprites.h"
#include "engine/render/Window.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Input.h"
#include "scenes/Scenes.h"
#include "shell/SceneId.h"
#include "shell/SceneLoader.h"

namespace {
struct Way {
    const char* name;
    bool worker;
    bool spread;
};

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

struct Figures {
    int over33 = 0;
    int popFrames = 0;  // curtain not closed while pictures are missing
    int closedFrames = 0;
};

void Change(SceneId to, const Way& way, const char* label) {
    SceneLoader* loader = SceneLoader::Ensure();
    loader->TransitionIn(to);
    Figures f;
    bool arrived = false;
    int builtOn = 0;
    std::vector<double> times;
    for (int frame = 0; frame < 60 * 5; ++frame) {
        const double t0 = NowMs();
        Engine::Frame(1 / 60.f);
        const double ms = NowMs() - t0;
        times.push_back(ms);
        if (ms > 33) ++f.over33;
        if (!arrived && SceneManager::GetActiveScene() &&
            SceneManager::GetActiveScene()->buildIndex == BuildIndex(to)) {
            arrived = true;
            builtOn = frame;
        }
        if (!arrived) continue;
        const float y = loader->transform.localPosition.y;
        if (y < 1) ++f.closedFrames;
        else if (y < 1900 && Renderer::picturesPending() > 0) ++f.popFrames;
    }
    const double build = times[static_cast<size_t>(builtOn)];
    double after = 0;  // the longest frame after the build
    for (size_t i = static_cast<size_t>(builtOn) + 1; i < times.size(); ++i) after = std::max(after, times[i]);
    std::printf(
        "%-36s %-19s build frame %6.1f ms, longest after it %6.1f ms, frames over 33 ms %d, "
        "closed on the new scene %d frames, open with pictures missing %d frames\n",
        way.name, label, build, after, f.over33, f.closedFrames, f.popFrames);
}

int Run(const Way& way) {
    char pattern[] = "/tmp/tilecafe-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    Files::SetPersistentPath(folder);
    Files::SetContentPath(TILECAFE_CONTENT_DIR);
    if (!PrefStore::Open()) return 1;
    for (const char* key : {"TutorComplete", "TutorBoosterComplete", "TutorMarketComplete"}) PrefStore::SetInt(key, 1);
    PrefStore::SetInt("Day", 3);
    Random::InitState(5);
    Window window;
    Window::Options options;
    options.width = 540;
    options.height = 960;
    options.software = true;
    options.vsync = false;
    if (!window.Open(options)) {
        std::fprintf(stderr, "no offscreen window\n");
        return 1;
    }
    Renderer::windowRasterWorker = way.worker;
    Renderer::Attach(window);
    Sprites::Load(TILECAFE_CONTENT_DIR);
    Input::Install();
    Tweens::Install();
    RegisterScenes();
    SceneManager::LoadSceneImmediate(BuildIndex(SceneId::Start));
    for (int i = 0; i < 120; ++i) Engine::Frame(1 / 60.f);
    if (FramePainter* painter = Renderer::windowPainter()) {
        painter->atlas().spreadOverFrames = way.spread;
    }
    Change(SceneId::Cafe, way, "start -> cafe");
    Change(SceneId::TileMatch, way, "cafe -> tile-match");
    Renderer::Detach();
    Renderer::Shutdown();
    window.Close();
    PrefStore::Close();
    nftw(
        folder.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
    return 0;
}
}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("TILECAFE_CONSENT", "all", 0);  // no first-launch privacy question over the start screen
    Log::SetQuiet(true);
    const Way ways[] = {{"native (raster worker)", true, false},
                        {"as the page, pictures spread", false, true},
                        {"as the page, all on the first frame", false, false}};
    for (const Way& way : ways) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            const int code = Run(way);
            std::fflush(stdout);
            _exit(code);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("%s: failed\n", way.name);
    }
    return 0;
}
