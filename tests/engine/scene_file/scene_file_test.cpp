// Scene files: what a good file builds, and what every kind of mistake in one reports.
#include "engine/scene_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene_file/probes.h"

namespace plimo {
namespace {

using test::fixture;
using test::SceneFileProbe;

// The path is normalised as text alone, without a look at the disk, so "broken/./a.json" and
// "broken/a.json" compare equal. Diagnostics may spell a path differently from the fixture helper,
// so the tests compare files through this.
std::string sameFile(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

// The stream is a temporary that closes at the end of the statement, so the whole text is in the
// file before the next load reads it. Binary mode keeps the bytes as given on every platform.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Rotated and scaled positions carry rounding errors, hence the tolerance of 1e-4 on each axis.
// The checks do not stop the test, so one call can report all three axes.
void expectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

/// Loads scene files the way the game does: as the builder of a runtime's manifest entry.
class SceneFileTest : public ::testing::Test {
protected:
    // The counter is a static that outlives each test, so it must go back to zero here or a count
    // would include set-ups from earlier tests. The probes must be registered before a file can
    // name them as component types.
    void SetUp() override {
        test::registerSceneFileProbes();
        SceneFileProbe::setUps = 0;
    }

    // Makes a manifest with a single scene and starts it by its index 0, so the builder runs
    // inside the runtime and not directly on a scene. The builder is copied into the lambda
    // because the runtime keeps that lambda after this call.
    SceneRuntime& build(std::function<void(SceneRuntime&)> builder) {
        Manifest m;
        m.scenes.push_back({"test", "test.json"});
        h.runtime.setManifest(m);
        h.runtime.setSceneBuilder([builder](SceneRuntime& s, const Manifest&, int) { builder(s); });
        return h.runtime.startScene(0);
    }

    // The path and the options are captured by copy and only the fixture by pointer, so the stored
    // builder does not depend on the caller's arguments.
    SceneRuntime& load(const std::string& path, SceneLoadOptions options = {}) {
        return build([=, this](SceneRuntime& s) { loadSceneFile(s, path, diags, options); });
    }

    // The text is captured by reference, which holds while startScene runs the builder within this
    // call. A test must not start the scene again afterwards, as the text may be a temporary of
    // the caller. "inline.json" stands in as the file name for diagnostics.
    SceneRuntime& loadText(const std::string& text) {
        return build([&](SceneRuntime& s) { loadSceneText(s, text, "inline.json", diags); });
    }

    std::string all() const { return diags.format(); }

    // Looks at the message alone, not at the file, object or field of a diagnostic, and is content
    // with the first match. Tests that care about the place of an error read the items themselves.
    bool anyContains(const std::string& part) const {
        for (const Diagnostic& d : diags.items)
            if (d.message.find(part) != std::string::npos) return true;
        return false;
    }

    // Throws instead of returning null, so a wrong path fails the test with the path in the
    // message and the callers can use the reference without a check.
    Object& at(const std::string& path) {
        Object* o = h.scene().findPath(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }

    // A missing object is reported by `at` and a missing component here, so the failure tells the
    // two apart.
    template <class T> T& comp(const std::string& path) {
        T* c = at(path).get<T>();
        if (!c) throw std::runtime_error(path + " lacks the component");
        return *c;
    }

    // Owns the runtime, so the references returned by `build`, `at` and `comp` belong to this
    // test's runtime and must not be kept beyond it.
    test::Harness h;
    // The loads write into this one list. A test that loads several times and needs to tell the
    // loads apart must replace it in between, as the hostile text test does.
    Diagnostics diags;
};

// --- a good level ----------------------------------------------------------------------

class SceneFileLoad : public SceneFileTest {
protected:
    // The base must go first, since it registers the component types that the level uses and
    // zeroes the counter that the load then raises. A fatal failure in SetUp makes GoogleTest skip
    // the test body, so the tests below can take a complete scene for granted.
    void SetUp() override {
        SceneFileTest::SetUp();
        load(fixture("good/level.json"));
        ASSERT_TRUE(diags.empty()) << all();
    }
};

TEST_F(SceneFileLoad, IncludedObjectsComeFirstThenTheFileInOrder) {
    // The whole list is compared, so a root that is missing, extra or out of place fails the test.
    std::vector<std::string> roots;
    for (Object* r : h.scene().roots()) roots.push_back(r->name());
    EXPECT_EQ(roots, (std::vector<std::string>{"Score", "Canvas", "Main Camera", "Watcher", "Level", "Crate A", "Crate B"}));
    EXPECT_EQ(comp<Text>("Score").align, "right");
    EXPECT_NE(h.scene().findPath("Canvas/Panel/Restart"), nullptr);
}

TEST_F(SceneFileLoad, TransformsAreLocalToTheParent) {
    expectNear(at("Main Camera").localPosition(), {0, 2, -10});
    // Level turns by 90 degrees, so its child at (1, 0) lies at (0, 1) in the world.
    expectNear(at("Level/Player").position(), {0, 1, 0});
    expectNear(at("Level/Player").lossyScale(), {0.5f, 0.5f, 0.5f});
    // Eye lies (-0.1, 0.1) from Player in the world. If Player adds no turn of its own, that is a
    // local offset of (0.2, 0.2): half scale makes it (0.1, 0.1), and Level's quarter turn makes
    // it (-0.1, 0.1).
    expectNear(at("Level/Player/Eye").position(), {-0.1f, 1.1f, 0});
    EXPECT_NEAR(at("Crate B").localEulerAngles().z, 45.0f, 1e-3f);
}

TEST_F(SceneFileLoad, ObjectKeysAndFieldValuesOfEveryKind) {
    Object& player = at("Level/Player");
    EXPECT_EQ(player.tag(), "Player");
    EXPECT_EQ(player.layer(), 3);
    EXPECT_EQ(comp<Sprite>("Level/Player").shape, "circle");
    EXPECT_EQ(comp<Camera>("Main Camera").size, 6.0f);
    // Channels are held as fractions of one: 0x20 is 32, and 32 / 255 is about 0.1255. That has no
    // exact float form, so it is compared with a tolerance.
    EXPECT_NEAR(comp<Camera>("Main Camera").background.g, 0x20 / 255.0f, 1e-6f);

    // Numbers such as 1.5, 2.5 and 0.25 have exact float forms, so these fields can be compared
    // for equality.
    auto& p = comp<SceneFileProbe>("Watcher");
    EXPECT_EQ(p.count, 7);
    EXPECT_EQ(p.power, 1.5f);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.mode, "fast");
    EXPECT_EQ(p.offset, (Vec2{1, 2}));
    EXPECT_EQ(p.point, (Vec3{1, 2, 3}));
    EXPECT_EQ(p.tint, (Color{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(p.weights, (std::vector<float>{1, 2.5f, 3}));
}

TEST_F(SceneFileLoad, ReferencesResolveForwardBackwardAndAcrossIncludes) {
    auto& p = comp<SceneFileProbe>("Watcher");
    // Written before Level exists in the file.
    EXPECT_EQ(p.target, &at("Level/Player"));
    // A bare name that is not a root is the one object of that name.
    EXPECT_EQ(p.look, &comp<Sprite>("Level/Player"));
    // The list keeps its order and length: a null item stays as a null pointer in its place and is
    // not dropped.
    EXPECT_EQ(p.targets, (std::vector<Object*>{&at("Crate A"), &at("Crate B/Lid"), nullptr}));

    // The included HUD's button calls the scene's Watcher.
    h.runtime.clickButton("Canvas/Panel/Restart");
    // One frame runs before the count is read, so the test does not depend on whether the handler
    // is called at the click or in the frame after it. If the runtime stopped on an error, its
    // stop message is printed with the failure.
    h.frame();
    EXPECT_EQ(p.pings, 1) << h.runtime.stopMessage();
}

TEST_F(SceneFileLoad, ReferencesInATemplateStayInsideEachCopy) {
    for (const char* crate : {"Crate A", "Crate B"}) {
        SCOPED_TRACE(crate);
        // Both copies have a child "Lid", so a search of the whole scene could not settle on one.
        // The target must therefore be found within the copy that holds the probe.
        auto& p = comp<SceneFileProbe>(crate);
        EXPECT_EQ(p.target, &at(std::string(crate) + "/Lid"));
        EXPECT_EQ(p.look, &comp<Sprite>(crate));  // "Crate", the template's own root
    }
}

TEST_F(SceneFileLoad, TemplateCopyKeepsWhatTheEntryDoesNotChange) {
    Object& a = at("Crate A");
    EXPECT_EQ(a.tag(), "Crate");
    expectNear(a.localScale(), {2, 2, 1});
    expectNear(a.localPosition(), {5, 0, 0});
    EXPECT_EQ(comp<Sprite>("Crate A").color, Color::red());
    EXPECT_EQ(comp<Sprite>("Crate A").order, 1);
    expectNear(at("Crate A/Lid").localPosition(), {0, 0.5f, 0});
    EXPECT_EQ(comp<Sprite>("Crate A/Lid").color, (Color{0, 0, 1, 1}));  // from the nested template
    EXPECT_EQ(comp<Text>("Crate A/Label").text, "crate");
    // The copy's only text sits on its child Label. A text on the root would mean that the child's
    // component, or the one the file adds to Crate B, had landed on the wrong object.
    EXPECT_EQ(a.get<Text>(), nullptr);
}

TEST_F(SceneFileLoad, TemplateEntryOverridesMergesAndAdds) {
    Object& b = at("Crate B");
    EXPECT_EQ(b.tag(), "Heavy");
    EXPECT_FALSE(b.activeSelf());
    // The sprite entry merges into the template's sprite: the colour changes, the rest stays.
    auto& sprite = comp<Sprite>("Crate B");
    EXPECT_EQ(sprite.color, Color::green());
    EXPECT_EQ(sprite.order, 1);
    // `comp` hands back a single sprite and would not show a second one. Counting them all proves
    // that the entry was merged into the template's sprite and not attached beside it.
    int sprites = 0;
    for (const auto& c : b.components()) sprites += dynamic_cast<Sprite*>(c.get()) ? 1 : 0;
    EXPECT_EQ(sprites, 1);
    EXPECT_EQ(comp<Text>("Crate B").text, "added");
    // "Lid" merges into the template's child, "Extra" is added after the template's children.
    std::vector<std::string> children;
    for (Object* c : b.children()) children.push_back(c->name());
    EXPECT_EQ(children, (std::vector<std::string>{"Lid", "Label", "Extra"}));
    // The entry moves the lid from the template's height of 0.5, still seen in Crate A, to 1. The
    // colour checked next is not in the entry and must survive the merge.
    expectNear(at("Crate B/Lid").localPosition(), {0, 1, 0});
    EXPECT_EQ(comp<Sprite>("Crate B/Lid").color, (Color{0, 0, 1, 1}));
}

TEST_F(SceneFileLoad, SetUpRunsOnlyOnActiveObjects) {
    // Three probes exist, as Crate B has one too, so a count of 3 would mean that an inactive
    // object was set up.
    EXPECT_EQ(SceneFileProbe::setUps, 2);  // Watcher and Crate A; Crate B starts inactive
    // The lid is inactive through its parent, so set-up has to look at the whole chain of parents
    // and not just at the object's own switch.
    EXPECT_FALSE(at("Crate B/Lid").activeInHierarchy());
}

TEST_F(SceneFileLoad, FieldsAreSetInDeclarationOrderNotFileOrder) {
    // "value" comes before "maxValue" in the file; set first it would be clamped to 1.
    EXPECT_EQ(comp<Slider>("Canvas/Panel/Volume").value(), 5.0f);
}

TEST_F(SceneFileLoad, AnimationTrackTargetsStayChildPaths) {
    const auto& clips = comp<Animator>("Level").clips;
    // These checks are fatal because the lines after them index the first clip and track, which is
    // undefined on an empty vector.
    ASSERT_EQ(clips.size(), 1u);
    ASSERT_EQ(clips[0].tracks.size(), 1u);
    // The target stays a path relative to the animator's object, Level. It is neither resolved to
    // an object nor widened to "Level/Player/Eye".
    EXPECT_EQ(clips[0].tracks[0].target, "Player/Eye");
}

TEST_F(SceneFileTest, OverrideChangesIncludedObjectsInPlace) {
    load(fixture("good/override.json"));
    ASSERT_TRUE(diags.empty()) << all();
    // Changed where the include put them, not copied: no second Canvas or Score.
    std::vector<std::string> roots;
    for (Object* r : h.scene().roots()) roots.push_back(r->name());
    EXPECT_EQ(roots, (std::vector<std::string>{"Score", "Canvas", "Watcher"}));

    expectNear(at("Canvas").localPosition(), {0, 0, 1});
    EXPECT_EQ(comp<Canvas>("Canvas").sortOrder, 3);
    // A second canvas component beside the first would not show through `comp`, so the components
    // are counted as in the template test.
    int canvases = 0;
    for (const auto& c : at("Canvas").components()) canvases += dynamic_cast<Canvas*>(c.get()) ? 1 : 0;
    EXPECT_EQ(canvases, 1);
    // What the override does not mention keeps the include's values.
    EXPECT_EQ(comp<Slider>("Canvas/Panel/Volume").value(), 5.0f);
    std::vector<std::string> panel;
    for (Object* c : at("Canvas/Panel").children()) panel.push_back(c->name());
    EXPECT_EQ(panel, (std::vector<std::string>{"Restart", "Volume", "Help"}));

    auto& added = comp<SceneFileProbe>("Canvas");
    EXPECT_EQ(added.count, 2);
    // A reference written in the override resolves in the included tree it changes.
    EXPECT_EQ(added.target, &at("Canvas/Panel/Help"));
    EXPECT_EQ(SceneFileProbe::setUps, 2);  // Watcher's and the one the override added

    // The score comes from a file the HUD includes: the scene reaches it all the same.
    EXPECT_EQ(comp<Text>("Score").text, "99");
    // Only the text changes to "99". The alignment is the one the score has without an override,
    // so the component was changed and not rebuilt from defaults.
    EXPECT_EQ(comp<Text>("Score").align, "right");
}

TEST_F(SceneFileTest, CheckOnlyBuildsAndSetsFieldsWithoutSetUp) {
    // The `false` is the first value of the options and turns set-up off, as the zero count below
    // shows. Fields and references must still be filled in, so content can be checked without
    // running any behaviour.
    load(fixture("good/level.json"), SceneLoadOptions{false});
    ASSERT_TRUE(diags.empty()) << all();
    EXPECT_EQ(SceneFileProbe::setUps, 0);
    EXPECT_EQ(comp<SceneFileProbe>("Watcher").target, &at("Level/Player"));
}

// --- broken scenes -----------------------------------------------------------------------

struct BrokenCase {
    const char* scene;     // under fixtures/broken
    const char* file;      // the file the error is in, under fixtures/broken; "" is the scene itself
    // The full path of the object as the diagnostic gives it, such as "Canvas/Icon". It is empty
    // when the mistake belongs to no object, and "objects[0]" when the object's own name cannot be
    // used.
    const char* object;
    // A component and its field, such as "sprite.colour", a key of the object, such as "layer", or
    // a place in a list, such as "components[0]". Both this and the object are compared in full,
    // unlike the message.
    const char* field;
    const char* message;   // a part of the message
    // Zero, which a row gets by leaving the value out, means that line and column are not
    // compared.
    int line = 0;          // for malformed JSON
    int column = 0;
};

// GoogleTest finds this through the namespace of its argument, so it must stay in the same
// namespace as the struct. Without it, a failing case would be printed as raw bytes instead of the
// scene's name.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.scene; }

// Each row is a test with a load of its own, so a file with several mistakes appears in several
// rows. The second column is filled in when the mistake is reported in a template or an included
// file: for the include cycle, the scene is file a, but the include that closes the circle stands
// in file b. An error in a copied template gives the object's name in the template, "Cart", while
// its message may name the copy, "Cart A".
const BrokenCase kBroken[] = {
    {"malformed.json", "", "", "",
     "malformed JSON: syntax error while parsing object - unexpected string literal; expected '}'", 3, 21},
    {"unknown_type.json", "", "Box", "components[0]", "unknown component type \"sprit\" (did you mean \"sprite\"?)"},
    {"unknown_field.json", "", "Box", "sprite.colour", "sprite has no field \"colour\" (did you mean \"color\"?)"},
    {"wrong_kind.json", "", "Box", "sceneFileProbe.count", "expected a whole number, found a text"},
    {"wrong_enabled.json", "", "Box", "sprite.enabled", "expected true or false, found a text"},
    {"bad_choice.json", "", "Box", "sprite.shape", "\"hexagon\" is not one of \"box\", \"circle\""},
    {"dangling_ref.json", "", "Box", "sceneFileProbe.target", "no object named \"Plaer\" (did you mean \"Player\"?)"},
    {"ambiguous_ref.json", "", "Box", "sceneFileProbe.target", "2 objects have this name (\"A/Coin\", \"B/Coin\")"},
    {"ambiguous_path.json", "", "Box", "sceneFileProbe.targets", "ambiguous: \"Row\" has 2 children named \"Coin\""},
    {"missing_child.json", "", "Box", "sceneFileProbe.target",
     "no object at \"Row/Gem\": \"Row\" has no child named \"Gem\""},
    {"empty_ref.json", "", "Box", "sceneFileProbe.target", "empty object path; write null for no object"},
    {"missing_component_ref.json", "", "Box", "sceneFileProbe.look", "object \"Box\" has no sprite component"},
    {"binding_missing_handler.json", "", "Button", "button.onClick", "sceneFileProbe has no handler \"Pong\""},
    {"lookup_missing.json", "", "Seeker", "sceneFileSeeker",
     "sceneFileSeeker looks up an object named \"Player\" that the scene lacks"},
    {"lookup_inactive.json", "", "Seeker", "sceneFileSeeker",
     "looks up an object named \"Player\" that the scene lacks (there is one, but it is not active at the start)"},
    {"lookup_component.json", "", "Seeker", "sceneFileSeeker",
     "sceneFileSeeker looks up the object \"Finish\", which has no sprite component"},
    {"child_lookup.json", "", "Seeker", "sceneFileSeeker.target",
     "sceneFileSeeker looks up a child named \"Flag\" under \"Finish\""},
    {"bad_include.json", "", "", "include[0]", "cannot read the included file"},
    {"include_not_list.json", "", "", "include", "expected a list of file paths, found a text"},
    {"include_cycle_a.json", "include_cycle_b.json", "", "include[0]", "include cycle: "},
    {"include_twice.json", "", "", "include[1]", "parts/one.json\" is included twice"},
    {"missing_template.json", "", "Ball", "template", "cannot read the template file"},
    {"template_not_text.json", "", "Ball", "template", "expected the path of a template file, found a number"},
    {"dev_only_not_bool.json", "", "Tools", "devOnly", "expected true or false, found a text"},
    {"template_two_roots.json", "templates/two_roots.json", "", "objects",
     "a template needs exactly one root object, found 2"},
    {"template_no_root.json", "templates/no_root.json", "", "objects",
     "a template needs exactly one root object, found 0"},
    {"template_no_root.json", "", "", "objects[0]", "the object has no \"name\" and no usable template"},
    {"template_cycle.json", "templates/cycle_b.json", "B", "template", "template cycle: "},
    {"template_ambiguous_child.json", "", "Cart/Wheel", "", "the template has 2 children named \"Wheel\""},
    {"template_include.json", "templates/includes.json", "", "include", "a template file cannot include other files"},
    {"template_bad_ref.json", "templates/bad_ref.json", "Cart", "sceneFileProbe.target",
     "no object at \"Cart/Wheel\" in this copy of the template: \"Cart A\" has no child named \"Wheel\""},
    {"unknown_look.json", "", "Ball", "sprite.look", "unknown look \"oragne\" (did you mean \"orange\"?)"},
    {"unknown_look.json", "", "Canvas/Icon", "image.look",
     "unknown look \"star-fright\" (the looks are orange, fish, tomato, football, lemon, quillo, star, flag, "
     "spikes, spring, saw, checkpoint, cloud, water, crate, grass, "},
    // The list of looks grows with the levels; its end says how a frightened face is named.
    {"unknown_look.json", "", "Canvas/Icon", "image.look",
     "; a character's look ending in \"-fright\" shows its frightened face)"},
    {"duplicate_key.json", "", "Box", "position", "the key \"position\" is written twice"},
    {"duplicate_field.json", "", "Box", "sprite.color", "the key \"color\" is written twice"},
    {"unknown_key.json", "", "Box", "positon", "unknown object key \"positon\" (did you mean \"position\"?)"},
    {"unknown_file_key.json", "", "", "objets", "unknown key \"objets\" (did you mean \"objects\"?)"},
    {"bad_layer.json", "", "Box", "layer", "expected a whole number from 0 to 31, found the number 40"},
    {"bad_rotation.json", "", "Box", "rotation", "found a list of 2 items"},
    {"bad_tag.json", "", "Box", "tag", "expected a non-empty text, found an empty text"},
    {"bad_active.json", "", "Box", "active", "expected true or false, found a number"},
    {"huge_position.json", "", "Box", "position", "the number 1e+300 is out of range"},
    {"huge_field.json", "", "Box", "sceneFileProbe.power", "the number -1e+200 is out of range"},
    {"name_slash.json", "", "objects[0]", "name", "a name cannot contain \"/\""},
    {"no_name.json", "", "Box", "children[0]", "the object has no \"name\""},
    {"object_not_object.json", "", "", "objects[0]", "expected an object {\"name\": ...}, found a number"},
    {"component_not_object.json", "", "Box", "components[0]", "expected a component {\"type\": ...}, found a text"},
    {"component_no_type.json", "", "Box", "components[0]", "the component has no \"type\""},
    {"children_not_list.json", "", "Box", "children", "expected a list of objects, found an object"},
    {"required_missing.json", "", "Box", "sceneFileNeeds.anchor",
     "not set: sceneFileNeeds always uses it (an object path)"},
    {"required_null.json", "", "Box", "sceneFileNeeds.anchor", "not set: sceneFileNeeds always uses it"},
    {"required_null.json", "", "Box", "sceneFileNeeds.stops",
     "item 1 is not set: sceneFileNeeds uses every item (an object path)"},
    // Left out by both the template and the copy: told at the entry that placed the copy.
    {"required_in_copy.json", "", "Copy", "sceneFileNeeds.anchor", "not set: sceneFileNeeds always uses it"},
    {"out_of_range.json", "", "Fast", "sceneFileNeeds.speed",
     "expected a number from 0 to 10, found 12 (the default is 1)"},
    {"out_of_range.json", "", "Dead", "sceneFileNeeds.lives",
     "expected a whole number of 0 or more, found -1 (the default is 3)"},
    {"out_of_range.json", "", "Mix", "sceneFileNeeds.mix", "item 1: expected a number from 0 to 1, found 2"},
    {"out_of_range.json", "", "Gear", "sceneFileNeeds.gear",
     "\"fsat\" is not one of \"slow\", \"fast\" (did you mean \"fast\"?)"},
    {"override_unknown.json", "", "Canvs", "name",
     "no included file has a root object named \"Canvs\" (did you mean \"Canvas\"?); an override changes one of those"},
    {"override_ambiguous.json", "", "Twin", "name",
     "the included files have 2 root objects named \"Twin\", so this override cannot tell which one to change"},
    {"override_template.json", "", "Canvas", "template",
     "an override changes an included object; it cannot name a template"},
    {"override_no_name.json", "", "", "override[0]",
     "an override needs the \"name\" of the included object it changes"},
    {"override_field.json", "", "Canvas/Pause", "rect.sise", "rect has no field \"sise\" (did you mean \"size\"?)"},
    {"top_level_list.json", "", "", "", "a content file holds {\"include\": [...], \"objects\": [...]}, found a list"},
};

// The parameter comes from WithParamInterface because SceneFileTest already brings in the
// GoogleTest base class, and TestWithParam would add a second one. The base cannot be
// SceneFileLoad, whose SetUp loads the good level and leaves the counter at 2.
class SceneFileErrors : public SceneFileTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(SceneFileErrors, NamesFileObjectAndFieldAndRunsNoSetUp) {
    const BrokenCase& c = GetParam();
    std::string scene = fixture(std::string("broken/") + c.scene);
    // An empty file name in the row means that the error is expected in the scene file itself.
    std::string file = *c.file ? fixture(std::string("broken/") + c.file) : scene;
    load(scene);
    SCOPED_TRACE(all());
    ASSERT_FALSE(diags.empty());
    // The loop does not stop at a match, so the last one counts. A row's message part must
    // therefore fit one diagnostic only: "always uses it" picks out the anchor in
    // required_null.json, and "uses every item" the stops.
    const Diagnostic* hit = nullptr;
    for (const Diagnostic& d : diags.items)
        if (d.message.find(c.message) != std::string::npos && sameFile(d.file) == sameFile(file)) hit = &d;
    ASSERT_NE(hit, nullptr) << "no message with: " << c.message;
    EXPECT_EQ(hit->object, c.object);
    EXPECT_EQ(hit->field, c.field);
    if (c.line) {
        EXPECT_EQ(hit->line, c.line);
        EXPECT_EQ(hit->column, c.column);
    }
    // One error anywhere in the content must keep set-up from running at all, even on objects that
    // have nothing wrong.
    EXPECT_EQ(SceneFileProbe::setUps, 0);
}

INSTANTIATE_TEST_SUITE_P(SceneFile, SceneFileErrors, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenCase>& testInfo) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores. The index keeps rows for the same scene apart, and the
                             // first row, malformed.json, becomes "malformed_0".
                             std::string n = testInfo.param.scene;
                             n = n.substr(0, n.find('.')) + "_" + std::to_string(testInfo.index);
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(SceneFileTest, EveryErrorOfAFileComesOutOfOneLoad) {
    load(fixture("broken/many_errors.json"));
    SCOPED_TRACE(all());
    // The parts come from different steps of a load: component types, field values, references and
    // run-time lookups. An early mistake must not keep the later steps from reporting theirs.
    for (const char* part : {"unknown component type \"sprit\"", "sprite has no field \"colour\"",
                             "expected a whole number, found 1.5", "no object named \"Lock\"",
                             "looks up an object named \"Finish\" that the scene lacks"})
        EXPECT_TRUE(anyContains(part)) << part;
    EXPECT_EQ(SceneFileProbe::setUps, 0);
    // The objects are there, so later errors could name them; nothing was attached or set up.
    EXPECT_NE(h.scene().findPath("Player"), nullptr);
}

TEST_F(SceneFileTest, ARequiredReferenceThatIsRefusedIsToldOnceAndAnOptionalOneNever) {
    loadText(R"({ "objects": [ { "name": "Box", "components": [
                  { "type": "sceneFileNeeds", "anchor": "Bxo", "stops": ["Box"] } ] } ] })");
    // The refused anchor stays null, and the check for required fields must not report it again as
    // not set. The stops are given, so they add nothing either.
    ASSERT_EQ(diags.items.size(), 1u) << all();  // nothing about "spare", nor "anchor" twice
    EXPECT_EQ(diags.items[0].field, "sceneFileNeeds.anchor");
    EXPECT_NE(diags.items[0].message.find("no object named \"Bxo\" (did you mean \"Box\"?)"), std::string::npos) << all();
}

TEST_F(SceneFileTest, AComponentSwitchedOffIsNotCheckedForRequiredReferences) {
    // Both required fields are left out here, so an enabled component would give errors.
    loadText(R"({ "objects": [ { "name": "Box", "components": [ { "type": "sceneFileNeeds", "enabled": false } ] } ] })");
    EXPECT_TRUE(diags.empty()) << all();
}

TEST_F(SceneFileTest, AnErrorInATemplateIsReportedOnceAtTheTemplateNamingTheScene) {
    load(fixture("broken/template_reused.json"));
    // The scene uses the template more than once, yet the shared mistake must give a single
    // diagnostic and not one for each copy.
    ASSERT_EQ(diags.items.size(), 1u) << all();
    const Diagnostic& d = diags.items[0];
    EXPECT_EQ(sameFile(d.file), sameFile(fixture("broken/templates/bad_shape.json")));
    EXPECT_EQ(d.object, "Bad");
    EXPECT_EQ(d.field, "sprite.shape");
    EXPECT_EQ(d.usedBy, "\"" + fixture("broken/template_reused.json") + "\"");
    // Pins the exact wording of a formatted diagnostic. It is built from `d.file` as stored,
    // because the path may be spelled differently from the fixture's.
    EXPECT_EQ(d.format(), d.file + ": object \"Bad\", field \"sprite.shape\": " + d.message + " (used by " + d.usedBy + ")");
}

TEST_F(SceneFileTest, MissingSceneFileIsOneClearError) {
    load(fixture("broken/no_such_scene.json"));
    // A file that cannot be read must not also be reported as malformed JSON.
    ASSERT_EQ(diags.items.size(), 1u) << all();
    EXPECT_NE(diags.items[0].message.find("cannot read the scene file: no such file"), std::string::npos);
}

// --- hostile content: never a crash or a hang, always a message -------------------------------

std::string nested(int levels) {
    // For two levels this gives {"objects": [{"name": "n", "children": [{"name": "n", "children":
    // []}]}]}. Each level adds two levels of JSON, an object and a list, so 70 levels make 142
    // with the outer pair. That stays under the JSON limit of 200 and reaches the object limit of
    // 64.
    std::string s = "{\"objects\": [";
    for (int i = 0; i < levels; ++i) s += "{\"name\": \"n\", \"children\": [";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s + "]}";
}

std::string junk() {
    std::string s;
    // The bytes are the same in every run, so a failure can be repeated. The factor is odd, so
    // each run of 256 steps gives every byte value once, starting with 0.
    for (int i = 0; i < 4096; ++i) s += static_cast<char>((i * 7919) & 0xff);
    return s;
}

std::string longList() {
    std::string s = "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"sceneFileProbe\", \"weights\": [0";
    // With the leading 0 the list has 20001 items, about twice the number allowed.
    for (int i = 0; i < 20000; ++i) s += ",1";
    return s + "]}]}]}";
}

TEST_F(SceneFileTest, HostileTextGivesAMessage) {
    struct Case {
        std::string text;
        const char* message;
    };
    // Each text aims at a different guard, and the message shows which one caught it. The number
    // 1e999 is too large for a double, so parsing itself fails, whereas the 1e+300 in the broken
    // fixtures does fit one and gets the "out of range" message instead. Texts with many mistakes
    // need only one of their messages to match.
    const std::vector<Case> cases = {
        {std::string(100000, '['), "nest deeper than 200 levels"},
        {nested(70), "objects nest deeper than 64 levels"},
        {junk(), "malformed JSON"},
        {"", "malformed JSON"},
        {"{\"objects\": [{\"name\": \"A\", \"position\": [1e999, 0]}]}", "malformed JSON: number overflow"},
        {"{\"include\": 5, \"objects\": [null, true, \"x\", {\"name\": 5}, {\"name\": \"A\", "
         "\"components\": [null, {\"type\": 5}, {\"type\": \"sprite\", \"size\": {\"x\": 1}}], \"children\": [[]]}]}",
         "expected a list of file paths"},
        {longList(), "at most 10000 are allowed"},
        {"{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"sprite\", \"size\": [1, 2, 3, 4, 5], "
         "\"points\": [[1], [\"a\", 2]], \"color\": [2, 0, 0]}]}]}",
         "expected [x, y], found a list"},
    };
    for (const Case& c : cases) {
        // Without a fresh list, the empty text would pass on the "malformed JSON" message left by
        // the junk before it.
        diags = Diagnostics();
        // Only the first 80 characters go into the trace, as one of the texts is 100000 characters
        // long.
        SCOPED_TRACE(c.text.substr(0, 80));
        loadText(c.text);
        EXPECT_TRUE(anyContains(c.message)) << all();
    }
    EXPECT_EQ(SceneFileProbe::setUps, 0);
}

TEST_F(SceneFileTest, TemplateBombStopsAtTheObjectLimit) {
    // Each level's template holds ten copies of the next: 10^8 objects if nothing stopped it.
    test::TempDir dir;
    // Files t0 to t7 each name the next one ten times, and no file leads back to itself, so the
    // cycle check cannot end this. The count can: the root and five levels below it already make 1
    // + 10 + 100 + 1000 + 10000 + 100000 = 111111 objects.
    for (int level = 0; level < 8; ++level) {
        std::string children;
        for (int i = 0; i < 10; ++i)
            children += std::string(i ? "," : "") + "{\"name\": \"c" + std::to_string(i) + "\", \"template\": \"t" +
                        std::to_string(level + 1) + ".json\"}";
        writeFile(dir.file("t" + std::to_string(level) + ".json"),
                  "{\"objects\": [{\"name\": \"t\", \"children\": [" + children + "]}]}");
    }
    // The leaf names no template, so the chain ends here with valid files throughout.
    writeFile(dir.file("t8.json"), "{\"objects\": [{\"name\": \"leaf\"}]}");
    writeFile(dir.file("scene.json"), "{\"objects\": [{\"name\": \"Bomb\", \"template\": \"t0.json\"}]}");
    load(dir.file("scene.json"));
    EXPECT_TRUE(anyContains("more than 100000 objects")) << all();
}

TEST_F(SceneFileTest, FileIncludingItselfIsACycle) {
    test::TempDir dir;
    // The include is spelled "./self.json" while the load is given the path without the dot, so
    // the cycle must be recognised by the file and not by the spelling.
    writeFile(dir.file("self.json"), "{\"include\": [\"./self.json\"], \"objects\": [{\"name\": \"A\"}]}");
    load(dir.file("self.json"));
    EXPECT_TRUE(anyContains("include cycle")) << all();
}

// --- developer tools -----------------------------------------------------------------------------

TEST_F(SceneFileTest, DevOnlyObjectsAreBuiltInDeveloperModeOnlyWithEverythingBelowThem) {
    struct Case {
        bool developer;
        std::vector<std::string> roots;
        bool cheat;
        // Developer mode adds four set-ups, 6 against 2, all from objects that a player's game
        // does not build.
        int setUps;
    };
    for (const Case& c :
         {Case{false, {"Game", "Box"}, false, 2}, Case{true, {"Game", "Tools", "Spare Box", "Box"}, true, 6}}) {
        SCOPED_TRACE(c.developer ? "developer mode" : "a player's game");
        // Both cases run in one test and share the static counter, so it is cleared before each
        // load.
        SceneFileProbe::setUps = 0;
        SceneLoadOptions options;
        options.developer = c.developer;
        load(fixture("dev/dev.json"), options);
        ASSERT_TRUE(diags.empty()) << all();
        std::vector<std::string> roots;
        for (Object* r : h.scene().roots()) roots.push_back(r->name());
        EXPECT_EQ(roots, c.roots);
        EXPECT_EQ(h.scene().findPath("Game/Cheat") != nullptr, c.cheat);
        EXPECT_EQ(h.scene().findPath("Tools/Button") != nullptr, c.developer);
        EXPECT_NE(h.scene().findPath("Game/Score"), nullptr) << "devOnly false is an ordinary object";
        EXPECT_EQ(SceneFileProbe::setUps, c.setUps);
        // The button exists in developer mode only, and `comp` would throw on the missing path
        // otherwise.
        if (c.developer) {
            EXPECT_EQ(comp<SceneFileProbe>("Tools/Button").target, &at("Tools"));
        }
    }
}

TEST_F(SceneFileTest, FileSceneBuilderFollowsTheRuntimesDeveloperMode) {
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        test::TempDir dir;
        // The order of these locals matters: the runtime holds a plain pointer to the preferences,
        // so they must outlive it. Locals are destroyed in reverse, so the runtime goes first,
        // then the preferences, then the directory with their file.
        auto prefs = SqlitePrefs::open(dir.file("prefs.sqlite"));
        RuntimeOptions options{prefs.get(), nullptr, false, {1280, 720}};
        options.developer = developer;
        // Developer mode is read from the options on construction, so each turn needs a runtime of
        // its own and cannot use the fixture's.
        Runtime runtime(options);
        EXPECT_EQ(runtime.developer(), developer);
        Manifest m;
        // This manifest has no path of its own, so the scene is given by its full path.
        m.scenes.push_back({"dev", fixture("dev/dev.json")});
        runtime.setManifest(m);
        runtime.setSceneBuilder(fileSceneBuilder());
        SceneRuntime& s = runtime.startScene("dev");
        EXPECT_EQ(s.findPath("Tools") != nullptr, developer);
        EXPECT_NE(s.findPath("Game"), nullptr);
    }
}

// --- the runtime's scene builder ---------------------------------------------------------------

TEST_F(SceneFileTest, FileSceneBuilderBuildsGoodScenesAndRefusesBrokenOnes) {
    Manifest m;
    // The scene files below are named relative to the folder of this path. The manifest itself is
    // filled in here and not read from disk.
    m.path = fixture("manifest-in-memory.json");
    m.scenes.push_back({"good", "good/level.json"});
    m.scenes.push_back({"broken", "broken/many_errors.json"});
    h.runtime.setManifest(m);
    h.runtime.setSceneBuilder(fileSceneBuilder());

    SceneRuntime& s = h.runtime.startScene("good");
    EXPECT_NE(s.findPath("Level/Player"), nullptr);
    EXPECT_EQ(SceneFileProbe::setUps, 2);

    // The good scene has left the counter at 2, so it must be cleared for the zero check at the
    // end to speak for the broken scene alone.
    SceneFileProbe::setUps = 0;
    try {
        h.runtime.startScene("broken");
        // Reached only when no exception was thrown. The try block is used so that the text of the
        // exception can be checked as well as its type.
        ADD_FAILURE() << "a broken scene was started";
    } catch (const ContentError& e) {
        std::string what = e.what();
        // The exception must carry the formatted diagnostics with file, object and field. The
        // check after it looks for a second error, so the text cannot stop at the first.
        EXPECT_NE(what.find("many_errors.json: object \"Box\", field \"components[0]\": unknown component type"),
                  std::string::npos) << what;
        EXPECT_NE(what.find("no object named \"Lock\""), std::string::npos) << what;
    }
    EXPECT_EQ(SceneFileProbe::setUps, 0);
}

}  // namespace
}  // namespace plimo
