// Engine components with state that logic sets and the front end draws or plays:
// sprites, animation, effects, lines, trails, sounds, cameras and UI widgets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/declaration.h"
#include "platform/math.h"
#include "platform/value.h"

namespace plimo {

// --- world drawing -----------------------------------------------------------

class Sprite : public Component {
public:
    static constexpr const char* kType = "sprite";
    static void declare(Declaration<Sprite>& d);

    std::string shape = "box";      ///< "box", "circle", "roundedBox", "polygon", "capsule", "triangle"
    Vec2 size{1, 1};                ///< world units, before the object's scale
    Color color;                    ///< default white
    bool visible = true;
    int order = 0;                  ///< draw order: higher is drawn later, over lower ones
    Color outlineColor = Color::black();
    float outlineWidth = 0.0f;      ///< world units; 0 draws no outline
    std::vector<Vec2> points;       ///< polygon corners in local space
    /// What the front end draws on the shape: "" for a plain shape, or a named look
    /// ("orange", "fish", "tomato", "football", "lemon", "quillo", "star", "flag", "spikes", ...).
    std::string look;
    /// A look takes only `color`'s alpha, unless this is set: then its colours are multiplied by
    /// `color` (white leaves them as drawn), for hazards whose colour the logic flashes; default off.
    bool tintLook = false;
};

struct AnimKey {
    float time = 0.0f;              ///< seconds from the clip's start
    float value[4] = {0, 0, 0, 0};  ///< position/scale x y z, rotation z degrees, colour r g b a, visible 0/1
};

struct AnimTrack {
    enum class Property { Position, Rotation, Scale, Color, Visible };
    std::string target;             ///< child path under the animator's object; "" is the object itself
    Property property = Property::Position;
    std::vector<AnimKey> keys;      ///< sorted by time; values are interpolated linearly (visibility steps)
};

struct AnimEvent {
    float time = 0.0f;              ///< seconds from the clip's start
    std::string handler;            ///< handler called on every behaviour of the animator's object that has it
    Value argument;                 ///< none, or the handler's argument
};

struct AnimClip {
    std::string name;
    std::string when;               ///< boolean parameter that selects this clip; "" for the default clip
    bool whenValue = true;          ///< the value `when` must have
    bool loop = true;
    float length = 1.0f;            ///< seconds
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;
};

/// Boolean parameters and the clips they choose. The first clip whose condition holds
/// plays; else the default clip. A clip starts from 0 each time it becomes the chosen one.
class Animator : public Component {
public:
    static constexpr const char* kType = "animator";
    static void declare(Declaration<Animator>& d);

    std::vector<std::string> parameters;  ///< the parameter names content declares
    std::vector<AnimClip> clips;

    /// Reading or setting a parameter the content does not declare is a content error.
    bool getBool(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool hasParameter(std::string_view name) const;

    const AnimClip* currentClip() const;
    float clipTime() const { return clipTime_; }
    /// Advances the chosen clip by `dt` seconds, applies its tracks and fires its events.
    void advance(float dt);

    Animator() { advancesEachFrame = true; }

protected:
    void onAttach() override;
    void onFrameAdvance(float scaledDt, float) override { advance(scaledDt); }

private:
    int chooseClip() const;
    void apply(const AnimClip& clip, float t);
    std::vector<char> values_;
    int current_ = -1;
    float clipTime_ = 0.0f;
};

class ParticleEffect : public Component {
public:
    static constexpr const char* kType = "particles";
    static void declare(Declaration<ParticleEffect>& d);

    std::string kind = "burst";     ///< "burst", "smoke", "bubbles", "confetti", "sparks"
    Color color;
    float duration = 1.0f;          ///< seconds of one emission cycle
    bool loop = false;
    bool playOnStart = false;
    int count = 20;                 ///< particles per cycle
    float size = 0.15f;             ///< world units
    float speed = 2.0f;             ///< world units per second
    /// Draw order among the world's sprites, as a sprite's; on one object at the same order the
    /// particles go over its sprite. Default 0.
    int order = 0;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    /// Seconds since the last play().
    float elapsed() const { return elapsed_; }
    /// Incremented by each play(); lets a renderer see a restart.
    std::uint32_t playSerial() const { return playSerial_; }
    void advance(float dt);

    ParticleEffect() { advancesEachFrame = true; }

protected:
    void onAttach() override;
    void onFrameAdvance(float scaledDt, float) override { advance(scaledDt); }

private:
    bool playing_ = false;
    float elapsed_ = 0.0f;
    std::uint32_t playSerial_ = 0;
};

/// A line through its points, joined at each corner: a beam between two points, or a polyline
/// (a drawn rope). Fewer than two points draw nothing.
class LineDrawer : public Component {
public:
    static constexpr const char* kType = "line";
    static void declare(Declaration<LineDrawer>& d);

    std::vector<Vec3> points{{0, 0, 0}, {1, 0, 0}};  ///< the points in order; default two, 1 apart along x
    bool worldSpace = true;         ///< false: points are in the object's local space
    bool shown = true;
    float width = 0.1f;             ///< world units
    Color color = Color::red();
    bool glow = true;  ///< a soft halo around the line, as a beam has; default on

    void setPoint(int index, Vec3 p);
    /// The points in world space.
    Vec3 worldPoint(int index) const;
};

class Trail : public Component {
public:
    static constexpr const char* kType = "trail";
    static void declare(Declaration<Trail>& d);

    float time = 0.3f;              ///< length of the trail, seconds of movement; 0 shows none
    float width = 0.2f;             ///< world units
    Color color;
    bool emitting = true;
};

class SoundSource : public Component {
public:
    static constexpr const char* kType = "sound";
    static void declare(Declaration<SoundSource>& d);

    /// A built-in clip name ("jump", "star", ...) or a sound file path relative to the content folder.
    std::string clip;
    float volume = 1.0f;            ///< 0..1
    bool loop = false;
    bool playOnStart = false;
    float length = 0.5f;            ///< seconds a one-shot counts as playing where no device reports its end

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    std::uint32_t playSerial() const { return playSerial_; }
    void advance(float dt);
    /// Called by the audio output when a one-shot has ended.
    void finished() { playing_ = false; }

    SoundSource() { advancesEachFrame = true; }

protected:
    void onAttach() override;
    void onHierarchyActive(bool active) override;
    // Sounds go on while the game is paused: they keep the frame's real time.
    void onFrameAdvance(float, float unscaledDt) override { advance(unscaledDt); }

private:
    bool playing_ = false;
    float elapsed_ = 0.0f;
    std::uint32_t playSerial_ = 0;
};

/// An orthographic camera looking down the z axis from its object's position.
class Camera : public Component {
public:
    static constexpr const char* kType = "camera";
    static void declare(Declaration<Camera>& d);

    float size = 5.0f;              ///< half the visible height, world units; default 5
    Color background{0.53f, 0.81f, 0.92f, 1.0f};
    int depth = 0;                  ///< among active cameras, the highest depth is drawn
    /// The narrowest width-to-height ratio whose width the camera keeps; default 4:3. In a
    /// narrower window (portrait) the visible height grows instead, so the width of a 4:3 view
    /// stays in sight and the ball with it.
    float minAspect = 4.0f / 3.0f;
    /// Where that extra height goes: "above" (default: the bottom edge of the view stays where
    /// it is, so a level's ground never shows its underside) or "both" (centred on the camera).
    std::string extraHeight = "above";

    /// World units per screen pixel on a screen of `screen` pixels.
    float unitsPerPixel(Vec2 screen) const;
    /// The world point at the centre of a screen of `screen` pixels.
    Vec2 viewCentre(Vec2 screen) const;
    /// Screen pixels (origin bottom-left) to world, for a screen of `screen` pixels; z is the camera's z.
    Vec3 screenToWorld(Vec2 pixel, Vec2 screen) const;
    Vec2 worldToScreen(Vec3 world, Vec2 screen) const;
};

// --- UI ----------------------------------------------------------------------

/// A binding of a UI or animation event to a handler by name.
struct EventBinding {
    Object* target = nullptr;       ///< object whose component gets the call
    std::string component;          ///< type name of that component
    std::string handler;            ///< handler name in its declaration
    Value argument;                 ///< none, or the fixed argument
};

/// Calls every binding in order. A binding whose target, component or handler is missing
/// is a content error.
void invokeBindings(const std::vector<EventBinding>& bindings, const Value& dynamicArgument = Value());

/// The root of a screen-space UI. Its canvas covers the whole window and scales with it: the
/// scale (window pixels per canvas unit) blends the window's width and height ratios to the
/// reference resolution, so the canvas spans window / scale units (y up, origin bottom-left).
class Canvas : public Component {
public:
    static constexpr const char* kType = "canvas";
    static void declare(Declaration<Canvas>& d);
    static constexpr Vec2 kReferenceResolution{1280, 720};
    static constexpr float kMatch = 0.5f;

    int sortOrder = 0;                               ///< canvases draw in rising order; default 0
    Vec2 referenceResolution = kReferenceResolution; ///< canvas units the layout was made for; default 1280×720
    float match = kMatch;                            ///< 0 follows the window's width, 1 its height; default 0.5

    /// Window pixels per canvas unit on a window of `screen` pixels:
    /// exp(lerp(log(screen.x / reference.x), log(screen.y / reference.y), match)).
    static float scaleFor(Vec2 screen, Vec2 reference, float match);
    float scaleFor(Vec2 screen) const { return scaleFor(screen, referenceResolution, match); }
    /// The canvas's extent in canvas units on a window of `screen` pixels.
    Vec2 sizeFor(Vec2 screen) const;
    /// Window pixels (origin bottom-left) to canvas units (origin bottom-left), and back.
    Vec2 screenToCanvas(Vec2 pixel, Vec2 screen) const { return pixel / scaleFor(screen); }
    Vec2 canvasToScreen(Vec2 canvas, Vec2 screen) const { return canvas * scaleFor(screen); }

    /// The canvas an object's widgets are laid out on: the outermost canvas on it or above it,
    /// or null when it is under none.
    static const Canvas* rootOf(const Object& o);
};

/// Where a UI object lies. Its anchors are two points of the parent's rectangle (0..1 each way);
/// equal anchors pin the pivot to a point, different anchors stretch the rectangle with the
/// parent. The object's local x, y offset the pivot from the anchors' pivot-weighted point, in
/// canvas units (y up). A rect on the object carrying the root canvas is the whole canvas.
class UiRect : public Component {
public:
    static constexpr const char* kType = "rect";
    static void declare(Declaration<UiRect>& d);
    Vec2 anchorMin{0.5f, 0.5f};     ///< lower-left anchor in the parent rectangle, 0..1 each way; default centre
    Vec2 anchorMax{0.5f, 0.5f};     ///< upper-right anchor, 0..1 each way; default centre
    Vec2 pivot{0.5f, 0.5f};         ///< point of this rectangle placed at the anchor, 0..1 each way; default centre
    Vec2 size{100, 30};             ///< canvas units added to the anchors' span (the plain size for a point anchor); default 100×30

    /// Pins to one point of the parent: both anchors at `a`.
    void setAnchor(Vec2 a) { anchorMin = anchorMax = a; }
    Vec2 anchor() const { return anchorMin; }

    struct Box { float x, y, w, h; bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; } };
    /// The rectangle on its root canvas (canvas units, origin bottom-left) on the engine's window,
    /// following the parents' rects.
    Box canvasBox() const;
    /// The same on a window of `screen` pixels (a picture drawn at another size than the window).
    Box canvasBoxOn(Vec2 screen) const;
    /// The canvas this rect is laid out on, or null when it is under none (then it is laid out
    /// on a default canvas).
    const Canvas* canvas() const { return Canvas::rootOf(object()); }
    /// Window pixels per canvas unit of this rect's canvas.
    float scaleOn(Vec2 screen) const;
};

class Text : public Component {
public:
    static constexpr const char* kType = "text";
    static void declare(Declaration<Text>& d);
    std::string text;               ///< UTF-8; leading spaces are kept
    int fontSize = 24;              ///< canvas units; default 24
    Color color = Color::black();   ///< default black
    bool outline = false;           ///< draws an outline (or, with an offset, a shadow) behind the glyphs; default off
    Color outlineColor = Color::black();  ///< default black
    Vec2 outlineOffset{0, 0};       ///< canvas units, x right, y up, that the outline is moved by; default (0, 0) all round
    std::string align = "center";   ///< "left", "center", "right"; default "center"
    bool bold = false;              ///< default off
};

class Slider : public Component {
public:
    static constexpr const char* kType = "slider";
    static void declare(Declaration<Slider>& d);
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    /// Off, the slider is a bar that only shows a value (a loading bar): no handle, and not
    /// greyed for being out of the player's reach. Default on.
    bool handle = true;
    Color color{0.9f, 0.9f, 0.9f, 1};
    Color fillColor{0.3f, 0.75f, 0.35f, 1};
    std::vector<EventBinding> onValueChanged;  ///< called with the new value when it changes

    float value() const { return value_; }
    /// Clamps to the range (and rounds for whole numbers); calls onValueChanged when it changed.
    void setValue(float v);
    /// 0..1 position of the value in the range.
    float normalized() const;

private:
    float value_ = 0.0f;
};

class Image : public Component {
public:
    static constexpr const char* kType = "image";
    static void declare(Declaration<Image>& d);
    Color color;
    std::string shape = "box";      ///< "box", "roundedBox", "circle", or a named look like the sprite's
    std::string look;
    float fillAmount = 1.0f;        ///< 0..1
    std::string fillMethod = "none";  ///< "none", "horizontal", "vertical", "radial"
};

class Button : public Component {
public:
    static constexpr const char* kType = "button";
    static void declare(Declaration<Button>& d);
    bool interactable = true;
    std::vector<EventBinding> onClick;
    std::vector<EventBinding> onPress;
    std::vector<EventBinding> onRelease;

    /// A pointer or finger went down on the button: press handlers (when interactable and
    /// active) for the first one; the button stays pressed while any of them holds it.
    void press();
    /// One of them went up: release handlers when it was the last; `inside` also clicks.
    void release(bool inside);
    /// A whole click: press, release inside, click handlers (only the click while held).
    void click();
    bool pressed() const { return pressed_; }

private:
    bool usable() const;
    bool pressed_ = false;
    int holders_ = 0;
};

}  // namespace plimo
