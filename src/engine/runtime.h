// Runtime: the running game. Owns the active scene, the time scale, the input of the
// frame, the preferences store and the phone services, and changes scenes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene_runtime.h"
#include "platform/engine.h"

namespace plimo {

class SqlitePrefs;

class DesktopPhone;

/// The scenes of a game in build order; the build index is the position.
struct Manifest {
    struct Entry {
        std::string name;  ///< scene name, unique in the manifest
        std::string file;  ///< scene file, absolute or relative to the manifest's folder
        /// Other names that load this scene (the main menu is "menu" and "Menu"); unique among
        /// all names and aliases. The scene keeps `name`.
        std::vector<std::string> aliases = {};
    };
    std::string path;          ///< the manifest file itself ("" for one built in code)
    std::vector<Entry> scenes;
    std::string first;         ///< name of the scene the game opens with

    /// The build index of the scene with this exact name or alias; -1 when none has it.
    int indexOf(std::string_view name) const;
    /// The scene file's path resolved against the manifest's folder.
    std::string filePath(int buildIndex) const;
};

/// Builds the objects of build index `index` into `scene`, or throws ContentError.
/// The scene-file loader provides the usual one; tests may build scenes in code.
using SceneBuilder = std::function<void(SceneRuntime& scene, const Manifest& manifest, int index)>;

struct RuntimeOptions {
    Prefs* prefs = nullptr;            ///< required; owned by the caller
    /// Null: the desktop's phone services, on the store when it is a SqlitePrefs, with the clock
    /// of PLIMO_NOW (a malformed value throws std::invalid_argument) and PLIMO_REVIEW_FAIL.
    Phone* phone = nullptr;
    bool logToStderr = false;          ///< write the logic's diagnostic lines to standard error
    Vec2 screenSize{1280, 720};
    /// Developer mode (plimo --dev): scene files also build their "devOnly" objects; default off.
    bool developer = false;
};

class Runtime final : public Engine {
public:
    explicit Runtime(RuntimeOptions options);
    ~Runtime() override;

    void setManifest(Manifest manifest) { manifest_ = std::move(manifest); }
    const Manifest& manifest() const { return manifest_; }
    /// Whether scenes are built with their "devOnly" objects.
    bool developer() const { return developer_; }
    void setSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }

    /// Replaces the active scene now (outside any frame). Throws ContentError when it cannot be built.
    SceneRuntime& startScene(int buildIndex);
    SceneRuntime& startScene(std::string_view name);
    /// A scene built in code, with no manifest entry; `build` creates its objects.
    SceneRuntime& startScene(std::string name, const std::function<void(SceneRuntime&)>& build);

    /// Runs one frame of `dt` unscaled seconds with `input` as the frame's input state,
    /// then performs a scene change that the frame asked for. A content error stops the scene:
    /// it is reported by stopped() / stopMessage() and later frames do nothing.
    void frame(float dt, const Input& input);
    /// Runs `count` frames of `dt` with no input.
    void frames(int count, float dt = 1.0f / 60.0f);

    SceneRuntime* scene() const { return scene_.get(); }
    bool stopped() const { return !stopMessage_.empty(); }
    /// The scene stopped on a fault of the program itself rather than of its content: any
    /// exception other than a content error. The message says so and where it happened.
    bool faulted() const { return faulted_; }
    const std::string& stopMessage() const { return stopMessage_; }
    bool quitRequested() const { return quit_; }

    /// Diagnostic lines of the logic so far, each prefixed with the scene time ("[1.23] S").
    const std::vector<std::string>& logLines() const { return logLines_; }

    /// Clicks the button at `path` (an object path in the active scene) in the input phase of
    /// the next frame; a path with no button there stops the scene with a message.
    void clickButton(std::string path);
    /// Clicks the immediate-mode button with this label in the next frame.
    void clickGui(std::string label) { pendingGuiClicks_.push_back(std::move(label)); }
    struct GuiButtonRecord { GuiRect rect; std::string label; };
    /// The immediate-mode buttons of the last frame, for drawing.
    const std::vector<GuiButtonRecord>& guiButtons() const { return guiLast_; }

    void setScreenSize(Vec2 s) { screenSize_ = s; }
    void setFocus(bool focused);

    // --- Engine ---
    void loadScene(std::string_view name) override;
    void loadScene(int buildIndex) override;
    std::shared_ptr<const LoadOperation> loadSceneAsync(int buildIndex) override;
    std::shared_ptr<const LoadOperation> loadSceneAsync(std::string_view name) override;
    void reloadScene() override;
    int sceneCount() const override { return static_cast<int>(manifest_.scenes.size()); }
    double time() const override;
    float deltaTime() const override;
    float unscaledDeltaTime() const override;
    float timeScale() const override { return timeScale_; }
    void setTimeScale(float scale) override;
    long frameCount() const override { return frameCount_; }
    const Input& input() const override { return input_; }
    Vec2 screenSize() const override { return screenSize_; }
    bool hasFocus() const override { return focused_; }
    Prefs& prefs() override { return *prefs_; }
    Phone& phone() override { return *phone_; }
    /// The desktop's phone services when the runtime made them (no phone was given), else null.
    DesktopPhone* desktopPhone() const { return ownPhone_.get(); }
    void log(std::string_view line) override;
    bool guiButton(GuiRect rect, std::string_view label) override;
    void quit() override { quit_ = true; }

    /// Messages for the player about the game itself (the store cannot save, ...), in the
    /// order they came; the window shows each new one for a while.
    void addNotice(std::string text) { notices_.push_back(std::move(text)); }
    const std::vector<std::string>& notices() const { return notices_; }

private:
    class AsyncLoad;
    void performPendingLoad();
    void fault(const std::exception& e);
    void buildInto(SceneRuntime& scene, int index);
    int resolveIndex(std::string_view name) const;

    Prefs* prefs_;
    Phone* phone_;
    SqlitePrefs* store_ = nullptr;  // the store when it is the file one: it retries after frames
    std::vector<std::string> notices_;
    std::unique_ptr<DesktopPhone> ownPhone_;
    bool logToStderr_;
    Vec2 screenSize_;
    bool developer_;
    bool focused_ = true;
    Manifest manifest_;
    SceneBuilder builder_;
    std::unique_ptr<SceneRuntime> scene_;
    std::function<void(SceneRuntime&)> codeBuild_;  // for reloading a scene built in code
    Input input_;
    float timeScale_ = 1.0f;
    long frameCount_ = 0;
    std::string stopMessage_;
    bool faulted_ = false;
    bool quit_ = false;
    std::vector<std::string> logLines_;
    int pendingLoad_ = -2;  // -2 none, -1 reload, else build index
    std::shared_ptr<AsyncLoad> async_;
    std::vector<std::string> pendingGuiClicks_;
    std::vector<std::string> guiClicks_;
    std::vector<GuiButtonRecord> guiThis_;
    std::vector<GuiButtonRecord> guiLast_;
};

}  // namespace plimo
