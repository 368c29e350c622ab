/*
 * Runs one scene at a time, built from a manifest entry or by a callback, and turns errors thrown
 * during a frame into a stop message. A frame runs the scene first and only then carries out a
 * requested load, so a scene is not replaced while its own code is running. The load calls
 * therefore just leave a request: pendingLoad_ is -2 for none, -1 for a reload, otherwise a build
 * index, while async_ holds a background load. Starting a scene directly tears down the current
 * one at once and drops both kinds of request.
 */
#include "engine/runtime.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/phone/desktop_phone.h"
#include "engine/store/sqlite_prefs.h"

namespace plimo {

// --- Manifest ----------------------------------------------------------------------

int Manifest::indexOf(std::string_view name) const {
    // All names are tried before any alias. If scene 0 has the alias "menu" and scene 1 is named
    // "menu", the answer is 1. Among equal names or equal aliases the first scene wins.
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name == name) return static_cast<int>(i);
    for (size_t i = 0; i < scenes.size(); ++i)
        for (const std::string& alias : scenes[i].aliases)
            if (alias == name) return static_cast<int>(i);
    return -1;
}

// Relative files are taken from the manifest's own folder: manifest "content/game/list" with file
// "../scenes/a" gives "content/scenes/a". An index out of range gives an empty string, and without
// a manifest path the file is returned as written.
std::string Manifest::filePath(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size())) return {};
    std::filesystem::path f = scenes[static_cast<size_t>(buildIndex)].file;
    if (f.is_absolute() || path.empty()) return f.string();
    return (std::filesystem::path(path).parent_path() / f).lexically_normal().string();
}

// --- background loads ----------------------------------------------------------------

class Runtime::AsyncLoad final : public LoadOperation {
public:
    // Callers share this object as a const LoadOperation, while the runtime advances it through
    // async_. It stays valid for them after the runtime lets go of it.
    explicit AsyncLoad(int index) : index_(index) {}
    float progress() const override { return progress_; }
    bool done() const override { return done_; }

    int index_;
    // Counts the frames already reported, from 0 to 3.
    int stage_ = 0;
    float progress_ = 0.0f;
    bool done_ = false;
};

// --- Runtime -----------------------------------------------------------------------------

Runtime::Runtime(RuntimeOptions options)
    : prefs_(options.prefs),
      phone_(options.phone),
      logToStderr_(options.logToStderr),
      screenSize_(options.screenSize),
      developer_(options.developer) {
    // Null when the preferences are of another kind or absent, hence the checks before each use of
    // store_.
    store_ = dynamic_cast<SqlitePrefs*>(prefs_);
    if (store_)
        store_->setAnnouncer([this](const std::string& text) {
            std::fprintf(stderr, "plimo: %s\n", text.c_str());
            addNotice(text);
        });
    // A phone passed in is used but not owned; otherwise a desktop one is made and kept in
    // ownPhone_. Its callbacks capture this runtime, and the frame callback reads the count when
    // called, not a copy from now.
    if (!phone_) {
        DesktopPhoneOptions phone = DesktopPhoneOptions::fromEnvironment();
        phone.store = dynamic_cast<SqlitePrefs*>(prefs_);
        phone.log = [this](std::string_view line) { log(line); };
        phone.frame = [this] { return frameCount_; };
        ownPhone_ = std::make_unique<DesktopPhone>(std::move(phone));
        phone_ = ownPhone_.get();
    }
}

Runtime::~Runtime() {
    // Scenes go before the store and phone they were using.
    if (scene_) scene_->teardown();
    scene_.reset();
    // The announcer captures this, so leaving it set would let the store call into a destroyed
    // runtime.
    if (store_) store_->setAnnouncer({});  // the store outlives us
}

int Runtime::resolveIndex(std::string_view name) const { return manifest_.indexOf(name); }

void Runtime::buildInto(SceneRuntime& scene, int index) {
    if (!builder_) throw ContentError("no scene builder set up to load \"" + scene.name() + "\"");
    builder_(scene, manifest_, index);
}

SceneRuntime& Runtime::startScene(int buildIndex) {
    // Checked before the teardown, so a bad index throws and leaves the running scene untouched.
    if (buildIndex < 0 || buildIndex >= sceneCount())
        throw ContentError("no scene at build index " + std::to_string(buildIndex) + " (the manifest has " +
                           std::to_string(sceneCount()) + ")");
    if (scene_) scene_->teardown();
    scene_.reset();
    // Forgets the callback of an earlier code-built scene; otherwise a reload of this manifest
    // scene would run that callback instead.
    codeBuild_ = nullptr;
    async_.reset();
    // Cleared before building, so a load requested by the build itself survives and is handled
    // after a later frame.
    pendingLoad_ = -2;
    auto fresh = std::make_unique<SceneRuntime>(*this, manifest_.scenes[static_cast<size_t>(buildIndex)].name, buildIndex);
    scene_ = std::move(fresh);
    buildInto(*scene_, buildIndex);
    return *scene_;
}

SceneRuntime& Runtime::startScene(std::string_view name) {
    int index = resolveIndex(name);
    if (index < 0) throw ContentError("no scene named \"" + std::string(name) + "\" in the manifest");
    return startScene(index);
}

SceneRuntime& Runtime::startScene(std::string name, const std::function<void(SceneRuntime&)>& build) {
    if (scene_) scene_->teardown();
    scene_.reset();
    async_.reset();
    pendingLoad_ = -2;
    codeBuild_ = build;
    // Index -1 marks a scene with no manifest entry. Such a scene can be reloaded only through
    // codeBuild_, which is why the callback is stored.
    scene_ = std::make_unique<SceneRuntime>(*this, std::move(name), -1);
    build(*scene_);
    scene_->finishBuild();
    return *scene_;
}

void Runtime::frame(float dt, const Input& input) {
    if (!scene_ || stopped()) return;
    input_ = input;
    // Clicks queued since the last frame become this frame's clicks. Those no button claims are
    // dropped at the end, so a click lasts for one frame.
    guiClicks_.swap(pendingGuiClicks_);
    pendingGuiClicks_.clear();
    guiThis_.clear();
    try {
        scene_->frame(dt);
        // Reached only when the scene's frame did not throw, so a failed frame is not counted and
        // guiLast_ keeps the buttons of the last completed one.
        ++frameCount_;
        guiLast_ = guiThis_;
        performPendingLoad();
    } catch (const ContentError& e) {
        stopMessage_ = e.what();
    } catch (const std::exception& e) {
        fault(e);
    }
    guiClicks_.clear();
    // Outside the frame: changes the store had to keep waiting are written when it can.
    if (store_) store_->retryPending();
    if (stopped() && logToStderr_) std::fprintf(stderr, "plimo: %s\n", stopMessage_.c_str());
}

void Runtime::frames(int count, float dt) {
    Input none;
    for (int i = 0; i < count && !stopped(); ++i) frame(dt, none);
}

void Runtime::performPendingLoad() {
    int target = pendingLoad_;
    if (async_ && !async_->done_) {
        // A background load reports progress over a few frames, then replaces the scene.
        auto& a = *async_;
        // Progress goes 0.3, 0.6, 0.9 over three frames; on the fourth stage_ is already 3, so the
        // target becomes the operation's index and the scene is replaced. A plain load or reload
        // requested meanwhile does not wait for these stages.
        if (a.stage_ < 3) {
            ++a.stage_;
            a.progress_ = 0.3f * static_cast<float>(a.stage_);
            if (target == -2) return;
        } else if (target == -2) {
            target = a.index_;
        }
    }
    if (target == -2) return;
    pendingLoad_ = -2;
    // Kept in a local because startScene resets async_. The operation is marked done only after
    // the new scene has been built.
    std::shared_ptr<AsyncLoad> finishing = async_;
    async_.reset();
    if (target == -1) {
        if (codeBuild_) {
            // Copied first because startScene assigns codeBuild_ again. The scene's name is
            // likewise passed by value, since the old scene is destroyed before the new one is
            // made.
            auto build = codeBuild_;
            startScene(scene_->name(), build);
        } else {
            startScene(scene_->buildIndex());
        }
    } else {
        startScene(target);
    }
    if (finishing) {
        finishing->progress_ = 1.0f;
        finishing->done_ = true;
    }
}

void Runtime::loadScene(std::string_view name) {
    int index = resolveIndex(name);
    if (index < 0) throw ContentError("scene \"" + (scene_ ? scene_->name() : std::string()) +
                                      "\": no scene named \"" + std::string(name) + "\" to load");
    // Validated now so the error reaches the caller, but performed after the frame. A later
    // request in the same frame overwrites this one.
    pendingLoad_ = index;
}

void Runtime::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount())
        throw ContentError("scene \"" + (scene_ ? scene_->name() : std::string()) + "\": no scene at build index " +
                           std::to_string(buildIndex) + " to load (the manifest has " + std::to_string(sceneCount()) + ")");
    pendingLoad_ = buildIndex;
}

std::shared_ptr<const LoadOperation> Runtime::loadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount())
        throw ContentError("scene \"" + (scene_ ? scene_->name() : std::string()) + "\": no scene at build index " +
                           std::to_string(buildIndex) + " to load (the manifest has " + std::to_string(sceneCount()) + ")");
    // Replaces any earlier background load; the runtime advances only the newest operation.
    async_ = std::make_shared<AsyncLoad>(buildIndex);
    return async_;
}

std::shared_ptr<const LoadOperation> Runtime::loadSceneAsync(std::string_view name) {
    int index = resolveIndex(name);
    if (index < 0) throw ContentError("scene \"" + (scene_ ? scene_->name() : std::string()) +
                                      "\": no scene named \"" + std::string(name) + "\" to load");
    return loadSceneAsync(index);
}

void Runtime::reloadScene() { pendingLoad_ = -1; }

double Runtime::time() const { return scene_ ? scene_->time() : 0.0; }
float Runtime::deltaTime() const { return scene_ ? scene_->deltaTime() : 0.0f; }
float Runtime::unscaledDeltaTime() const { return scene_ ? scene_->unscaledDeltaTime() : 0.0f; }

// Negative scales become 0, so -1 stops scaled time rather than reversing it.
void Runtime::setTimeScale(float scale) { timeScale_ = std::max(0.0f, scale); }

void Runtime::log(std::string_view line) {
    char stamp[32];
    // At 1.5 seconds the stamp is "[1.50] ". Without a scene the time is 0.
    std::snprintf(stamp, sizeof stamp, "[%.2f] ", time());
    std::string entry = stamp + std::string(line);
    if (logToStderr_) std::fprintf(stderr, "%s\n", entry.c_str());
    logLines_.push_back(std::move(entry));
}

bool Runtime::guiButton(GuiRect rect, std::string_view label) {
    guiThis_.push_back({rect, std::string(label)});
    auto it = std::find(guiClicks_.begin(), guiClicks_.end(), label);
    if (it != guiClicks_.end()) {
        // Removes one matching click, so two queued clicks on the same label press two calls.
        guiClicks_.erase(it);
        return true;
    }
    if (!input_.buttonUp(0) || screenSize_.x <= 0 || screenSize_.y <= 0) return false;
    // Immediate-mode rectangles are in canvas units of a default canvas over the whole window
    // (the widgets' reference resolution and match), counted from the top-left.
    float scale = Canvas::scaleFor(screenSize_, Canvas::kReferenceResolution, Canvas::kMatch);
    float cx = input_.pointer.x / scale;
    // The pointer counts from the bottom and the rectangle from the top. With a window 1000 high,
    // a pointer at 900 and a scale of 2, cy is (1000 - 900) / 2 = 50. Edges count as inside.
    float cy = (screenSize_.y - input_.pointer.y) / scale;
    return cx >= rect.x && cx <= rect.x + rect.w && cy >= rect.y && cy <= rect.y + rect.h;
}

void Runtime::clickButton(std::string path) {
    if (scene_) scene_->queueClick(std::move(path));
}

void Runtime::setFocus(bool focused) {
    // Only a real change is announced. The flag is stored even when no scene is there to hear it.
    if (focused == focused_) return;
    focused_ = focused;
    if (!scene_ || stopped()) return;
    try {
        // Collected first: a behaviour may add or remove objects when it hears of the change.
        std::vector<Behaviour*> listeners;
        for (const auto& o : scene_->allObjects()) {
            if (!o->activeInHierarchy()) continue;
            for (const auto& c : o->components())
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled()) listeners.push_back(b);
        }
        // Checked again because an earlier listener may have disabled this one.
        for (Behaviour* b : listeners)
            if (b->isActiveAndEnabled()) b->onFocus(focused);
    } catch (const ContentError& e) {
        stopMessage_ = e.what();
    } catch (const std::exception& e) {
        fault(e);
    }
}

void Runtime::fault(const std::exception& e) {
    // Set for unexpected exceptions only; a ContentError just supplies the stop message.
    faulted_ = true;
    std::string where = scene_ ? "scene \"" + scene_->name() + "\" at frame " + std::to_string(scene_->frameCount()) : "no scene";
    std::string call = scene_ ? scene_->currentCall() : std::string();
    if (!call.empty()) where += ", in " + call;
    stopMessage_ = "internal error (" + where + "): " + e.what();
}

}  // namespace plimo
