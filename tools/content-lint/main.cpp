// Checks the shipped content: every script parses, every scene a townsperson can reach exists,
// every jump and answer stays inside its scene, the evening visitors' scripts play, and every name
// one piece of content gives for another is known (References.cpp).
//
//   content-lint [--content-dir DIR] [--answers N]
//
// Exit status 0 when there are no errors (warnings are listed but do not fail).
#include <cstdio>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Findings.h"
#include "References.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "townsfolk/ClientData.h"
#include "townsfolk/Dialogue_Settings.h"
#include "townsfolk/SpecialEvents.h"

namespace {
// Compared with the size of the string in bytes, not characters. In UTF-8 an accented letter takes
// two or more bytes, so such a line reaches the limit with fewer letters.
constexpr size_t kLongLine = 90;

// The single tally of the run: the two functions below add to it, CheckReferences receives it, and
// the exit status is taken from it.
Findings findings;

void Error(const std::string& where, const std::string& what) { findings.Error(where, what); }
void Warning(const std::string& where, const std::string& what) { findings.Warning(where, what); }

// Decides which rules about endintro apply: a townsperson places an order after the opening part,
// a visitor does not.
enum class Speaker { Townsperson, Visitor };

// Rules for every scene of a script; `where` names script and scene.
void CheckScene(const DialogScene& scene, const std::string& where, Speaker speaker, size_t answerButtons) {
    // Held as int because node links are signed and may be -1.
    const int count = static_cast<int>(scene.nodes.size());
    if (count == 0) {
        Error(where, "the scene has no nodes");
        return;
    }
    // Index of the first node marked endintro, or -1 while none has been met. It is filled in as
    // the loop advances, so at node i it reflects nodes 0 to i only.
    int endintro = -1;
    for (int i = 0; i < count; ++i) {
        const Node& n = scene.nodes[static_cast<size_t>(i)];
        std::string at = where + " node " + std::to_string(i);
        if (!n.text) Error(at, "no <text>");
        if (n.text && n.text->size() > kLongLine)
            Warning(at, "line of " + std::to_string(n.text->size()) + " bytes may not fit the bubble");
        // For a node -1 is a legal link: with five nodes, -1 to 4 pass.
        if (n.tonode < -1 || n.tonode >= count)
            Error(at, "tonode " + std::to_string(n.tonode) + " is outside the scene");
        if (n.endintro && endintro < 0) endintro = i;
        if (n.answers.size() > answerButtons)
            Error(at, std::to_string(n.answers.size()) + " answers, the panel has " + std::to_string(answerButtons) +
                          " buttons");
        for (size_t a = 0; a < n.answers.size(); ++a) {
            const Answer& ans = n.answers[a];
            // An answer must lead to a real node, so -1 is refused here. This range test also
            // guards the lookup in the next branch, which indexes the nodes with the same number.
            if (ans.tonode < 0 || ans.tonode >= count)
                Error(at + " answer " + std::to_string(a),
                      "tonode " + std::to_string(ans.tonode) + " is outside the scene");
            else if (!scene.nodes[static_cast<size_t>(ans.tonode)].answers.empty())
                Warning(at + " answer " + std::to_string(a),
                        "goes to a node whose answers will not show (answers only show on tap-on)");
            if (ans.anstext.empty()) Warning(at + " answer " + std::to_string(a), "empty label");
        }
        if (i == 0 && (!n.answers.empty() || !n.switchpos.empty() || !n.special.empty() || n.autoquest))
            Warning(at, "the first node is only typed: its answers and effects never apply");
        // With endintro on node 3, a tonode of -1 is an error on nodes 0 to 3 and allowed from
        // node 4 on. Nodes 0 to 2 are caught because endintro is still -1 there, node 3 by the
        // comparison, so endintro must be set earlier in the same pass.
        if (speaker == Speaker::Townsperson && n.tonode == -1 && (endintro < 0 || i <= endintro))
            Error(at, "tonode -1 before the opening part ends: the client would never order");
    }
    if (speaker == Speaker::Townsperson) {
        // The scene resumes at the node after endintro. That node may not exist when endintro is
        // on the last one, hence the bounds test before the lookup.
        if (endintro < 0) Warning(where, "no endintro: the client orders only after the whole scene");
        else if (endintro + 1 < count && !scene.nodes[static_cast<size_t>(endintro + 1)].answers.empty())
            Warning(where + " node " + std::to_string(endintro + 1),
                    "the node that resumes after the order is only typed: its answers never show");
    } else if (endintro >= 0) {
        Warning(where + " node " + std::to_string(endintro),
                "endintro in a visitor's script has no effect (visitors place no order)");
    }
}

// Gives the script from the cache, or loads, parses and adds it. Returns null if it is missing or
// does not parse; failures are not remembered. The pointer stays valid while more scripts are
// added, because std::map does not move its elements.
const Dialogue_Settings* LoadScript(const std::string& name, std::map<std::string, Dialogue_Settings>& cache) {
    if (auto it = cache.find(name); it != cache.end()) return &it->second;
    const std::string* text = Content::LoadText(Dialogue_Settings::folder, name);
    if (!text) return nullptr;
    std::string why;
    auto parsed = Dialogue_Settings::Parse(*text, &why);
    if (!parsed) return nullptr;
    return &cache.emplace(name, std::move(*parsed)).first->second;
}
}  // namespace

int main(int argc, char** argv) {
    // The default folder is fixed at build time by a macro and can be replaced on the command
    // line.
    std::string contentDir = TILECAFE_CONTENT_DIR;
    size_t answerButtons = 3;
    for (int i = 1; i < argc; ++i) {
        // An option without a value fails the i + 1 test and ends in the usage message. That exit
        // status, 2, is distinct from the 1 given for content errors.
        if (!std::strcmp(argv[i], "--content-dir") && i + 1 < argc) {
            contentDir = argv[++i];
        } else if (!std::strcmp(argv[i], "--answers") && i + 1 < argc) {
            answerButtons = static_cast<size_t>(std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: content-lint [--content-dir DIR] [--answers N]\n");
            return 2;
        }
    }
    Log::SetQuiet(true);
    // Must precede the first content call below, so that every check reads the chosen folder.
    Files::SetContentPath(contentDir);

    // 1. Every script in the folder parses.
    std::map<std::string, Dialogue_Settings> scripts;
    std::vector<std::string> names = Content::List(Dialogue_Settings::folder);
    for (const std::string& name : names) {
        const std::string* text = Content::LoadText(Dialogue_Settings::folder, name);
        std::string why;
        auto parsed = text ? Dialogue_Settings::Parse(*text, &why) : std::nullopt;
        if (!parsed) {
            Error(name, text ? "does not parse: " + why : "cannot be read");
            continue;
        }
        // Only scripts that parse enter the map. For the others LoadScript tries again and gives
        // null, so the speaker who needs one is reported as well.
        scripts.emplace(name, std::move(*parsed));
    }

    // 2. Townsfolk of the roster: hearts bring scenes 0 to 2; a finished quest brings the scene after
    //    its quest scene; a seeded record may start further on.
    ClientData roster;
    const std::string* seed = Content::LoadText("Clients/ClientDataWaffle");
    if (!seed || !ClientData::Parse(*seed, roster))
        Error("Clients/ClientDataWaffle", "the roster is missing or does not parse");
    // Used as a set: a name is present once a townsperson or visitor asks for its script, whether
    // or not it loads.
    std::map<std::string, bool> spoken;
    for (const Records& r : roster.records) {
        const std::string& name = r.spriteName;
        spoken[name] = true;
        const Dialogue_Settings* script = LoadScript(name, scripts);
        if (!script) {
            Error(name, "the townsperson has no script that parses");
            continue;
        }
        const int count = static_cast<int>(script->scenes.size());
        // Scene numbers the game may ask for, counted from 0. A script with three scenes satisfies
        // 0 to 2, but a record seeded at scene 4 makes it too short.
        std::vector<int> reachable = {0, 1, 2, r.actualDialogNumber};
        for (int s = 0; s < count; ++s) {
            CheckScene(script->scenes[static_cast<size_t>(s)], name + " scene " + std::to_string(s),
                       Speaker::Townsperson, answerButtons);
            if (script->scenes[static_cast<size_t>(s)].task) {
                // A quest scene needs a scene after it. In a script of four scenes, a task in
                // scene 3 makes scene 4 reachable, which is reported below.
                reachable.push_back(s + 1);
                if (!Files::Exists(Files::ContentPath() + "/Quests/" + name + ".json"))
                    Warning(name + " scene " + std::to_string(s),
                            "quest scene: the quest asset Quests/" + name + " is not there yet");
            }
            // Autoquests are marked on nodes, not on the scene, and use a quest file of their own.
            for (const Node& n : script->scenes[static_cast<size_t>(s)].nodes)
                if (n.autoquest && !Files::Exists(Files::ContentPath() + "/Quests/" + name + "_auto.json"))
                    Warning(name + " scene " + std::to_string(s), "autoquest needs Quests/" + name + "_auto");
        }
        for (int s : reachable)
            if (s >= count)
                Error(name,
                      "scene " + std::to_string(s) + " can be reached but the script has " + std::to_string(count));
        bool anyAnswers = false;
        for (const auto& sc : script->scenes)
            for (const auto& n : sc.nodes) anyAnswers = anyAnswers || !n.answers.empty();
        if (!anyAnswers) Warning(name, "no node offers an answer");
    }

    // 3. Evening visitors.
    const nlohmann::json* events = Content::LoadJson("Clients/SpecialEvents");
    if (!events || !events->is_array() || events->empty()) {
        Error("Clients/SpecialEvents", "missing, or not a non-empty list");
    } else {
        // Unlike townsfolk, a visitor plays a single scene, so only the one named by sceneId is
        // checked.
        for (const auto& e : *events) {
            SpecialEvents ev;
            ev.dayInvoke = e.value("dayInvoke", 0);
            ev.textAsset = e.value("textAsset", "");
            ev.sceneId = e.value("sceneId", 0);
            std::string where = "visitor of day " + std::to_string(ev.dayInvoke);
            const Dialogue_Settings* script = LoadScript(ev.textAsset, scripts);
            spoken[ev.textAsset] = true;
            if (!script) {
                Error(where, "script \"" + ev.textAsset + "\" is missing or does not parse");
                continue;
            }
            // Must come before the lookup below, since sceneId is taken from the content
            // unchecked.
            if (ev.sceneId < 0 || ev.sceneId >= static_cast<int>(script->scenes.size())) {
                Error(where, "scene " + std::to_string(ev.sceneId) + " is not in \"" + ev.textAsset + "\"");
                continue;
            }
            CheckScene(script->scenes[static_cast<size_t>(ev.sceneId)],
                       ev.textAsset + " scene " + std::to_string(ev.sceneId), Speaker::Visitor, answerButtons);
        }
    }
    // Done after both groups have marked their names; otherwise the visitors' scripts would be
    // reported as unused.
    for (const auto& [name, s] : scripts)
        if (!spoken.count(name)) Warning(name, "no townsperson or visitor uses this script");

    // 4. Every name content gives for other content.
    CheckReferences(findings);

    // Counts the scripts that parsed, not the files in the folder.
    std::printf("%zu scripts, %zu townsfolk: %d errors, %d warnings\n", scripts.size(), roster.records.size(),
                findings.errors, findings.warnings);
    return findings.errors ? 1 : 0;
}
