// The icon images of ServerIconAD: one routine per entry, all side by side, each writing only its entry.
#include "crosspromo/ServerIconAD.h"
#include "platform/log.h"
#include "platform/url.h"
#include "platform/web.h"

namespace kr {

Routine ServerIconAD::GetTextureForAds(size_t index) {
    const std::string link = fetchedAds[index].image_link;
    // The feed is outside data: only a web address is fetched, never a file or another scheme.
    if (!IsWebAddress(link)) {
        engine().log().Error("ServerIconAD: icon " + std::to_string(index) +
                             " not requested: its image_link is not an http or https address");
        co_return;
    }
    WebOptions options;
    options.maxBytes = kMaxImageBytes;
    std::shared_ptr<WebRequest> request = engine().web().Get(link, options);
    co_await WaitWeb(request);
    if (!request->succeeded()) {
        const bool networkError = !request->error.empty();
        engine().log().Info(std::string("ServerIconAD: icon request failed, network error: ") +
                            (networkError ? "true" : "false") + ", HTTP error: " + (networkError ? "false" : "true"));
        engine().log().Info("ServerIconAD: " +
                            (networkError ? request->error : "HTTP " + std::to_string(request->status)));
        co_return;
    }
    ApplyImage(fetchedAds[index], index, request->body);
}

// A texture of the image's size, then a sprite of the whole of it, centred, at 100 pixels per unit. An
// image the decoder refuses leaves the entry not ready for good, as a failed download does.
bool ServerIconAD::ApplyImage(IconAd& ad, size_t index, const std::string& bytes) {
    std::string why;
    std::shared_ptr<Texture> texture = DecodeTexture(bytes, &why);
    if (!texture) {
        engine().log().Error("ServerIconAD: icon " + std::to_string(index) + " image refused (" + why + ")");
        return false;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    sprite->width = static_cast<float>(texture->width);
    sprite->height = static_cast<float>(texture->height);
    ad.myTexture = texture;
    ad.spriteRunTime = sprite;
    ad.spriteName = "ServerIconAD/" + std::to_string(index) + "/" + ad.bundle_id;
    SpriteLibrary::Add(ad.spriteName, sprite);
    ad.ready = true;
    return true;
}

}  // namespace kr
