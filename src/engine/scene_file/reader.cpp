/*
 * Reads content files into a tree of object entries with includes, overrides and templates already
 * applied. readScene starts addFileObjects, which goes through the includes depth first, then
 * applies the file's overrides, then adds its own objects. parseObject reads one entry and its
 * children; if the entry names a template, templateFor supplies the built template, and mergeInto
 * writes the entry over a copy of it. Files and built templates are cached and shared, the two
 * stacks reveal cycles, and one budget limits the objects. Problems go to the reporter, and
 * reading goes on where it can.
 */
#include "engine/scene_file/reader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/scene_file/limits.h"
#include "engine/scene_file/merge.h"
#include "engine/scene_file/suggestions.h"
#include "engine/scene_file/values.h"

namespace plimo::scenefile {

namespace {

namespace fs = std::filesystem;

const char* const kObjectKeys[] = {"name",     "tag",   "active",   "devOnly",    "layer",   "position",
                                   "rotation", "scale", "children", "components", "template"};
const char* const kFileKeys[] = {"include", "override", "objects"};

// Gives one file one key however its path is spelt, so it is loaded once and cycles are noticed.
// weakly_canonical also accepts a path that does not exist; if the file system reports an error,
// the key comes from the text of the path alone.
std::string canonicalKey(const std::string& path) {
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    if (ec) return fs::path(path).lexically_normal().string();
    fs::path c = fs::weakly_canonical(abs, ec);
    return ec ? abs.lexically_normal().string() : c.string();
}

// Relative paths start at the folder of the file that names them, not at the working directory:
// "../tiles/wall.json" in "levels/one.json" becomes "tiles/wall.json".
std::string besides(const SourceFile& from, const std::string& rel) {
    fs::path p(rel);
    if (p.is_absolute()) return p.lexically_normal().string();
    return (fs::path(from.display).parent_path() / p).lexically_normal().string();
}

// Skips the files that led to the cycle but are not in it: with a, b, c on the stack and b met
// again, the text is "b -> c -> b".
std::string chain(const std::vector<SourceFile*>& stack, const SourceFile* again) {
    std::string s;
    bool on = false;
    for (const SourceFile* f : stack) {
        on = on || f == again;
        if (on) s += f->display + " -> ";
    }
    return s + again->display;
}

}  // namespace

// A syntax error is reported here, once, when the file is loaded. The file stays cached with
// `parsed` unset, and later references to it get null without a second message.
void SceneReader::parseInto(SourceFile& f, const std::string& text) {
    ParsedJson p = parseJson(text);
    if (!p.ok) {
        reporter_.report(&f, "", "", p.message, p.line, p.column);
        return;
    }
    f.doc = std::move(p.doc);
    f.parsed = true;
}

SourceFile* SceneReader::fileAt(const std::string& path) {
    // Most lookups repeat a path already seen (a template used for every tile).
    if (auto seen = byPath_.find(path); seen != byPath_.end()) return seen->second;
    // Two spellings of one file miss byPath_ separately but meet in files_ under the same key;
    // each spelling is then remembered, so the file system is asked once per spelling.
    std::string key = canonicalKey(path);
    auto it = files_.find(key);
    if (it != files_.end()) {
        byPath_[path] = it->second.get();
        return it->second.get();
    }
    auto f = std::make_unique<SourceFile>();
    f->display = path;
    f->key = key;
    std::string text;
    f->readable = readText(path, text, f->whyUnreadable);
    // The map takes over ownership, but the SourceFile itself stays where it is on the heap, so
    // this pointer remains good for the caches, stacks and origins.
    SourceFile* raw = f.get();
    files_[key] = std::move(f);
    byPath_[path] = raw;
    // An unreadable file is cached too and is not tried again; each place that refers to it
    // reports the reason kept in whyUnreadable.
    if (raw->readable) parseInto(*raw, text);
    return raw;
}

// Registers text under the key its name would have as a file, so an include or template that leads
// to that path gets this text instead of the disk's. Call it before the path is looked up: storing
// under a key already in use frees the SourceFile that others point to.
SourceFile* SceneReader::addText(const std::string& text, const std::string& name) {
    auto f = std::make_unique<SourceFile>();
    f->display = name;
    f->key = canonicalKey(name);
    f->readable = true;
    SourceFile* raw = f.get();
    files_[f->key] = std::move(f);
    parseInto(*raw, text);
    return raw;
}

const Origin* SceneReader::origin(const SourceFile& f, std::string path) {
    // Entries keep the returned pointer, so origins_ has to be a container whose elements stay in
    // place as it grows.
    origins_.push_back(Origin{&f, std::move(path)});
    return &origins_.back();
}

// A path value in `from` naming another content file; null (reported) when unusable.
SourceFile* SceneReader::referencedFile(const SourceFile& from, const std::string& object, const std::string& field,
                                        JV value, const char* what) {
    if (!value.isString()) {
        reporter_.report(&from, object, field, std::string("expected the path of a ") + what + " file, found " + jsonKind(value));
        return nullptr;
    }
    std::string rel = value.str();
    if (rel.empty()) {
        reporter_.report(&from, object, field, std::string("the ") + what + " path is empty");
        return nullptr;
    }
    // Refused unread: a message about the file must not show what it holds.
    const std::string path = besides(from, rel);
    // Asked once per path (and whether it was written absolute): a template used for every
    // tile is named hundreds of times.
    auto [known, fresh] = refusals_.try_emplace(path + (fs::path(rel).is_absolute() ? "\x1f"
                                                                                      "absolute"
                                                                                    : ""));
    // An empty answer means the path is allowed, and it is cached like a refusal. The message
    // below is still written for each place that names a refused file.
    if (fresh) known->second = root_.refusal(rel, path);
    if (const std::string& why = known->second; !why.empty()) {
        reporter_.report(&from, object, field, std::string("the ") + what + " file " + q(rel) + " " + why);
        return nullptr;
    }
    SourceFile* f = fileAt(path);
    if (!f->readable) {
        reporter_.report(&from, object, field,
                         std::string("cannot read the ") + what + " file " + q(rel) + ": " + f->whyUnreadable);
        return nullptr;
    }
    return f->parsed ? f : nullptr;  // malformed files were reported with line and column
}

std::vector<ObjEntry> SceneReader::readScene(SourceFile& f) {
    std::vector<ObjEntry> roots;
    included_[&f] = "";
    // With the scene file itself on the stack, an included file that includes the scene is found
    // to be a cycle.
    includeStack_.push_back(&f);
    addFileObjects(f, roots);
    includeStack_.pop_back();
    return roots;
}

void SceneReader::addFileObjects(SourceFile& f, std::vector<ObjEntry>& roots) {
    JV r = f.root();
    if (!r.isObject()) {
        reporter_.report(&f, "", "", std::string("a content file holds {\"include\": [...], \"objects\": [...]}, found ") + jsonKind(r));
        return;
    }
    checkKeys(f, "", r);
    for (size_t k = 0; k < r.size(); ++k) {
        std::string key(r.key(k));
        if (key != "include" && key != "override" && key != "objects")
            reporter_.report(&f, "", key, "unknown key " + q(key) + didYouMean(key, kFileKeys) +
                                              "; a content file has \"include\", \"override\" and \"objects\"");
    }
    // `roots` may already hold objects from files read earlier. Only those added from this index
    // on came through this file's includes: with 5 roots before and 3 included, overrides can
    // reach indexes 5 to 7.
    size_t firstIncluded = roots.size();
    if (JV inc = r.find("include"); inc.valid()) {
        if (!inc.isArray()) {
            reporter_.report(&f, "", "include", std::string("expected a list of file paths, found ") + jsonKind(inc));
        } else {
            for (size_t i = 0; i < inc.size(); ++i) {
                std::string field = "include[" + std::to_string(i) + "]";
                SourceFile* g = referencedFile(f, "", field, inc[i], "included");
                if (!g) continue;
                // Must come before the test for a second include: a file on the stack is also in
                // included_ and would be reported as included twice, without the chain that
                // explains it.
                if (std::find(includeStack_.begin(), includeStack_.end(), g) != includeStack_.end()) {
                    reporter_.report(&f, "", field, "include cycle: " + chain(includeStack_, g));
                    continue;
                }
                // This holds for the whole scene, not per file: two files that both include a
                // third would otherwise bring its objects in twice.
                if (auto seen = included_.find(g); seen != included_.end()) {
                    reporter_.report(
                        &f, "", field,
                        q(inc[i].text()) + " is included twice" +
                            (seen->second.empty() ? std::string() : " (also by " + inQuotes(seen->second) + ")"));
                    continue;
                }
                // Recorded before going down, so the files below already see this one as taken.
                included_[g] = f.display;
                includeStack_.push_back(g);
                addFileObjects(*g, roots);
                includeStack_.pop_back();
            }
        }
    }
    // Runs between the includes and this file's own objects, since only the included ones may be
    // changed.
    if (JV changes = r.find("override"); changes.valid()) overrideIncluded(f, changes, roots, firstIncluded);
    if (JV objs = r.find("objects"); objs.valid()) {
        if (!objs.isArray()) {
            reporter_.report(&f, "", "objects", std::string("expected a list of objects, found ") + jsonKind(objs));
            return;
        }
        roots.reserve(roots.size() + objs.size());
        for (size_t i = 0; i < objs.size(); ++i) {
            ObjEntry s;
            // A rejected entry is left out with its children; its siblings are still read.
            if (parseObject(objs[i], f, "", "objects", i, 0, s)) roots.push_back(std::move(s));
        }
    }
}

// Each entry changes the root object of that name among those the file's includes brought,
// by the template merge rule. An explicit list, not a name match in "objects": an object
// written there is always a new one, as it was before overrides existed, and a misspelt
// override is an error instead of a silent second object.
void SceneReader::overrideIncluded(SourceFile& f, JV list, std::vector<ObjEntry>& roots, size_t firstIncluded) {
    if (!list.isArray()) {
        reporter_.report(&f, "", "override", std::string("expected a list of objects, found ") + jsonKind(list));
        return;
    }
    // Overrides merge in place and add no roots, so this range and the indexes in `hits` stay
    // valid through the loop.
    const size_t endIncluded = roots.size();
    for (size_t i = 0; i < list.size(); ++i) {
        JV j = list[i];
        std::string slot = "override[" + std::to_string(i) + "]";
        // Anything that is not an object passes this test and the next, and parseObject then
        // reports what it found.
        if (j.isObject() && !j.find("name").valid()) {
            reporter_.report(&f, "", slot, "an override needs the \"name\" of the included object it changes");
            continue;
        }
        if (j.isObject() && j.find("template").valid()) {
            JV n = j.find("name");
            reporter_.report(&f, n.isString() ? n.str() : slot, "template",
                             "an override changes an included object; it cannot name a template");
            continue;
        }
        ObjEntry e;
        if (!parseObject(j, f, "", "override", i, 0, e)) continue;
        // All matches are collected because both none and several are errors. Two overrides of the
        // same object are applied in the order written, so the later one wins where both give a
        // key.
        std::vector<size_t> hits;
        for (size_t k = firstIncluded; k < endIncluded; ++k)
            if (roots[k].name == e.name) hits.push_back(k);
        if (hits.size() == 1) {
            mergeInto(roots[hits[0]], std::move(e), reporter_, "the included object");
            continue;
        }
        if (hits.empty()) {
            std::vector<std::string_view> names;
            for (size_t k = firstIncluded; k < endIncluded; ++k) names.push_back(roots[k].name);
            reporter_.report(&f, e.name, "name",
                             firstIncluded == endIncluded
                                 ? std::string("nothing to override: the file includes no objects")
                                 : "no included file has a root object named " + q(e.name) + didYouMean(e.name, names) +
                                       "; an override changes one of those, it does not add objects");
            continue;
        }
        reporter_.report(&f, e.name, "name",
                         "the included files have " + std::to_string(hits.size()) + " root objects named " + q(e.name) +
                             ", so this override cannot tell which one to change; rename one of them");
    }
}

// A key written twice in one object is a slip; the last one would silently win.
void SceneReader::checkKeys(const SourceFile& f, const std::string& object, JV obj) {
    if (auto dup = duplicateKey(obj)) reporter_.report(&f, object, *dup, "the key " + q(*dup) + " is written twice");
}

// Builds a template at its first use and returns the same entry afterwards. The entry belongs to
// the SourceFile and is shared by all its users, so callers copy it before changing anything.
// `file` is set to the template's file, or to null if that could not be used.
const ObjEntry* SceneReader::templateFor(SourceFile& from, const std::string& object, JV value, SourceFile*& file) {
    SourceFile* t = referencedFile(from, object, "template", value, "template");
    file = t;
    if (!t) return nullptr;
    switch (t->tmpl) {
        case SourceFile::Template::Built: return t->templ.get();
        // Silent, because the reason was reported when the build failed.
        case SourceFile::Template::Failed: return nullptr;
        case SourceFile::Template::Building:
            reporter_.report(&from, object, "template", "template cycle: " + chain(templateStack_, t));
            return nullptr;
        case SourceFile::Template::NotBuilt: break;
    }
    // With 16 templates in progress the next one is refused. Its state is still NotBuilt, so a use
    // from a shallower place can build it later.
    if (templateStack_.size() >= kMaxTemplateNesting) {
        reporter_.report(&from, object, "template", "templates use templates more than " + std::to_string(kMaxTemplateNesting) + " levels deep");
        return nullptr;
    }
    // Has to be set before the build, which comes back here for the templates used inside; this
    // state is how a template that uses itself is recognised.
    t->tmpl = SourceFile::Template::Building;
    templateStack_.push_back(t);
    std::unique_ptr<ObjEntry> entry = buildTemplate(*t);
    templateStack_.pop_back();
    // Read before the move below, which leaves `entry` empty.
    t->tmpl = entry ? SourceFile::Template::Built : SourceFile::Template::Failed;
    t->templ = std::move(entry);
    return t->templ.get();
}

// A key that does not belong is reported but does not fail the template; only a missing or wrong
// "objects" list or an unusable root object does.
std::unique_ptr<ObjEntry> SceneReader::buildTemplate(SourceFile& t) {
    JV r = t.root();
    if (!r.isObject()) {
        reporter_.report(&t, "", "", std::string("a template file holds {\"objects\": [one object]}, found ") + jsonKind(r));
        return nullptr;
    }
    checkKeys(t, "", r);
    for (size_t k = 0; k < r.size(); ++k) {
        std::string key(r.key(k));
        if (key == "include") reporter_.report(&t, "", "include", "a template file cannot include other files");
        else if (key == "override")
            reporter_.report(&t, "", "override", "a template file includes no files, so it has nothing to override");
        else if (key != "objects")
            reporter_.report(&t, "", key, "unknown key " + q(key) + didYouMean(key, kFileKeys) + "; a template file has \"objects\"");
    }
    JV objs = r.find("objects");
    if (!objs.valid() || !objs.isArray()) {
        reporter_.report(&t, "", "objects", "a template file needs \"objects\": a list with its one root object");
        return nullptr;
    }
    if (objs.size() != 1) {
        reporter_.report(&t, "", "objects", "a template needs exactly one root object, found " + std::to_string(objs.size()));
        return nullptr;
    }
    auto entry = std::make_unique<ObjEntry>();
    // Depth and path start afresh, so the nesting limit applies to each file by itself and
    // messages give the place inside the template file.
    if (!parseObject(objs[0], t, "", "objects", 0, 0, *entry)) return nullptr;
    return entry;
}

// Charges `more` objects to the scene, or returns true and charges nothing. The message appears
// once, against the scene file, since the limit belongs to no single entry. An entry that uses a
// template of 4 objects is charged 1 for itself and 4 for the copy.
bool SceneReader::overBudget(size_t more) {
    if (budget_ + more <= kMaxObjects) {
        budget_ += more;
        return false;
    }
    if (!budgetReported_) {
        budgetReported_ = true;
        reporter_.report(reporter_.sceneFile(), "", "",
                         "the scene has more than " + std::to_string(kMaxObjects) + " objects (templates counted)");
    }
    return true;
}

void SceneReader::refuse(SourceFile& file, const std::string& path, const std::string& key, JV v, const std::string& wanted) {
    // A value with a range problem gets that message, as "expected a number, found 1e300" would
    // not tell what is wrong.
    std::string range = rangeProblem(v);
    reporter_.report(&file, path, key, range.empty() ? "expected " + wanted + ", found " + valueText(v) : range);
}

// `list` and `index` name the entry ("children", 3) for messages about an entry without a name.
bool SceneReader::parseObject(JV j, SourceFile& file, const std::string& parentPath, const char* list, size_t index,
                              int depth, ObjEntry& out) {
    // Lambdas, so these texts are put together only for an entry that needs them.
    auto slot = [&] { return std::string(list) + "[" + std::to_string(index) + "]"; };
    auto where = [&] { return parentPath.empty() ? slot() : parentPath + "/" + slot(); };
    if (!j.isObject()) {
        reporter_.report(&file, parentPath, slot(), std::string("expected an object {\"name\": ...}, found ") + jsonKind(j));
        return false;
    }
    // Depth counts from 0, so levels 0 to 63 are read and an object at depth 64 is refused.
    if (depth >= kMaxFileDepth) {
        reporter_.report(&file, parentPath, slot(), "objects nest deeper than " + std::to_string(kMaxFileDepth) + " levels");
        return false;
    }
    // Once the limit has been reported, every further entry is dropped without a message, which
    // ends the reading of an oversized scene quickly. The flag is tested first so that nothing
    // more is charged.
    if (budgetReported_ || overBudget(1)) return false;

    std::optional<std::string> name;
    if (JV n = j.find("name"); n.valid()) {
        if (!n.isString() || n.text().empty()) {
            reporter_.report(&file, where(), "name", "expected a non-empty text, found " + valueText(n));
            return false;
        }
        name = n.str();
        if (name->find('/') != std::string::npos) {
            reporter_.report(&file, where(), "name", "a name cannot contain \"/\": it separates the names of a path");
            return false;
        }
    }
    // Without a name the path uses the entry's position, such as "Room/children[3]", until a
    // template supplies the name.
    std::string path = name ? (parentPath.empty() ? *name : parentPath + "/" + *name) : where();

    // The template copy, if any, is the base the entry changes.
    ObjEntry base;
    bool haveBase = false;
    JV tj = j.find("template");
    if (tj.valid()) {
        SourceFile* tf = nullptr;
        if (const ObjEntry* t = templateFor(file, path, tj, tf)) {
            // The whole size of the template is charged before it is copied, so an expansion that
            // is too large is refused before it takes memory.
            if (!overBudget(t->count)) {
                base = *t;
                // The root's name from the template file is kept here because the merge below
                // replaces it, and references written in the template may start with it. If the
                // template's root uses a template too, that scope is already in the list, so the
                // innermost comes first.
                base.scopes.push_back(TemplateScope{tf, t->name});
                haveBase = true;
            }
        }
    }
    if (!name) {
        if (!haveBase) {
            reporter_.report(&file, parentPath, slot(), tj.valid() ? "the object has no \"name\" and no usable template" : "the object has no \"name\"");
            return false;
        }
        // An entry without a name takes that of the template's root, and its path is made again to
        // match.
        name = base.name;
        path = parentPath.empty() ? *name : parentPath + "/" + *name;
    }

    // The entry's keys are gathered apart from the template's copy, so that mergeInto changes only
    // what was written.
    ObjEntry e;
    e.name = *name;
    e.origin = origin(file, path);
    // Set even if the template could not be used: naming one makes the entry a new object, and
    // mergeInto must not take it for a change to an inherited child of the same name.
    e.hasTemplate = tj.valid();
    checkKeys(file, path, j);
    for (size_t k = 0; k < j.size(); ++k) {
        std::string_view key = j.key(k);
        JV v = j.value(k);
        if (key == "name" || key == "template") continue;
        if (key == "tag") {
            if (v.isString() && !v.text().empty()) e.tag = v.str();
            else reporter_.report(&file, path, "tag", "expected a non-empty text, found " + valueText(v));
        } else if (key == "active") {
            if (v.isBool()) e.active = v.boolean();
            else reporter_.report(&file, path, "active", std::string("expected true or false, found ") + jsonKind(v));
        } else if (key == "devOnly") {
            if (v.isBool()) e.devOnly = v.boolean();
            else reporter_.report(&file, path, "devOnly", std::string("expected true or false, found ") + jsonKind(v));
        } else if (key == "layer") {
            double d;
            // Checked as a double before the cast, so 2.5, -1 and 32 are refused instead of being
            // cut to some layer.
            if (readNumber(v, d) && d == std::floor(d) && d >= 0 && d <= 31) e.layer = static_cast<int>(d);
            else refuse(file, path, "layer", v, "a whole number from 0 to 31");
        } else if (key == "position") {
            // Two numbers mean z = 0, not "keep z": over a template at [1, 2, 5], the entry [3, 4]
            // gives [3, 4, 0].
            float p[3] = {0, 0, 0};
            size_t n;
            if (readNumbers(v, 2, 3, p, n)) e.position = Vec3{p[0], p[1], p[2]};
            else refuse(file, path, "position", v, "[x, y] or [x, y, z]");
        } else if (key == "rotation") {
            float r[3] = {0, 0, 0};
            size_t n;
            double d;
            // A single number turns about z, so 45 becomes (0, 0, 45). The reader accepts one to
            // three numbers, and the test on n then rules out two, which would not say which axes
            // are meant.
            if (readNumber(v, d)) e.rotation = Vec3{0, 0, static_cast<float>(d)};
            else if (readNumbers(v, 1, 3, r, n) && n != 2) e.rotation = n == 1 ? Vec3{0, 0, r[0]} : Vec3{r[0], r[1], r[2]};
            else refuse(file, path, "rotation", v, "degrees about z (a number or [z]) or [x, y, z]");
        } else if (key == "scale") {
            float sc[3] = {1, 1, 1};
            size_t n;
            double d;
            // A single number scales all three axes, but a pair leaves z at 1: 2 gives (2, 2, 2)
            // and [2, 3] gives (2, 3, 1).
            if (readNumber(v, d)) e.scale = Vec3{static_cast<float>(d), static_cast<float>(d), static_cast<float>(d)};
            else if (readNumbers(v, 2, 3, sc, n)) e.scale = Vec3{sc[0], sc[1], n == 3 ? sc[2] : 1.0f};
            else refuse(file, path, "scale", v, "a number, [x, y] or [x, y, z]");
        } else if (key == "components") {
            if (!v.isArray()) {
                reporter_.report(&file, path, "components", std::string("expected a list of components, found ") + jsonKind(v));
                continue;
            }
            e.components.reserve(v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                CompEntry c;
                // An unusable component is left out, and the object is kept without it.
                if (parseComponent(v[i], file, e.origin, i, c)) e.components.push_back(std::move(c));
            }
        } else if (key == "children") {
            if (!v.isArray()) {
                reporter_.report(&file, path, "children", std::string("expected a list of objects, found ") + jsonKind(v));
                continue;
            }
            e.children.reserve(v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                ObjEntry c;
                // `path` is passed on as the parent's path, so a nameless entry must have its name
                // from the template by now.
                if (parseObject(v[i], file, path, "children", i, depth + 1, c)) e.children.push_back(std::move(c));
            }
        } else {
            std::string k2(key);
            reporter_.report(&file, path, k2, "unknown object key " + q(k2) + didYouMean(k2, kObjectKeys));
        }
    }
    // mergeInto counts its result itself, but an entry without a template gets its count only
    // here, and both the parent's sum and the budget for template copies rely on it.
    recount(e);
    if (haveBase) {
        mergeInto(base, std::move(e), reporter_, "the template");
        out = std::move(base);
    } else {
        out = std::move(e);
    }
    return true;
}

// Returns false only if the type is missing, unknown or cannot be created. A bad field is reported
// and skipped, and the rest of the component is kept.
bool SceneReader::parseComponent(JV j, SourceFile& file, const Origin* at, size_t index, CompEntry& out) {
    const std::string& path = at->path;
    auto slot = [&] { return "components[" + std::to_string(index) + "]"; };
    if (!j.isObject()) {
        reporter_.report(&file, path, slot(), std::string("expected a component {\"type\": ...}, found ") + jsonKind(j));
        return false;
    }
    JV tj = j.find("type");
    if (!tj.valid() || !tj.isString()) {
        reporter_.report(&file, path, slot(), !tj.valid() ? "the component has no \"type\""
                                                          : std::string("\"type\" must be a component type name, found ") + jsonKind(tj));
        return false;
    }
    std::string_view typeName = tj.text();
    const TypeInfo* type = registry().find(typeName);
    if (!type) {
        std::vector<std::string> names;
        for (const TypeInfo* t : registry().all())
            if (t->create) names.push_back(t->name);
        reporter_.report(&file, path, slot(), "unknown component type " + q(typeName) + didYouMean(typeName, names));
        return false;
    }
    if (!type->create) {
        reporter_.report(&file, path, slot(), "the component type " + q(typeName) + " cannot be placed in content; use one of its kinds");
        return false;
    }
    out.type = type;
    out.origin = at;
    out.fields.reserve(j.size());
    if (auto dup = duplicateKey(j)) reporter_.report(&file, path, type->name + "." + *dup, "the key " + q(*dup) + " is written twice");
    for (size_t k = 0; k < j.size(); ++k) {
        std::string_view key = j.key(k);
        JV v = j.value(k);
        if (key == "type") continue;
        auto label = [&] { return type->name + "." + std::string(key); };
        if (key == "enabled") {
            if (v.isBool()) out.enabled = v.boolean();
            else reporter_.report(&file, path, label(), std::string("expected true or false, found ") + jsonKind(v));
            continue;
        }
        const FieldInfo* f = type->field(key);
        if (!f) {
            // "enabled" is handled above and is not among the type's fields, so it is added by
            // hand to be suggested.
            std::vector<std::string> names{"enabled"};
            for (const FieldInfo& g : type->fields) names.push_back(g.name);
            reporter_.report(&file, path, label(), type->name + " has no field " + q(key) + didYouMean(key, names));
            continue;
        }
        FieldEntry entry;
        entry.info = f;
        // The position in the type's own field list, whatever the order in the file: its third
        // field gets 2. The subtraction relies on `f` pointing into type->fields.
        entry.order = static_cast<size_t>(f - type->fields.data());
        entry.origin = out.origin;
        std::string err;
        // A value that does not convert leaves no entry, so a template's value for that field
        // stays as it is.
        if (!toValue(v, &f->type, -1, entry.value, err)) {
            reporter_.report(&file, path, label(), err);
            continue;
        }
        out.fields.push_back(std::move(entry));
    }
    return true;
}

}  // namespace plimo::scenefile
