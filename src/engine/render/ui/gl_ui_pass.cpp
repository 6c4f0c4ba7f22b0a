/*
 * Walks each enabled canvas's object tree and turns its widgets into shapes in the UI batch; they
 * reach the screen when the batch is flushed. A parent is added before its children, so children
 * lie on top, and fading, darkening and pressed squeeze pass down by value, leaving siblings
 * untouched. Sprites come from the atlas first, then from runtime textures uploaded on first use
 * and kept until their source is gone. Between widgets the batch's current texture must be the
 * atlas.
 */
#include "engine/render/ui/gl_ui_pass.h"

#include <cmath>

#include "engine/render/gl_textures.h"
#include "engine/render/ui/gl_text.h"
#include "platform/log.h"
#include "platform/render.h"

namespace kr {

namespace {

// A nested canvas is also hidden by a disabled canvas above it, so the whole parent chain is
// checked, starting with the canvas's own object.
bool CanvasChainEnabled(const Canvas& canvas) {
    for (const GameObject* o = &canvas.gameObject(); o; o = o->parent())
        if (const Canvas* c = o->GetComponent<Canvas>(); c && !c->enabled()) return false;
    return canvas.gameObject().activeInHierarchy();
}

// Scales both position and size about `centre`, so a widget's parts move together: with factor
// 0.95 and centre x 100, a box at x 60 of width 80 goes to x 62, width 76.
Rect Squeezed(Rect r, float factor, Vec2 centre) {
    if (factor == 1) return r;
    return {centre.x + (r.x - centre.x) * factor, centre.y + (r.y - centre.y) * factor, r.width * factor,
            r.height * factor};
}

// The widget's turn on the screen: its world rotation about the view axis, anticlockwise.
float Degrees(const GameObject& o) {
    // Angles past a half turn become negative: 350 gives -10.
    float z = o.transform().eulerAngles().z;
    return z > 180 ? z - 360 : z;
}

bool HasSiblingNamed(const GameObject& o, const char* name) {
    if (!o.parent()) return false;
    for (const GameObject* s : o.parent()->children())
        if (s != &o && s->name() == name && s->activeSelf()) return true;
    return false;
}

// Whether a widget's rectangle (with room for a soft shadow or a turn) misses the screen entirely, as a
// dialog parked beside it does: nothing of its own is drawn then, its text not even laid out.
bool OffScreen(Rect r, const Screen& screen, float margin) {
    return r.x + r.width + margin < 0 || r.y + r.height + margin < 0 || r.x - margin > screen.width ||
           r.y - margin > screen.height;
}

// Moves the colour 70% of the way to its brightness, keeping a trace of its hue: pure red (1, 0,
// 0) has brightness 0.3 and becomes (0.51, 0.21, 0.21). Alpha is kept.
Color Grey(Color c) {
    float l = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
    return {Lerp(c.r, l, 0.7f), Lerp(c.g, l, 0.7f), Lerp(c.b, l, 0.7f), c.a};
}

}  // namespace

// The pass owns the uploaded textures, so the GL context must still be current here.
GlUiPass::~GlUiPass() {
    for (auto& [texture, u] : uploaded_) glDeleteTextures(1, &u.id);
}

// Runs before Draw adds shapes, because shapes in the batch hold bare texture ids until Flush.
void GlUiPass::ForgetExpiredTextures() {
    for (auto it = uploaded_.begin(); it != uploaded_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = uploaded_.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns false, with nothing drawn, when the library has no usable sprite of this name; DrawImage
// then falls back to a plain box.
bool GlUiPass::DrawRuntimeSprite(const std::string& name, Rect r, Color c, float radius, float degrees) {
    std::shared_ptr<const Sprite> sprite = SpriteLibrary::Find(name);
    if (!sprite || !sprite->texture || sprite->texture->width <= 0 || sprite->texture->height <= 0)
        return false;
    const Texture& t = *sprite->texture;
    // Four bytes per texel; a shorter buffer would be read past its end by the upload.
    if (t.pixels.size() < static_cast<size_t>(t.width) * t.height * 4) return false;
    auto it = uploaded_.find(&t);
    // Entries are keyed by address, and a new texture can be allocated where a freed one lay. An
    // expired source therefore means the upload belongs to the old texture and must be replaced.
    if (it == uploaded_.end() || it->second.source.expired()) {
        if (it != uploaded_.end()) glDeleteTextures(1, &it->second.id);
        uploaded_[&t] = {sprite->texture, GlTextures::Upload(t.width, t.height, t.pixels.data(), false)};
        it = uploaded_.find(&t);
    }
    const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
    const AtlasRect uv{sprite->x / w, sprite->y / h, (sprite->x + sprite->width) / w,
                       (sprite->y + sprite->height) / h, false};
    // Fitted inside the widget with the sprite's own proportions.
    const float aspect = sprite->height > 0 ? sprite->width / sprite->height : 1;
    // Full width first, then full height if that is too tall: a square sprite in a 200 x 100
    // widget starts as 200 x 200 and ends as 100 x 100.
    float fw = r.width, fh = r.width / aspect;
    if (fh > r.height) fh = r.height, fw = r.height * aspect;
    const Vec2 m = r.center();
    // The batch stamps its current texture on each shape as it is added, so the atlas must be put
    // back afterwards or the next glyphs and sprites would sample this picture.
    batch_.UseTexture(it->second.id);
    batch_.Picture({m.x - fw / 2, m.y - fh / 2, fw, fh}, uv, c, radius, degrees);
    batch_.UseTexture(atlas_.texture());
    return true;
}

void GlUiPass::Draw(Engine& engine) {
    // Kept for the helpers, which need the screen size and the log.
    engine_ = &engine;
    ForgetExpiredTextures();
    batch_.UseTexture(atlas_.texture());
    for (const Canvas* canvas : Canvas::All(engine)) {
        if (!CanvasChainEnabled(*canvas)) continue;
        DrawObject(canvas->gameObject(), true, {}, canvas->scaleFactor());
    }
}

Color GlUiPass::Apply(Color c, const Inherited& in) const {
    return {c.r * in.shade, c.g * in.shade, c.b * in.shade, c.a * in.alpha};
}

// `in` is a copy, so what this object changes reaches its own subtree only.
void GlUiPass::DrawObject(const GameObject& object, bool isRoot, Inherited in, float scale) {
    if (!object.activeInHierarchy()) return;
    // A canvas inside another is drawn in its own sorting order.
    if (!isRoot && object.GetComponent<Canvas>()) return;
    // Nested groups multiply: 0.5 inside 0.5 leaves 0.25.
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->enabled())
        in.alpha *= group->alpha;
    // About half a step of an 8-bit channel: the whole subtree is skipped as invisible.
    if (in.alpha <= 0.002f) return;
    const RectTransform* rt = object.GetComponent<RectTransform>();
    const Rect placed = rt && rt->enabled() ? rt->ScreenRect() : Rect{};
    // Only the object's own drawing is skipped, since children may lie outside its rectangle. A
    // turned box reaches at most half its longer side past its unturned edges, which the margin
    // covers, with 64 scaled pixels more for shadows.
    if (rt && rt->enabled() &&
        !OffScreen(placed, engine_->screen(), 0.5f * std::fmax(placed.width, placed.height) + 64 * scale)) {
        Rect r = Squeezed(placed, in.squeeze, in.squeezeCentre);
        const float degrees = Degrees(object);
        const Button* button = object.GetComponent<Button>();
        // Button effects gather here and pass to the children below, so a button's label fades,
        // darkens and shrinks with it.
        Inherited mine = in;
        if (button && button->isActiveAndEnabled()) {
            if (!button->interactable) mine.alpha *= 0.55f;
            if (button->pressed && button->interactable) {
                mine.shade *= 0.82f;
                mine.squeeze *= 0.95f;
                mine.squeezeCentre = r.center();
                // `r` already has the ancestors' squeeze, so only this button's own 0.95 is
                // applied, not the product in `mine.squeeze`.
                r = Squeezed(r, 0.95f, r.center());
            }
        }
        if (const Image* image = object.GetComponent<Image>(); image && image->enabled()) {
            Inherited look = mine;
            if (const Toggle* t = object.GetComponent<Toggle>(); t && t->enabled() && !t->isOn)
                look.alpha *= 0.45f;
            // A disabled button drains to grey.
            const Color colour = button && !button->interactable ? Grey(image->color) : image->color;
            DrawImage(object, *image, colour, r, degrees, look, scale);
        }
        // The built-in switch is for toggles without an Image component; one that has an Image
        // shows its state by the fading above.
        if (const Toggle* t = object.GetComponent<Toggle>();
            t && t->enabled() && !object.GetComponent<Image>())
            DrawToggle(*t, r, mine, scale);
        if (const Slider* s = object.GetComponent<Slider>(); s && s->enabled())
            DrawSlider(*s, r, mine, scale);
        if (const Text* text = object.GetComponent<Text>(); text && text->enabled())
            DrawLabel(*text, r, degrees, mine, scale);
        in = mine;
    }
    for (const GameObject* child : object.children()) DrawObject(*child, false, in, scale);
}

// Must be added before the box it belongs to. The y axis points up, so subtracting `drop` moves
// the shadow down.
void GlUiPass::SoftShadow(Rect r, float radius, float alpha, float scale) {
    const float drop = 5 * scale, blur = 14 * scale;
    batch_.RoundedRect({r.x + drop * 0.3f, r.y - drop, r.width, r.height}, {0, 0, 0, 0.3f * alpha},
                       radius + blur * 0.3f, blur);
}

void GlUiPass::DrawImage(const GameObject& object, const Image& image, Color colour, Rect r, float degrees,
                         const Inherited& in, float scale) {
    // `c` includes the inherited fade and shade; `colour` stays the widget's own, for the shadow
    // test below.
    const Color c = Apply(colour, in);
    if (c.a <= 0) return;
    const std::string& sprite = image.sprite;
    if (sprite.empty() || sprite == "dim") {
        // Crisp and without a shadow, so a full-screen one can still be recognised by the batch as
        // a cover or a black shade.
        batch_.RoundedRect(r, c, image.cornerRadius * scale, 1, degrees);
        return;
    }
    if (sprite == "rounded_rect") {
        const float radius = image.cornerRadius * scale;
        // A box named Shadow is the builder's own shadow: blur it. Other opaque rounded boxes that sit on
        // the screen (not under a shadow of their own) get a soft one.
        if (object.name() == "Shadow") {
            batch_.RoundedRect(r, c, radius + 6 * scale, 16 * scale, degrees);
            return;
        }
        const bool covers =
            r.width >= engine_->screen().width * 0.95f && r.height >= engine_->screen().height * 0.95f;
        // Tests the widget's own alpha, so a panel that is fading keeps its shadow, while `c.a`
        // fades the shadow along with it.
        if (colour.a >= 0.85f && radius > 0 && !covers && !HasSiblingNamed(object, "Shadow"))
            SoftShadow(r, radius, c.a, scale);
        batch_.RoundedRect(r, c, radius, 1, degrees);
        return;
    }
    const AtlasRect* art = atlas_.Sprite(sprite);
    if (!art && DrawRuntimeSprite(sprite, r, c, image.cornerRadius * scale, degrees)) return;
    if (!art) {
        // The insert succeeds only the first time, so a missing name is logged once and not every
        // frame.
        if (unknownSprites_.insert(sprite).second)
            engine_->log().Error("Renderer: no sprite named \"" + sprite + "\"; drawn as a plain box");
        batch_.RoundedRect(r, c, image.cornerRadius * scale, 1, degrees);
        return;
    }
    // Sprites keep their square shape, centred in the widget.
    const float side = std::fmin(r.width, r.height);
    const Vec2 m = r.center();
    batch_.Image({m.x - side / 2, m.y - side / 2, side, side}, *art, c, degrees);
}

void GlUiPass::DrawToggle(const Toggle& toggle, Rect r, const Inherited& in, float scale) {
    // A switch at the right end of the widget: a pill that is green when on, the knob on that side.
    const float h = std::fmin(r.height, 44 * scale), w = h * 1.8f;
    // At scale 1 a widget 60 high gives a track of 79.2 x 44 and a knob of 38, whose left edge is
    // 3 from the track's when off and 38.2 when on.
    const Rect track{r.x + r.width - w, r.center().y - h / 2, w, h};
    Inherited look = in;
    if (!toggle.interactable) look.alpha *= 0.5f;
    const Color on{0.24f, 0.72f, 0.36f, 1}, off{0.42f, 0.45f, 0.5f, 1};
    batch_.RoundedRect(track, Apply(toggle.isOn ? on : off, look), h / 2);
    const float knob = h - 6 * scale;
    const float kx = toggle.isOn ? track.x + w - 3 * scale - knob : track.x + 3 * scale;
    const Rect k{kx, track.y + 3 * scale, knob, knob};
    batch_.RoundedRect({k.x, k.y - 1.5f * scale, knob, knob}, Apply({0, 0, 0, 0.25f}, look), knob / 2,
                       3 * scale);
    batch_.RoundedRect(k, Apply(Color::White(), look), knob / 2);
}

void GlUiPass::DrawSlider(const Slider& slider, Rect r, const Inherited& in, float scale) {
    Inherited look = in;
    if (!slider.interactable) look.alpha *= 0.5f;
    const float span = slider.maxValue - slider.minValue;
    // An empty range puts the knob at the start instead of dividing by zero; values outside the
    // range stop at the ends. 25 in 0 to 100 gives 0.25.
    const float t = span != 0 ? Clamp01((slider.value - slider.minValue) / span) : 0;
    const float bar = 10 * scale, y = r.center().y;
    batch_.RoundedRect({r.x, y - bar / 2, r.width, bar}, Apply({0.3f, 0.33f, 0.38f, 1}, look), bar / 2);
    // At `t` 0 the width is 0 and the batch adds nothing; for a very short fill it cuts the corner
    // radius to half the width.
    batch_.RoundedRect({r.x, y - bar / 2, r.width * t, bar}, Apply({0.25f, 0.6f, 0.95f, 1}, look), bar / 2);
    const float knob = std::fmin(r.height, 36 * scale);
    // Centred on the end of the fill, so at either limit half the knob reaches past the bar.
    const Rect k{r.x + r.width * t - knob / 2, y - knob / 2, knob, knob};
    batch_.RoundedRect({k.x, k.y - 2 * scale, knob, knob}, Apply({0, 0, 0, 0.3f}, look), knob / 2, 4 * scale);
    batch_.RoundedRect(k, Apply(Color::White(), look), knob / 2);
}

void GlUiPass::DrawLabel(const Text& text, Rect r, float degrees, const Inherited& in, float scale) {
    if (text.text.empty() || !font_.loaded()) return;
    const TextLayout layout = LayOutText(font_, text.text, text.fontSize * scale, r.width, r.height);
    TextStyle style;
    // The size the layout settled on, not the one asked for: line widths were measured at it, and
    // it may have shrunk to fit.
    style.pixelSize = layout.pixelSize;
    style.color = Apply(text.color, in);
    style.align = text.alignment;
    style.bold = text.bold;
    style.degrees = degrees;
    DrawText(batch_, atlas_, font_, layout, r, style);
}

}  // namespace kr
