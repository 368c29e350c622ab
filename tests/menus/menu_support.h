// The menu fixtures on a real runtime and a store in a temporary folder: the start-up scene,
// the main menu (also named "Menu"), a stand-in scene for every level number up to kLevels at
// build index level + 1, a forest gate with forty levels and a scene with a menu button.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "behaviours.h"
#include "engine/scene_file.h"
#include "menus/fmanager.h"
#include "menus/menu.h"
#include "menus/mng.h"
#include "state/language.h"
#include "support/harness.h"

namespace plimo::test {

struct MenuGame {
    static constexpr int kLevels = 120;  ///< level scenes "level1" .. "level120"
    static constexpr float kFrame = 1.0f / 60.0f;

    Harness h;

    MenuGame() {
        registerBehaviours(registry());
        const std::string dir = std::string(PLIMO_TEST_DIR) + "/menus/fixtures/";
        Manifest m;
        m.scenes.push_back({"giris", dir + "giris.json"});
        m.scenes.push_back({"menu", dir + "main_menu.json", {"Menu"}});
        for (int n = 1; n <= kLevels; ++n) m.scenes.push_back({"level" + std::to_string(n), dir + "level.json"});
        m.scenes.push_back({"forest", dir + "forest.json"});
        m.scenes.push_back({"to menu", dir + "to_menu.json"});
        m.first = "giris";
        h.runtime.setManifest(m);
        h.runtime.setSceneBuilder(fileSceneBuilder());
    }

    Prefs& prefs() { return *h.prefs; }

    /// Builds the scene; nothing has started yet.
    void open(const std::string& scene) { h.runtime.startScene(scene); }
    /// Builds the scene and runs its first frame (start calls and one per-frame step).
    void start(const std::string& scene) {
        open(scene);
        run();
    }

    /// Frames at 1/60 s with no input; a stopped scene fails the test.
    void run(int frames = 1) {
        for (int i = 0; i < frames; ++i) h.frame();
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    }
    /// Frames of `dt` seconds with no input.
    void runAt(float dt, int frames) {
        for (int i = 0; i < frames; ++i) h.runtime.frame(dt, Input());
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    }
    /// One frame in which `key` goes down.
    void press(Key key) {
        Input in;
        in.held.set(static_cast<size_t>(key));
        in.wentDown.set(static_cast<size_t>(key));
        h.frame(in);
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    }
    /// Clicks the button at `path` in the next frame, and runs that frame.
    void click(const std::string& path) {
        h.runtime.clickButton(path);
        run();
    }

    std::string sceneName() { return h.scene().name(); }

    /// Any object of the scene, active or not, by path.
    Object& obj(const std::string& path) {
        Object* o = h.scene().findPath(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    template <class T>
    T& of(const std::string& path) {
        return obj(path).require<T>();
    }
    bool shown(const std::string& path) { return obj(path).activeSelf(); }
    std::string text(const std::string& path) { return of<Text>(path).text; }

    menu& mainMenu() { return of<menu>("Menu"); }
    mng& shop() { return of<mng>("Shop Logic"); }
    fmanager& forest() { return of<fmanager>("Forest Logic"); }
    Language& language() { return of<Language>("Texts"); }

    /// True when the store holds `key` at all (written, whatever its value).
    bool stored(std::string_view key) {
        for (const Prefs::Entry& e : prefs().entries())
            if (e.key == key) return true;
        return false;
    }
};

}  // namespace plimo::test
