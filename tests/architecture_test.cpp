// The layers of src/ as docs/architecture.md draws them: every #include goes downwards. A game
// component sees the platform headers and other game components, never an engine backend; an engine
// subsystem sees the platform headers and, for the renderer, the UI and device layers it draws for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::set<std::string> kComponents = {"core",  "gameplay", "camera", "stops",      "ghost",    "props",
                                           "menus", "audio",    "ads",    "crosspromo", "analytics"};

// The layer of a path below src/: "engine/<subsystem>" for the engine, else the top folder; the
// assembled game (app/game_app.h) is a layer of its own, below the run modes.
std::string LayerOf(const std::string& path) {
    if (path == "app/game_app.h") return "app/game_app";
    const auto slash = path.find('/');
    const std::string top = path.substr(0, slash);
    if (top != "engine") return top;
    const auto next = path.find('/', slash + 1);
    return path.substr(0, next);
}

// What each layer may include besides itself and src/platform/.
std::set<std::string> AllowedBelow(const std::string& layer) {
    if (layer == "platform" || layer == "sdk" || layer == "traffic" || layer == "navigation") return {};
    if (layer == "engine/render") return {"engine/ui", "engine/device"};
    if (layer.rfind("engine/", 0) == 0) return {};
    if (kComponents.count(layer)) {
        std::set<std::string> components = kComponents;
        components.insert("navigation");  // the road network and its route search (the minimap)
        return components;
    }
    std::set<std::string> game = kComponents;
    game.insert({"sdk", "traffic", "navigation"});
    if (layer == "scenes") return game;
    if (layer == "autopilot") return game;  // the way through the city is navigation/'s, not the builder's
    game.insert("scenes");
    game.insert({"autopilot", "app/game_app", "engine/core", "engine/ui", "engine/io", "engine/physics",
                 "engine/audio", "engine/synth", "engine/device", "engine/render", "engine/web"});
    if (layer == "scenario" || layer == "app/game_app") return game;
    game.insert("scenario");
    return game;  // app: the run modes see everything
}

// Calls `visit(from, to)` for every #include "to" in a source file `from`, both relative to src/.
template <class Visit>
void ForEachInclude(Visit visit) {
    const fs::path src = fs::path(KR_TEST_SOURCE_DIR) / ".." / "src";
    const std::regex include(R"re(#include "([^"]+)")re");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string from = fs::relative(entry.path(), src).generic_string();
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_search(line, m, include)) visit(from, m[1].str());
        }
    }
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

using Graph = std::map<std::string, std::set<std::string>>;

// One cycle of `graph` as the nodes along it, the first repeated at the end; empty when there is none.
std::vector<std::string> FindCycle(const Graph& graph) {
    std::map<std::string, int> state;  // absent: not seen; 1: on the current path; 2: done
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    std::function<bool(const std::string&)> visit = [&](const std::string& node) {
        state[node] = 1;
        path.push_back(node);
        if (auto it = graph.find(node); it != graph.end()) {
            for (const std::string& next : it->second) {
                if (state[next] == 1) {
                    cycle.assign(std::find(path.begin(), path.end(), next), path.end());
                    cycle.push_back(next);
                    return true;
                }
                if (state[next] == 0 && visit(next)) return true;
            }
        }
        path.pop_back();
        state[node] = 2;
        return false;
    };
    for (const auto& [node, edges] : graph)
        if (state[node] == 0 && visit(node)) break;
    return cycle;
}

TEST(Architecture, EveryIncludeGoesDownwards) {
    std::vector<std::string> upwards;
    ForEachInclude([&](const std::string& from, const std::string& to) {
        const std::string fromLayer = LayerOf(from);
        const std::string toLayer = LayerOf(to);
        if (toLayer == fromLayer || toLayer == "platform" || AllowedBelow(fromLayer).count(toLayer)) return;
        upwards.push_back(from + " includes " + to);
    });
    EXPECT_TRUE(upwards.empty()) << Lines(upwards);
}

TEST(Architecture, TheCycleSearchFindsACycleAndOnlyACycle) {
    const std::vector<std::pair<Graph, std::vector<std::string>>> cases = {
        {{}, {}},
        {{{"a", {"b"}}, {"b", {"c"}}, {"d", {"c"}}}, {}},
        {{{"a", {"b", "c"}}, {"b", {"c"}}}, {}},  // two ways to one folder
        {{{"a", {"b"}}, {"b", {"a"}}}, {"a", "b", "a"}},
        {{{"a", {"b"}}, {"b", {"c"}}, {"c", {"d", "b"}}}, {"b", "c", "b"}},
    };
    for (const auto& [graph, cycle] : cases) EXPECT_EQ(FindCycle(graph), cycle) << Lines(cycle);
}

// The component folders may include one another, but never round in a circle: each folder of a cycle
// could be neither built nor understood without the others. The lower side offers a hook instead.
TEST(Architecture, ComponentFoldersFormNoIncludeCycle) {
    Graph folders;
    std::map<std::pair<std::string, std::string>, std::string> why;  // one include behind each edge
    ForEachInclude([&](const std::string& from, const std::string& to) {
        const std::string a = LayerOf(from);
        const std::string b = LayerOf(to);
        if (a == b || !kComponents.count(a) || !kComponents.count(b)) return;
        folders[a].insert(b);
        why.emplace(std::pair{a, b}, from + " includes " + to);
    });
    const std::vector<std::string> cycle = FindCycle(folders);
    std::vector<std::string> includes;
    for (size_t i = 0; i + 1 < cycle.size(); ++i) includes.push_back(why[{cycle[i], cycle[i + 1]}]);
    EXPECT_TRUE(cycle.empty()) << Lines(includes);
}

TEST(Architecture, NoFolderHoldsMoreThanAboutThirtyFiles) {
    const fs::path src = fs::path(KR_TEST_SOURCE_DIR) / ".." / "src";
    std::map<std::string, int> files;
    for (const auto& entry : fs::recursive_directory_iterator(src))
        if (entry.is_regular_file()) ++files[fs::relative(entry.path().parent_path(), src).generic_string()];
    for (const auto& [folder, count] : files) EXPECT_LE(count, 32) << "src/" << folder;
}

}  // namespace
