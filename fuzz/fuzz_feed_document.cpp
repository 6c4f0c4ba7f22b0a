// The cross-promotion feed document as the fetcher receives it: the whole answer of the feed request is
// cut into entries, filtered and shown, never a crash. Each input gets a fresh engine with one fetcher.
#include <cstddef>
#include <cstdint>
#include <string>

#include "analytics/fake_web.h"
#include "crosspromo/ServerIconAD.h"
#include "engine/device/headless_device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace {

constexpr const char* kFeedURL = "http://feed.test/feed.json";

void BuildFetcherScene(kr::Engine& engine) {
    kr::GameObject& root = engine.CreateObject("ServerIconAD");
    auto& fetcher = root.AddComponent<kr::ServerIconAD>();
    fetcher.fetchURL = kFeedURL;
    kr::GameObject& panel = engine.CreateObject("AdsPanel", &root);
    for (int i = 0; i < 3; ++i) fetcher.iconsPlacements.push_back(&engine.CreateObject("IconSlot", &panel));
    fetcher.AdsPanel = &panel;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kr::ServerIconAD::serverAdInstance = nullptr;
    kr::Trace trace;
    kr::Log log{trace};
    kr::HeadlessDevice device{trace, log};
    kr::test::FakeWeb web;
    kr::Engine engine{{nullptr, &web, &device, nullptr}, log, trace};
    engine.AddSystem(&device);
    engine.AddScene("0_MainMenu", &BuildFetcherScene);
    engine.Boot(0);
    engine.Step(1.0 / 60);
    if (auto request = web.last()) {
        kr::test::FakeWeb::Answer(request, 200, std::string(reinterpret_cast<const char*>(data), size));
        engine.Step(1.0 / 60);
        engine.Step(1.0 / 60);
    }
    kr::ServerIconAD::serverAdInstance = nullptr;
    return 0;
}
