/*
 * Turns the frame's mouse state and touch list into presses, drags and releases on buttons and
 * sliders. A press that lands leaves a Grab tying that pointer to its widget, and later moves and
 * the release go to the grabbed widget, whatever lies under the pointer by then. Hit testing walks
 * the drawing order backwards, so what is drawn last is hit first. Grabs hold raw object pointers,
 * so forget() must be called before a grabbed object is freed.
 */
#include "engine/ui_input.h"

#include <algorithm>

#include "engine/scene_runtime.h"

namespace plimo {

namespace {

// An enabled image counts although it takes no press itself: it covers what is drawn before it, or
// hands the press to a button or slider among its ancestors.
bool isTarget(const Object& o) {
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const Slider*>(c.get()) ||
            dynamic_cast<const Image*>(c.get()))
            return true;
    }
    return false;
}

// Parents come before their children, and an inactive object hides its whole subtree. targetAt
// dereferences the UiRect of what is listed here without a check.
void collect(Object& o, std::vector<Object*>& out) {
    if (!o.activeInHierarchy()) return;
    if (o.get<UiRect>()) out.push_back(&o);
    for (Object* c : o.children()) collect(*c, out);
}

// Each widget is laid out on its own canvas, so a window point is turned into canvas units per widget.
Vec2 onCanvasOf(const UiRect& r, Vec2 pixel, Vec2 screen) { return pixel / r.scaleOn(screen); }

void setSliderFromPoint(Slider& s, Vec2 pixel, Vec2 screen) {
    const UiRect* r = s.object().get<UiRect>();
    if (!r || !s.interactable) return;
    UiRect::Box b = r->canvasBoxOn(screen);
    Vec2 canvas = onCanvasOf(*r, pixel, screen);
    // A box at x 100, 200 wide, touched at canvas x 150 gives t = 0.25, so a range of 0 to 10 is
    // set to 2.5. Clamping holds a drag past either end at that end.
    float t = b.w > 0 ? std::clamp((canvas.x - b.x) / b.w, 0.0f, 1.0f) : 0.0f;
    s.setValue(s.minValue + t * (s.maxValue - s.minValue));
}

}  // namespace

std::vector<Object*> UiInput::drawOrder(const SceneRuntime& scene) {
    std::vector<std::pair<int, Object*>> canvases;
    for (Object* root : scene.roots())
        if (auto* c = root->getInChildren<Canvas>(); c && root->activeInHierarchy()) canvases.emplace_back(c->sortOrder, &c->object());
    // Stable, so canvases with equal sort orders keep the order of their roots.
    std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Object*> out;
    for (auto& [order, canvas] : canvases) collect(*canvas, out);
    return out;
}

Object* UiInput::targetAt(const SceneRuntime& scene, Vec2 pixel, Vec2 screen) {
    auto order = drawOrder(scene);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Object* o = *it;
        if (!isTarget(*o)) continue;
        const UiRect& r = *o->get<UiRect>();
        if (!r.canvasBoxOn(screen).contains(onCanvasOf(r, pixel, screen))) continue;
        // The topmost graphic takes the press; it goes to the nearest button or slider above it.
        for (Object* p = o; p; p = p->parent()) {
            if (auto* b = p->get<Button>(); b && b->enabled()) return p;
            if (auto* s = p->get<Slider>(); s && s->enabled()) return p;
        }
        // A plain image still stops the press from reaching widgets beneath it.
        return nullptr;
    }
    return nullptr;
}

void UiInput::forget(const Object* o) {
    std::erase_if(grabs_, [o](const Grab& g) { return g.target == o; });
}

void UiInput::down(SceneRuntime& scene, int pointer, Vec2 pixel, Vec2 screen) {
    Object* target = targetAt(scene, pixel, screen);
    if (!target) return;
    if (auto* b = target->get<Button>()) {
        grabs_.push_back({pointer, target, false});
        b->press();
    } else if (auto* s = target->get<Slider>(); s && s->interactable) {
        grabs_.push_back({pointer, target, true});
        setSliderFromPoint(*s, pixel, screen);
    }
}

void UiInput::move(int pointer, Vec2 pixel, Vec2 screen) {
    for (const Grab& g : grabs_)
        if (g.pointer == pointer && g.slider && g.target->activeInHierarchy())
            if (auto* s = g.target->get<Slider>()) setSliderFromPoint(*s, pixel, screen);
}

void UiInput::up(SceneRuntime& scene, int pointer, Vec2 pixel, Vec2 screen) {
    auto it = std::find_if(grabs_.begin(), grabs_.end(), [pointer](const Grab& g) { return g.pointer == pointer; });
    if (it == grabs_.end()) return;
    // Copied and erased before release() runs, so a change to grabs_ made from there cannot
    // invalidate what is used here.
    Grab g = *it;
    grabs_.erase(it);
    if (g.slider) return;
    // The button hears of every release, with true only when the pointer is still over it.
    if (auto* b = g.target->get<Button>()) b->release(targetAt(scene, pixel, screen) == g.target);
}

void UiInput::process(SceneRuntime& scene, const Input& in, Vec2 screen) {
    // The mouse.
    if (in.buttonDown(0)) down(scene, -1, in.pointer, screen);
    if (in.button(0)) move(-1, in.pointer, screen);
    if (in.buttonUp(0)) up(scene, -1, in.pointer, screen);
    // Fingers: a new id went down, a missing one went up where it was last seen (after every
    // down and move, as before). Both lists are matched by id in one pass; at most
    // Input::kMaxTouches of the frame's are taken.
    nowTouches_.assign(in.touches.begin(),
                       in.touches.begin() + std::min<std::ptrdiff_t>(in.touchCount(), Input::kMaxTouches));
    auto byId = [](const Touch& a, const Touch& b) { return a.id < b.id; };
    std::stable_sort(nowTouches_.begin(), nowTouches_.end(), byId);
    liftedTouches_.clear();
    size_t i = 0, j = 0;
    // Merges two lists sorted by id: with 1 and 3 last frame and 3 and 4 now, 1 is lifted, 3 moves
    // and 4 goes down.
    while (i < nowTouches_.size() || j < lastTouches_.size()) {
        if (j == lastTouches_.size() || (i < nowTouches_.size() && nowTouches_[i].id < lastTouches_[j].id)) {
            down(scene, nowTouches_[i].id, nowTouches_[i].position, screen);
            ++i;
        } else if (i == nowTouches_.size() || lastTouches_[j].id < nowTouches_[i].id) {
            liftedTouches_.push_back(lastTouches_[j]);
            ++j;
        } else {
            move(nowTouches_[i].id, nowTouches_[i].position, screen);
            ++i;
            ++j;
        }
    }
    for (const Touch& l : liftedTouches_) up(scene, l.id, l.position, screen);
    lastTouches_.swap(nowTouches_);
}

}  // namespace plimo
