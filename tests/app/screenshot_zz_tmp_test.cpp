/*
 * Stages one view of scene 2 through a chase camera and writes it to /tmp/zz.png to be looked at.
 * Only the opening of the window is asserted, so a failed write does not fail the test.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include "app/game_app.h"
#include "engine/gl_renderer.h"
#include "engine/gl_screenshot.h"
#include "engine/sdl_video.h"
#include "gameplay/ChaseCamera.h"
#include "platform/render.h"
#include "platform/ui.h"
namespace kr {
TEST(ZzTmp, Look) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SdlVideo v; std::string e; ASSERT_TRUE(v.Open({1280, 720, false, true, "t"}, &e));
    GameApp app("/tmp/zz"); GlRenderer r(app.log()); r.Init("", &e);
    Engine& en = app.engine(); en.screen().width = 1280; en.screen().height = 720;
    app.store().SetInt("Tutorial", 1); app.store().SetInt("levelConditions", 2);
    en.Boot(2);
    for (int i = 0; i < 10; ++i) app.Frame(1 / 60.0);
    Component* level = en.FindComponentByType("GamePlayScript");
    Engine::CallMethod(*level, "ColorChangeToOne", {});
    for (Canvas* c : Canvas::All(en)) if (c->gameObject().name() != "HUDCanvas") c->gameObject().SetActive(false);
    GameObject* cam = en.FindByName("Main Camera");
    auto& cc = cam->AddComponent<ChaseCamera>();
    // ZZ_D and ZZ_H set the camera's distance and height without a rebuild. Unset, they are 6 and
    // 3; text that is not a number becomes 0.
    cc.distance = std::getenv("ZZ_D") ? std::atof(std::getenv("ZZ_D")) : 6;
    cc.height = std::getenv("ZZ_H") ? std::atof(std::getenv("ZZ_H")) : 3;
    for (int i = 0; i < 120; ++i) app.Frame(1 / 60.0);
    r.Render(en);
    WritePng("/tmp/zz.png", 1280, 720, ReadFramebuffer(1280, 720), &e);
}
}
