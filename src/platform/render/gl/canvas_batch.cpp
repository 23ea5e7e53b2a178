/*
 * Turns the canvas trees of the given scenes into quads, in the order walkCanvas visits their
 * objects. buildCanvas makes one Frame per call and the draw functions share it: images and texts
 * collect quads in Frame::quads, then flush moves them into the batch, through the object's mesh
 * effects where it has some, while particles go to the batch directly. Clip and texture are state
 * of the batch, so each is set before the quads it concerns are added and reset afterwards.
 * Frame::quads has to be empty between widgets, which flush ensures on both its paths.
 */
#include "platform/render/gl/canvas_batch.h"

#include "platform/core/scene_object.h"
#include "platform/image/sprite.h"
#include "platform/image/texture.h"
#include "platform/render/gl/font_atlas.h"
#include "platform/render/gl/icon_shapes.h"
#include "platform/render/gl/particle_burst.h"
#include "platform/render/gl/quad_batch.h"
#include "platform/render/gl/text_fit.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/canvas_layout.h"
#include "platform/ui/mesh_effect.h"
#include "platform/ui/modal.h"
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/geometric.hpp>

namespace stuntline::gl {

namespace {

// A widget's quad before it goes into the batch, in window pixels.
struct RectQuad {
    // The local corners are the coordinates the shape is worked out in: pixels from the shape's
    // centre for rounded shapes, -1..1 for icons, texture positions for pictures and glyphs.
    glm::vec2 min, max, localMin, localMax;
    glm::vec4 color;
    QuadShape shape;
};

// Working state of one buildCanvas call. The lists are kept from widget to widget so their storage
// is reused; whoever fills one clears it first or leaves that to flush. It holds references, so it
// must not outlive the call.
struct Frame {
    CanvasFit fit;
    const FontAtlas& font;
    double now;
    QuadBatch& batch;
    std::vector<GlyphQuad> glyphs;
    std::vector<Particle> particles;
    std::vector<RectQuad> quads; // the widget being drawn
    std::vector<std::string_view> lines;
    UiVertexSet effectVertices;
};

// Clamped first, since a float outside a byte's range has no defined conversion; rounded so that
// 0.999 (254.7) gives 255 and not 254.
glm::u8vec4 toBytes(glm::vec4 c) { return glm::u8vec4(glm::round(glm::clamp(c, 0.0f, 1.0f) * 255.0f)); }

// Moves the widget's quads into the batch; through the object's mesh effects when `effects` is
// set and it has any, in the effects' coordinates (reference pixels from `centre`, y up).
void flush(Frame& f, const SceneObject& object, glm::vec2 centre, bool effects) {
    // On this path colours stay floats; the effects' path below rounds them to bytes and back.
    if (!effects || !object.getComponent<MeshEffect>()) {
        for (const RectQuad& q : f.quads) f.batch.addRect(q.min, q.max, q.localMin, q.localMax, q.color, q.shape);
        f.quads.clear();
        return;
    }
    const float s = f.fit.scale;
    // Window pixels to reference pixels, undone after the effects. At scale 1.5 a corner 30 pixels
    // right of the centre is handed over as 20; an effect that moves it by 2 puts it 33 pixels
    // out.
    auto corner = [&](glm::vec2 at, glm::vec2 local, glm::vec4 color) {
        return UiVertex{(at - centre) / s, toBytes(color), local};
    };
    UiVertexSet& set = f.effectVertices;
    set.clear();
    for (const RectQuad& q : f.quads)
        set.addQuad(corner(q.min, q.localMin, q.color), corner({q.min.x, q.max.y}, {q.localMin.x, q.localMax.y}, q.color),
                    corner(q.max, q.localMax, q.color), corner({q.max.x, q.min.y}, {q.localMax.x, q.localMin.y}, q.color));
    // The loop below pairs vertices 4i to 4i+3 with quad i to find its shape again, so it relies
    // on the effects leaving the number and order of the vertices alone.
    applyMeshEffects(object, set);
    for (size_t i = 0; i < f.quads.size(); ++i) {
        // The set goes bottom left, top left, top right, bottom right; the batch bottom left, bottom right, top right, top left.
        glm::vec3 at[4];
        glm::vec2 local[4];
        glm::vec4 color[4];
        // For quad 2, k = 1 reads vertex 2 * 4 + 3 = 11, its bottom right corner.
        const size_t order[4] = {0, 3, 2, 1};
        for (int k = 0; k < 4; ++k) {
            UiVertex v = set.vertex(i * 4 + order[k]);
            at[k] = glm::vec3(centre + v.position * s, 0.0f);
            local[k] = v.uv;
            color[k] = glm::vec4(v.color) / 255.0f;
        }
        f.batch.addCorners(at, local, color, f.quads[i].shape);
    }
    f.quads.clear();
}

// A rectangle in window pixels, y up: min is the bottom left corner, max the top right.
struct PixelRect {
    glm::vec2 min, max;
    glm::vec2 centre() const { return (min + max) * 0.5f; }
    glm::vec2 half() const { return (max - min) * 0.5f; }
};

PixelRect toPixels(const CanvasFit& fit, const CanvasRect& r) {
    return {fit.toWindow(r.centre - r.size * 0.5f), fit.toWindow(r.centre + r.size * 0.5f)};
}

// The order of the tests matters: a button that is not interactable looks grey even while pressed.
// White has brightness 1, so its grey is 0.6 + 0.25 = 0.85 and the result 0.2 + 0.8 * 0.85 = 0.88;
// black is lifted to 0.2. Alpha is kept in each case.
glm::vec4 buttonLook(glm::vec4 color, const Button* button) {
    if (!button) return color;
    if (!button->interactable) {
        float grey = glm::dot(glm::vec3(color), glm::vec3(0.3f, 0.59f, 0.11f)) * 0.6f + 0.25f;
        return {glm::mix(glm::vec3(color), glm::vec3(grey), 0.8f), color.a};
    }
    if (button->pressed) return {glm::vec3(color) * 0.68f, color.a};
    return color;
}

// The edge of a rounded rectangle as four strips along its sides, each as deep as the corners
// reach and a pixel of softening: the same pixels as one quad over the whole rectangle, without
// running the shape over the inside, where nothing of it shows.
void rimIn(Frame& f, const PixelRect& r, glm::vec4 color, float radius, float thickness) {
    const glm::vec2 h = r.half(), c = r.centre();
    // The radius is limited to the half size just as in the shape below, so the strips reach as
    // deep as the corners really do. Radius 20 and thickness 4 in a 200 x 80 rectangle give 20 + 2
    // = 22 pixels.
    const float depth = std::max(std::min({radius, h.x, h.y}), thickness) + 2.0f;
    const QuadShape shape{QuadMode::Outline, h, std::min({radius, h.x, h.y}), thickness};
    // Local corners are measured from the whole rectangle's centre, so every strip shows its own
    // part of one and the same outline.
    auto strip = [&](glm::vec2 lo, glm::vec2 hi) { f.quads.push_back({lo, hi, lo - c, hi - c, color, shape}); };
    // Strips this deep would meet or overlap in the middle, and a translucent rim would be blended
    // twice there; one quad over the whole rectangle does instead.
    if (depth >= std::min(h.x, h.y)) {
        strip(r.min, r.max);
        return;
    }
    strip({r.min.x, r.max.y - depth}, r.max);
    strip(r.min, {r.max.x, r.min.y + depth});
    // The side strips run only between the top and bottom ones, so no corner is covered twice.
    strip({r.min.x, r.min.y + depth}, {r.min.x + depth, r.max.y - depth});
    strip({r.max.x - depth, r.min.y + depth}, {r.max.x, r.max.y - depth});
}

// The icon in the largest square centred in the rectangle.
void drawIcon(Frame& f, IconShape icon, const PixelRect& r, glm::vec4 color) {
    glm::vec2 c = r.centre();
    float half = std::min(r.half().x, r.half().y);
    // The shape's last number carries which icon it is.
    f.quads.push_back({c - glm::vec2(half), c + glm::vec2(half), glm::vec2(-1.0f), glm::vec2(1.0f), color,
                       QuadShape{QuadMode::Icon, glm::vec2(1.0f), 0.0f, float(int(icon))}});
}

// A button's face with depth, in one quad: a darker lip below it, a sheen on its upper part;
// pressed, it sinks onto the lip.
void drawButtonFace(Frame& f, PixelRect r, glm::vec4 color, float radius, bool pressed, float fill) {
    // Six reference pixels, but at most a quarter of the half height so a thin button keeps its
    // face: at scale 1 a button 80 high gets 6, one 16 high gets 2.
    const float lip = std::min(6.0f * f.fit.scale, r.half().y * 0.25f);
    glm::vec2 h = r.half();
    // Pressed, a lip of 6 sinks the face by 4.5 and leaves 1.5 below it. The quad's lower edge is
    // 6 under the original rectangle either way, so only the face moves.
    const float sink = pressed ? lip * 0.75f : 0.0f, below = lip - sink;
    r.min.y -= sink;
    r.max.y -= sink;
    float right = r.min.x + (r.max.x - r.min.x) * fill;
    // The sign of the last number tells a pressed face from a raised one; its size is the lip
    // still visible.
    QuadShape shape{QuadMode::ButtonFace, h, std::min({radius, h.x, h.y}), pressed ? -below : below};
    // The centre is that of the rectangle after sinking, so the local coordinates move with the
    // face. A fill below 1 cuts the quad while the half size stays whole, and the round corners on
    // the left keep their form.
    f.quads.push_back({{r.min.x, r.min.y - below}, {right, r.max.y}, {-h.x, -h.y - below},
                       {right - r.centre().x, h.y}, color, shape});
}

// The sprite's part of its texture over the rectangle, cut at the fill with its texture positions.
void drawPicture(Frame& f, const Sprite& sprite, const PixelRect& r, glm::vec4 color, float fill) {
    // The caller has made sure that the sprite has a texture.
    const Texture& t = *sprite.texture;
    // Avoids dividing by zero below. No quad is pushed, so the flush that follows has nothing to
    // add.
    if (t.width() <= 0 || t.height() <= 0) return;
    const glm::vec2 size{float(t.width()), float(t.height())};
    const glm::vec2 topLeft = glm::vec2(float(sprite.rect.x), float(sprite.rect.y)) / size;
    const glm::vec2 bottomRight =
        glm::vec2(float(sprite.rect.x + sprite.rect.width), float(sprite.rect.y + sprite.rect.height)) / size;
    // Position and texture coordinate are cut by the same fraction: a fill of 0.25 shows the left
    // quarter of the picture at its normal width, not the whole picture squeezed.
    float right = r.min.x + (r.max.x - r.min.x) * fill;
    float u = topLeft.x + (bottomRight.x - topLeft.x) * fill;
    // Texture rows run from the picture's top: the quad's bottom edge takes the larger y.
    f.quads.push_back({r.min, {right, r.max.y}, {topLeft.x, bottomRight.y}, {u, topLeft.y}, color,
                       QuadShape{QuadMode::Texture, r.half(), 0.0f, 0.0f}});
}

void drawImage(Frame& f, const Image& image, const CanvasRect& rect, const Button* button) {
    const SceneObject& object = image.object();
    glm::vec4 color = buttonLook(image.color, button);
    if (color.a <= 0.0f) return;
    float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    // Written as a negated comparison so that a fill that is not a number is turned away too.
    if (!(fill > 0.0f)) return;
    PixelRect r = toPixels(f.fit, rect);
    glm::vec2 h = r.half();
    if (h.x <= 0.0f || h.y <= 0.0f) return;
    const float s = f.fit.scale;
    // A loaded picture wins over the sprite's name; the looks below are used only without one.
    if (const Sprite* picture = image.textureSprite.get(); picture && picture->texture) {
        drawPicture(f, *picture, r, color, fill);
        // The quads reach the batch in flush, so the texture has to be set around that call, and
        // cleared before the next widget's quads.
        f.batch.setTexture(picture->texture);
        flush(f, object, r.centre(), true);
        f.batch.setTexture(nullptr);
        return;
    }
    const std::string_view sprite = image.sprite;
    if (std::optional<IconShape> icon = iconNamed(sprite)) {
        drawIcon(f, *icon, r, color);
        flush(f, object, r.centre(), true);
        return;
    }
    const bool face = sprite == "button" || sprite == "buttonSelected";
    float radius = 0.0f;
    // Radii are in reference pixels and scale with the window. A bar's radius is half its height,
    // which makes its ends half circles.
    if (sprite == "panel") radius = 16.0f * s;
    else if (face) radius = 20.0f * s;
    else if (sprite == "bar") radius = h.y;
    if (face) {
        // Sinks only when interactable, in step with buttonLook, which shows a disabled button
        // grey and not pressed.
        drawButtonFace(f, r, color, radius, button && button->pressed && button->interactable, fill);
    } else {
        QuadShape shape{QuadMode::RoundedRect, h, std::min({radius, h.x, h.y}), 0.0f};
        // Cut at the fill: the quad shrinks, the shape stays that of the whole image.
        float right = r.min.x + (r.max.x - r.min.x) * fill;
        f.quads.push_back({r.min, {right, r.max.y}, -h, {right - r.centre().x, h.y}, color, shape});
    }
    // rimIn frames the whole rectangle, so a panel cut by its fill goes without a rim.
    if (sprite == "panel" && fill >= 1.0f) {
        // A lighter rim frames a panel against whatever lies behind.
        glm::vec4 rim{glm::mix(glm::vec3(color), glm::vec3(1.0f), 0.16f), color.a};
        rimIn(f, r, rim, radius, 3.0f * s);
    }
    if (sprite == "buttonSelected") {
        glm::vec4 rim{glm::mix(glm::vec3(color), glm::vec3(1.0f), 0.85f), color.a};
        rimIn(f, r, rim, radius, 4.0f * s);
    }
    // Body and rim go through the effects together, in the order pushed, so the rim lies on top.
    flush(f, object, r.centre(), true);
}

void drawGlyphs(Frame& f, glm::vec2 origin, glm::vec4 color) {
    for (const GlyphQuad& g : f.glyphs)
        f.quads.push_back({origin + g.min, origin + g.max, g.uvMin, g.uvMax, color, QuadShape{QuadMode::Glyph, {}, 0, 0}});
}

void drawText(Frame& f, const Text& text, const CanvasRect& rect) {
    const std::optional<IconShape> icon = iconNamed(text.icon);
    // An icon without text is still drawn.
    if (!f.font.loaded() || (text.text.empty() && !icon) || text.color.a <= 0.0f || !(text.fontSize > 0.0f)) return;
    PixelRect r = toPixels(f.fit, rect);
    std::vector<std::string_view>& lines = f.lines;
    lines.clear();
    std::string_view all = text.text;
    // An empty text gives one empty line, which an icon alone needs to sit on, and a trailing '\n'
    // gives an empty last line. The pieces are views into the component's own string, which must
    // not change before the drawing is done.
    for (size_t start = 0;;) {
        size_t end = all.find('\n', start);
        lines.push_back(all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    float size = text.fontSize * f.fit.scale;
    // The icon takes an em and a quarter before the first line (an em alone without text).
    const float lead = icon ? (text.text.empty() ? 1.0f : 1.25f) : 0.0f;
    // The lead is passed in ems, as the size in pixels is only now being found. The line metrics
    // below must come after this, from the final size.
    if (text.bestFit) size = fitFontSize(f.font, lines, size, text.minFontSize * f.fit.scale, r.max - r.min, lead);
    const float line = f.font.lineHeight(size);
    // The height of a line's middle above its baseline. With ascent 18 and descent -6 it is 6, so
    // the baseline of a single line lies 6 pixels under the rectangle's centre.
    const float middle = (f.font.ascent(size) + f.font.descent(size)) * 0.5f;
    // Down and to the right by a twentieth of the size, at least one pixel: 2 pixels at size 40.
    const glm::vec2 shadowOffset = glm::vec2(1.0f, -1.0f) * std::max(1.0f, size * 0.05f);
    const glm::vec4 shadow{0.0f, 0.0f, 0.0f, text.color.a * 0.35f};
    // The shadows of every line first, then the lines: the effects see only the glyphs.
    for (bool shadowPass : {true, false}) {
        for (size_t i = 0; i < lines.size(); ++i) {
            // layout() appends, so the previous line's glyphs have to go first.
            f.glyphs.clear();
            const float leadPixels = i == 0 ? lead * size : 0.0f;
            // The lead counts as part of the first line's width, so icon and text are aligned as
            // one block.
            float width = f.font.layout(lines[i], size, &f.glyphs) + leadPixels;
            float x = text.align == Text::Align::Left    ? r.min.x
                      : text.align == Text::Align::Right ? r.max.x - width
                                                         : r.centre().x - width * 0.5f;
            // Lines are spread evenly about the centre: three of them sit at one line height above
            // it, on it and one below.
            float baseline = r.centre().y + (float(lines.size()) - 1.0f) * 0.5f * line - float(i) * line - middle;
            // The icon casts no shadow; the shadow pass only leaves room for it. It fills the
            // first em of the lead, so a quarter em remains before the text.
            if (leadPixels > 0.0f && !shadowPass) {
                glm::vec2 c{x + size * 0.5f, baseline + middle};
                drawIcon(f, *icon, PixelRect{c - glm::vec2(size * 0.5f), c + glm::vec2(size * 0.5f)}, text.iconColor);
            }
            x += leadPixels;
            if (shadowPass) drawGlyphs(f, glm::vec2(x, baseline) + shadowOffset, shadow);
            else drawGlyphs(f, {x, baseline}, text.color);
        }
        flush(f, text.object(), r.centre(), !shadowPass);
    }
}

void drawParticles(Frame& f, const ParticleEffect& effect, const CanvasRect& rect) {
    f.particles.clear();
    burstParticles(effect, f.now, true, f.particles);
    if (f.particles.empty()) return;
    PixelRect r = toPixels(f.fit, rect);
    // Particle sizes and offsets are fractions of the shorter side: size 0.1 in a 200 x 100
    // rectangle is 10 pixels across, a half of 5.
    float unit = std::min(r.max.x - r.min.x, r.max.y - r.min.y);
    for (const Particle& p : f.particles) {
        float half = p.size * unit * 0.5f;
        if (half <= 0.0f || p.color.a <= 0.0f) continue;
        glm::vec3 centre{r.centre() + glm::vec2(p.offset) * unit, 0.0f};
        glm::vec3 ax{std::cos(p.spin) * half, std::sin(p.spin) * half, 0.0f};
        // The first axis turned by a quarter, so the quad stays square at any spin.
        glm::vec3 ay{-ax.y, ax.x, 0.0f};
        QuadShape shape{QuadMode::SoftDot, {half, half}, 0.0f, 0.0f};
        if (p.shape == ParticleShape::Star) shape.mode = QuadMode::Star;
        if (p.shape == ParticleShape::Flake) {
            shape.mode = QuadMode::RoundedRect;
            // The shape's half height and the quad's axis shrink together, otherwise the rounded
            // rectangle would not match its quad.
            shape.half.y = half * 0.6f;
            ay *= 0.6f;
        }
        f.batch.addOriented(centre, ax, ay, p.color, shape);
    }
}

} // namespace

void buildCanvas(const std::vector<Scene*>& scenes, glm::vec2 windowPixels, const FontAtlas& font, double now,
                 QuadBatch& batch) {
    CanvasFit fit = CanvasFit::forWindow(windowPixels);
    Frame f{fit, font, now, batch, {}, {}, {}, {}, {}};
    walkCanvas(scenes, fit.size, [&](const CanvasVisit& v) {
        if (!v.onCanvas) return;
        if (const Modal* modal = v.object.getComponent<Modal>();
            modal && modal->isActiveAndEnabled() && modal->backdrop.a > 0.0f) {
            // The backdrop has to cover the whole canvas even if the last object left a clip
            // behind; this object's own clip is set after it.
            batch.setClip(std::nullopt);
            PixelRect all = toPixels(fit, CanvasRect{glm::vec2(0.0f), fit.size});
            // Flat: a plain rectangle over every pixel of the window.
            batch.addRect(all.min, all.max, -all.half(), all.half(), modal->backdrop,
                          QuadShape{QuadMode::Flat, all.half(), 0.0f, 0.0f});
        }
        std::optional<PixelBox> clip;
        if (v.clip) {
            PixelRect p = toPixels(fit, *v.clip);
            // Rounded outwards so that partly covered edge pixels stay: 10.4 to 20.2 becomes 10 to
            // 21, 11 wide. An inside-out clip becomes an empty box, not a negative size.
            glm::ivec2 lo(glm::floor(p.min)), hi(glm::ceil(p.max));
            clip = PixelBox(lo, glm::max(hi - lo, glm::ivec2(0)));
        }
        batch.setClip(clip);
        // Found in a pass of its own, since the Button may come after the Image it tints. With
        // several active ones the last counts.
        const Button* button = nullptr;
        for (const auto& c : v.object.components())
            if (auto* b = dynamic_cast<const Button*>(c.get()); b && b->isActiveAndEnabled()) button = b;
        // Drawn in component order, so a later component lies over an earlier one of the same
        // object.
        for (const auto& c : v.object.components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* image = dynamic_cast<const Image*>(c.get()))
                drawImage(f, *image, v.parentRect.child(image->rect), button);
            else if (auto* text = dynamic_cast<const Text*>(c.get()))
                drawText(f, *text, v.parentRect.child(text->rect));
            else if (auto* effect = dynamic_cast<const ParticleEffect*>(c.get()))
                drawParticles(f, *effect, v.rect);
        }
    });
    // Quads appended to the batch after this call must not inherit the last widget's clip.
    batch.setClip(std::nullopt);
}

} // namespace stuntline::gl
