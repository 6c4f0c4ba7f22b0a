// The layers of src/ as docs/architecture.md draws them: every #include goes downwards. A game
// component sees the platform headers and other game components, never an engine backend; an engine
// subsystem sees the platform headers and, for the renderer, the UI and device layers it draws for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::set<std::string> kComponents = {"core", "gameplay", "camera", "stops", "ghost", "props", "menus", "audio", "ads", "crosspromo", "analytics"};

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

TEST(Architecture, EveryIncludeGoesDownwards) {
    const fs::path src = fs::path(KR_TEST_SOURCE_DIR) / ".." / "src";
    const std::regex include(R"re(#include "([^"]+)")re");
    std::vector<std::string> upwards;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string from = fs::relative(entry.path(), src).generic_string();
        const std::string fromLayer = LayerOf(from);
        const auto allowed = AllowedBelow(fromLayer);
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string toLayer = LayerOf(m[1]);
            if (toLayer == fromLayer || toLayer == "platform" || allowed.count(toLayer)) continue;
            upwards.push_back(from + " includes " + m[1].str());
        }
    }
    EXPECT_TRUE(upwards.empty()) << [&] {
        std::string all;
        for (const auto& u : upwards) all += u + "\n";
        return all;
    }();
}

TEST(Architecture, NoFolderHoldsMoreThanAboutThirtyFiles) {
    const fs::path src = fs::path(KR_TEST_SOURCE_DIR) / ".." / "src";
    std::map<std::string, int> files;
    for (const auto& entry : fs::recursive_directory_iterator(src))
        if (entry.is_regular_file()) ++files[fs::relative(entry.path().parent_path(), src).generic_string()];
    for (const auto& [folder, count] : files) EXPECT_LE(count, 32) << "src/" << folder;
}

}  // namespace
