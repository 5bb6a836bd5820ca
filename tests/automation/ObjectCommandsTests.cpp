/*
 * Builds small object trees in the engine and checks how the driver names, inspects, lists and
 * searches them. Marker gives objects of the same name an id, so a test can tell which one a path
 * or a search reached. BuildTree holds the awkward cases: two siblings of one name, the second
 * inactive, with an active child below it. A name repeated among siblings is told apart by a "#n"
 * suffix counted from zero, and the first one goes without it.
 */
#include "DriverFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using nlohmann::json;

namespace {
struct Marker : Component {
    TC_COMPONENT(Marker)
    int id = 0;
    // Whatever is written here shows up under the component's name in "inspect" and under "fields"
    // in "find".
    void Inspect(json& out) const override { out["id"] = id; }
};

// Root
//   Item (id 1)   Item (id 2, inactive)   Other
//                   Child (Text "deep")
GameObject* BuildTree() {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("Item", &root->transform);
    a->AddComponent<Marker>()->id = 1;
    GameObject* b = GameObject::Create("Item", &root->transform);
    b->AddComponent<Marker>()->id = 2;
    b->transform.localPosition = {3, 4, 0};
    GameObject* child = GameObject::Create("Child", &b->transform);
    child->AddComponent<Text>()->text = "deep";
    // Switches off this object alone. The child keeps its own active flag and is inactive only
    // through its parent.
    b->SetActive(false);
    GameObject::Create("Other", &root->transform);
    return root;
}
}  // namespace

TEST_F(DriverTest, PathsPickRepeatedSiblingsAndReachInactiveAndSurvivingObjects) {
    BuildTree();
    GameObject* keeper = GameObject::Create("Keeper");
    GameObject::Create("Inside", &keeper->transform);
    // The keeper is set to outlive scene loads, and its path has to resolve like that of any other
    // root.
    SceneManager::DontDestroyOnLoad(keeper);

    struct Case {
        const char* path;
        // One json field can hold a number, null or text, so a single table covers the three
        // outcomes.
        json id;  // Marker id, or null for an object without one; "missing" when it must not resolve
    };
    // "Item" and "Item#0" mean the same object, and "#2" is past the end of two. Empty steps
    // before or after a slash, letters and negative numbers must fail and not fall back to the
    // first match.
    const Case cases[] = {
        {"Root/Item", 1},           {"Root/Item#0", 1},          {"Root/Item#1", 2},
        {"Root/Item#2", "missing"}, {"Root/Other", nullptr},     {"Root/Item#1/Child", nullptr},
        {"Keeper/Inside", nullptr}, {"Root/", "missing"},        {"/Root", "missing"},
        {"Root/Item#x", "missing"}, {"Root/Item#-1", "missing"},
    };
    for (const Case& c : cases) {
        json a = Send(json{{"cmd", "inspect"}, {"path", c.path}});
        if (c.id == "missing") {
            EXPECT_EQ(a["ok"], false) << c.path;
            continue;
        }
        ASSERT_EQ(a["ok"], true) << c.path << " " << a.dump();
        // Null means that the path resolved to an object without a Marker, which is different from
        // not resolving.
        if (c.id.is_null()) {
            EXPECT_FALSE(a["components"].contains("Marker")) << c.path;
        } else {
            EXPECT_EQ(a["components"]["Marker"]["id"], c.id) << c.path;
        }
    }
}

TEST_F(DriverTest, InspectReportsStateTransformAndEveryComponent) {
    BuildTree();
    json a = Ok(json{{"cmd", "inspect"}, {"path", "Root/Item#1"}});
    EXPECT_EQ(a["name"], "Item");
    EXPECT_EQ(a["path"], "Root/Item#1");
    EXPECT_EQ(a["activeSelf"], false);
    EXPECT_EQ(a["activeInHierarchy"], false);
    // Root was left at its default place, so the world position equals the local one set in
    // BuildTree.
    EXPECT_EQ(a["position"], json::array({3, 4, 0}));
    const json& t = a["components"]["Transform"];
    EXPECT_EQ(t["localPosition"], json::array({3, 4, 0}));
    EXPECT_EQ(t["localScale"], json::array({1, 1, 1}));
    EXPECT_EQ(t["siblingIndex"], 1);
    EXPECT_EQ(a["components"]["Marker"]["enabled"], true);

    json child = Ok(json{{"cmd", "inspect"}, {"path", "Root/Item#1/Child"}});
    EXPECT_EQ(child["components"]["Text"]["text"], "deep");
    EXPECT_EQ(child["activeSelf"], true);
    // The pair of flags shows the cause: the child is on by itself but off in the hierarchy.
    EXPECT_EQ(child["activeInHierarchy"], false);
}

TEST_F(DriverTest, TwoComponentsOfOneClassAreBothReported) {
    GameObject* g = GameObject::Create("Twice");
    g->AddComponent<Marker>()->id = 1;
    Marker* second = g->AddComponent<Marker>();
    second->id = 2;
    second->SetEnabled(false);
    json a = Ok(json{{"cmd", "inspect"}, {"path", "Twice"}});
    EXPECT_EQ(a["components"]["Marker"]["id"], 1);
    // The first component keeps the plain class name and the second gets "#1". With one shared key
    // the second would overwrite the first in the JSON object.
    EXPECT_EQ(a["components"]["Marker#1"]["id"], 2);
    EXPECT_EQ(a["components"]["Marker#1"]["enabled"], false);
}

TEST_F(DriverTest, TreeListsRootsAndHonoursDepth) {
    BuildTree();
    json all = Ok(json{{"cmd", "tree"}});
    ASSERT_EQ(all["roots"].size(), 1u);
    const json& root = all["roots"][0];
    EXPECT_EQ(root["name"], "Root");
    ASSERT_EQ(root["children"].size(), 3u);
    EXPECT_EQ(root["children"][1]["active"], false);
    // The tree leaves Transform out of the component names, though "inspect" does report it.
    EXPECT_EQ(root["children"][1]["components"], json::array({"Marker"}));
    EXPECT_EQ(root["children"][1]["children"][0]["name"], "Child");

    json shallow = Ok(json{{"cmd", "tree"}, {"path", "Root"}, {"depth", 1}});
    const json& item = shallow["tree"]["children"][1];
    // Depth 1 covers Root's children but not theirs. "childCount" stays, so a reader can see that
    // something was cut off.
    EXPECT_FALSE(item.contains("children"));
    EXPECT_EQ(item["childCount"], 1);
}

TEST_F(DriverTest, FindListsComponentsInTreeOrderActiveOnlyUnlessAll) {
    BuildTree();
    // The second Item is inactive, so one of the two Markers is found until "all" is set.
    json active = Ok(json{{"cmd", "find"}, {"component", "Marker"}});
    ASSERT_EQ(active["objects"].size(), 1u);
    EXPECT_EQ(active["objects"][0]["path"], "Root/Item");
    json all = Ok(json{{"cmd", "find"}, {"component", "Marker"}, {"all", true}});
    ASSERT_EQ(all["objects"].size(), 2u);
    EXPECT_EQ(all["objects"][1]["path"], "Root/Item#1");
    EXPECT_EQ(all["objects"][1]["fields"]["id"], 2);
    // The Text sits on the child whose own flag is on. It is still left out, so the search goes by
    // the hierarchy and not by the object's own flag.
    EXPECT_EQ(Ok(json{{"cmd", "find"}, {"component", "Text"}})["objects"].size(), 0u);
    EXPECT_EQ(Ok(json{{"cmd", "find"}, {"component", "Text"}, {"all", true}})["objects"].size(), 1u);
}

TEST_F(DriverTest, SceneAndLoadReportTheActiveScene) {
    // The builder function makes the scene's objects when the scene is loaded, not when it is
    // registered.
    SceneManager::Register(7, "Seven", [] { GameObject::Create("SevenRoot"); });
    json loaded = Ok(json{{"cmd", "load"}, {"scene", 7}});
    EXPECT_EQ(loaded["index"], 7);
    json s = Ok(json{{"cmd", "scene"}});
    EXPECT_EQ(s["index"], 7);
    EXPECT_EQ(s["name"], "Seven");
    // The load has finished by the time its command is answered, so the scene's objects can be
    // inspected straight away without stepping frames.
    EXPECT_EQ(s["loading"], false);
    EXPECT_EQ(Ok(json{{"cmd", "inspect"}, {"path", "SevenRoot"}})["name"], "SevenRoot");
}
