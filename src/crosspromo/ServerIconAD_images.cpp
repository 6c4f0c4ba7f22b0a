// The icon images of ServerIconAD: one routine per shown entry, at most kIconsAtOnce of them downloading
// or decoding at a time, each writing only its entry.
#include <algorithm>
#include <cmath>

#include "crosspromo/ServerIconAD.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/url.h"
#include "platform/web.h"

namespace kr {

// An icon waits for its turn before it is requested, and holds it until its image is decoded, so only a
// few downloaded files and decodes exist at once. The decode runs beside the frames; the texture is only
// as large as a slot shows it.
Routine ServerIconAD::GetTextureForAds(size_t index) {
    const std::string link = fetchedAds[index].image_link;
    // The feed is outside data: only a web address is fetched, never a file or another scheme.
    if (!IsWebAddress(link)) {
        engine().log().Error("ServerIconAD: icon " + std::to_string(index) +
                             " not requested: its image_link is not an http or https address");
        co_return;
    }
    if (iconsInFlight_ >= kIconsAtOnce) co_await WaitUntil([this] { return iconsInFlight_ < kIconsAtOnce; });
    ++iconsInFlight_;
    WebOptions options;
    options.maxBytes = kMaxImageBytes;
    std::shared_ptr<WebRequest> request = engine().web().Get(link, options);
    co_await WaitWeb(request);
    if (!request->succeeded()) {
        --iconsInFlight_;
        const bool networkError = !request->error.empty();
        engine().log().Info(std::string("ServerIconAD: icon request failed, network error: ") +
                            (networkError ? "true" : "false") +
                            ", HTTP error: " + (networkError ? "false" : "true"));
        engine().log().Info("ServerIconAD: " +
                            (networkError ? request->error : "HTTP " + std::to_string(request->status)));
        co_return;
    }
    const Vec2 fit = IconFit();
    std::shared_ptr<const TextureDecode> decode =
        DecodeTextureInBackground(std::move(request->body), static_cast<int>(fit.x), static_cast<int>(fit.y));
    request.reset();
    // The condition holds a plain pointer (`decode` keeps the decode alive): GCC 12 may destroy a lambda
    // made inside a co_await twice, which a captured shared_ptr does not survive.
    const TextureDecode* pending = decode.get();
    if (!pending->Finished()) co_await WaitUntil([pending] { return pending->Finished(); });
    --iconsInFlight_;
    ApplyImage(fetchedAds[index], index, *decode);
}

// The slot's own size on its canvas, not its rectangle of the moment: a panel sliding or scaling in
// would otherwise make the icons as small as the panel was when they came.
Vec2 ServerIconAD::IconFit() const {
    Vec2 fit{0, 0};
    for (const ObjectRef& slot : iconsPlacements) {
        const GameObject* object = slot.get();
        const RectTransform* place = object ? object->GetComponent<RectTransform>() : nullptr;
        const Canvas* canvas = nullptr;
        for (const GameObject* o = object; o && !canvas; o = o->parent()) canvas = o->GetComponent<Canvas>();
        if (!place || !canvas) continue;
        const Vec2 size = place->size() * canvas->scaleFactor();
        fit = {std::max(fit.x, std::ceil(size.x)), std::max(fit.y, std::ceil(size.y))};
    }
    if (fit.x < 1 || fit.y < 1)
        return {static_cast<float>(kMaxTextureSide), static_cast<float>(kMaxTextureSide)};
    return fit;
}

// A texture of the fitted image, then a sprite of the whole of it, centred. Its pixels per unit follow the
// fitting (100 for the image's own size), so the sprite is as large in the world as the image would be. An
// image the decoder refuses leaves the entry not ready for good, as a failed download does.
bool ServerIconAD::ApplyImage(IconAd& ad, size_t index, const TextureDecode& decode) {
    const std::shared_ptr<Texture>& texture = decode.texture();
    if (!texture) {
        engine().log().Error("ServerIconAD: icon " + std::to_string(index) + " image refused (" +
                             decode.error() + ")");
        return false;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    sprite->width = static_cast<float>(texture->width);
    sprite->height = static_cast<float>(texture->height);
    sprite->pixelsPerUnit =
        100.0f * static_cast<float>(texture->width) / static_cast<float>(decode.sourceWidth());
    ad.myTexture = texture;
    ad.spriteRunTime = sprite;
    ad.spriteName = "ServerIconAD/" + std::to_string(index) + "/" + ad.bundle_id;
    SpriteLibrary::Add(ad.spriteName, sprite);
    ad.ready = true;
    return true;
}

}  // namespace kr
