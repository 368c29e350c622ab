#include "engine/scene_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/components.h"
#include "engine/look_names.h"
#include "platform/components.h"

namespace plimo {

// --- messages ------------------------------------------------------------------------

std::string Diagnostic::format() const {
    std::string s = file;
    if (line > 0) s += ":" + std::to_string(line) + ":" + std::to_string(column);
    if (!s.empty()) s += ": ";
    if (!object.empty()) s += "object \"" + object + "\"";
    if (!field.empty()) s += std::string(object.empty() ? "" : ", ") + "field \"" + field + "\"";
    if (!object.empty() || !field.empty()) s += ": ";
    s += message;
    if (!usedBy.empty()) s += " (used by " + usedBy + ")";
    return s;
}

std::string Diagnostics::format() const {
    std::string s;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) s += '\n';
        s += items[i].format();
    }
    return s;
}

namespace {

namespace fs = std::filesystem;

// Limits that keep broken or hostile content from exhausting the stack, memory or time.
constexpr int kMaxJsonDepth = 200;          // lists and objects inside each other
constexpr int kMaxFileDepth = 64;           // object levels within one file
constexpr int kMaxSceneDepth = 256;         // object levels with templates expanded
constexpr size_t kMaxTemplateNesting = 16;  // templates using templates
constexpr size_t kMaxObjects = 100000;      // per scene, templates expanded
constexpr size_t kMaxListItems = 10000;     // items of one list value
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
constexpr double kMaxNumber = 1e12;
constexpr size_t kMaxDiagnostics = 1000;    // per scene; a last line says there are more

std::string q(std::string_view s) { return "\"" + std::string(s) + "\""; }

// --- parsed JSON ------------------------------------------------------------------------

// A parsed file, flat: nodes in one vector, texts in one buffer. nlohmann's own tree costs
// more to build and to free than the rest of a scene load; its SAX parser fills this instead.
struct JsonDoc {
    enum class Type : std::uint8_t { Null, Bool, Number, String, Array, Object };
    struct Node {
        Type type = Type::Null;
        bool boolean = false;
        double number = 0.0;
        std::uint32_t off = 0;  // String: into chars; Array, Object: into kids
        std::uint32_t len = 0;  // String: bytes; Array: items; Object: members (two kids each: key, value)
    };
    std::vector<Node> nodes;  // nodes[0] is the root
    std::vector<std::uint32_t> kids;
    std::string chars;
};

/// A value in a JsonDoc; invalid when a key was not found.
class JV {
public:
    using Type = JsonDoc::Type;
    JV() = default;
    JV(const JsonDoc* d, std::uint32_t i) : d_(d), i_(i) {}

    bool valid() const { return d_ != nullptr; }
    Type type() const { return node().type; }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }
    bool boolean() const { return node().boolean; }
    double number() const { return node().number; }
    std::string_view text() const { return {d_->chars.data() + node().off, node().len}; }
    std::string str() const { return std::string(text()); }
    /// Items of a list, members of an object.
    size_t size() const { return isArray() || isObject() ? node().len : 0; }
    JV operator[](size_t i) const { return {d_, d_->kids[node().off + i]}; }
    std::string_view key(size_t i) const { return JV(d_, d_->kids[node().off + 2 * i]).text(); }
    JV value(size_t i) const { return {d_, d_->kids[node().off + 2 * i + 1]}; }
    /// The member `k` (the last one, when written twice), or an invalid value.
    JV find(std::string_view k) const {
        if (!isObject()) return {};
        for (size_t i = size(); i-- > 0;)
            if (key(i) == k) return value(i);
        return {};
    }

private:
    const JsonDoc::Node& node() const { return d_->nodes[i_]; }
    const JsonDoc* d_ = nullptr;
    std::uint32_t i_ = 0;
};

const char* jsonKind(JV j) {
    switch (j.type()) {
        case JV::Type::Null: return "null";
        case JV::Type::Bool: return "true or false";
        case JV::Type::Number: return "a number";
        case JV::Type::String: return "a text";
        case JV::Type::Array: return "a list";
        case JV::Type::Object: return "an object";
    }
    return "a value";
}

// A key an object has twice, or nothing. Content objects are small; large ones are sorted.
std::optional<std::string> duplicateKey(JV obj) {
    size_t n = obj.size();
    if (n <= 16) {
        for (size_t i = 1; i < n; ++i)
            for (size_t k = 0; k < i; ++k)
                if (obj.key(i) == obj.key(k)) return std::string(obj.key(i));
        return std::nullopt;
    }
    std::vector<std::string_view> keys(n);
    for (size_t i = 0; i < n; ++i) keys[i] = obj.key(i);
    std::sort(keys.begin(), keys.end());
    for (size_t i = 1; i < n; ++i)
        if (keys[i] == keys[i - 1]) return std::string(keys[i]);
    return std::nullopt;
}

class DocBuilder final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit DocBuilder(JsonDoc& d) : d_(d) {}

    bool null() override { return add(JsonDoc::Node{}); }
    bool boolean(bool b) override {
        JsonDoc::Node n;
        n.type = JsonDoc::Type::Bool;
        n.boolean = b;
        return add(n);
    }
    bool number_integer(number_integer_t v) override { return number(static_cast<double>(v)); }
    bool number_unsigned(number_unsigned_t v) override { return number(static_cast<double>(v)); }
    bool number_float(number_float_t v, const string_t&) override { return number(v); }
    bool string(string_t& s) override { return add(textNode(s)); }
    bool binary(binary_t&) override { return false; }
    bool key(string_t& s) override {
        pending_.push_back(push(textNode(s)));
        return true;
    }
    bool start_object(std::size_t) override { return open(JsonDoc::Type::Object); }
    bool end_object() override { return close(2); }
    bool start_array(std::size_t) override { return open(JsonDoc::Type::Array); }
    bool end_array() override { return close(1); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        errorAt = position;
        error = e.what();
        return false;
    }

    std::size_t errorAt = 0;
    std::string error;

private:
    bool number(double v) {
        JsonDoc::Node n;
        n.type = JsonDoc::Type::Number;
        n.number = v;
        return add(n);
    }
    JsonDoc::Node textNode(const std::string& s) {
        JsonDoc::Node n;
        n.type = JsonDoc::Type::String;
        n.off = static_cast<std::uint32_t>(d_.chars.size());
        n.len = static_cast<std::uint32_t>(s.size());
        d_.chars += s;
        return n;
    }
    std::uint32_t push(const JsonDoc::Node& n) {
        d_.nodes.push_back(n);
        return static_cast<std::uint32_t>(d_.nodes.size() - 1);
    }
    bool add(const JsonDoc::Node& n) {
        pending_.push_back(push(n));
        return true;
    }
    bool open(JsonDoc::Type t) {
        JsonDoc::Node n;
        n.type = t;
        std::uint32_t i = push(n);
        pending_.push_back(i);
        frames_.emplace_back(i, pending_.size());
        return frames_.size() <= static_cast<size_t>(kMaxJsonDepth);
    }
    bool close(size_t perItem) {
        auto [i, start] = frames_.back();
        frames_.pop_back();
        JsonDoc::Node& n = d_.nodes[i];
        n.off = static_cast<std::uint32_t>(d_.kids.size());
        n.len = static_cast<std::uint32_t>((pending_.size() - start) / perItem);
        d_.kids.insert(d_.kids.end(), pending_.begin() + static_cast<std::ptrdiff_t>(start), pending_.end());
        pending_.resize(start);
        return true;
    }

    JsonDoc& d_;
    std::vector<std::uint32_t> pending_;  // the items of the open lists and objects, innermost last
    std::vector<std::pair<std::uint32_t, size_t>> frames_;
};

std::string numberText(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

// Case-insensitive edit distance, giving up above `limit`.
int editDistance(std::string_view a, std::string_view b, int limit) {
    int diff = static_cast<int>(a.size()) - static_cast<int>(b.size());
    if (std::abs(diff) > limit || a.size() > 64 || b.size() > 64) return limit + 1;
    std::vector<int> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = static_cast<int>(j);
    for (size_t i = 0; i < a.size(); ++i) {
        cur[0] = static_cast<int>(i) + 1;
        for (size_t j = 0; j < b.size(); ++j) {
            int cost = std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[j]));
            cur[j + 1] = std::min({prev[j + 1] + 1, cur[j] + 1, prev[j] + cost});
        }
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

template <class Names>
std::string didYouMean(std::string_view word, const Names& candidates) {
    int best = 3;
    std::string_view pick;
    for (std::string_view c : candidates) {
        if (c == word) continue;
        int d = editDistance(word, c, 2);
        if (d < best || (d == best && !pick.empty() && c < pick)) {
            best = d;
            pick = c;
        }
    }
    return pick.empty() ? std::string() : " (did you mean " + q(pick) + "?)";
}

std::pair<int, int> lineColumn(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return {line, static_cast<int>(offset - lineStart) + 1};
}

// The offset of the first bracket nested deeper than `limit`, or npos.
size_t tooDeepAt(const std::string& t, int limit) {
    int depth = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c == '"') {
            for (++i; i < t.size() && t[i] != '"'; ++i)
                if (t[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
            while (i < t.size() && t[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
            size_t end = t.find("*/", i + 2);
            if (end == std::string::npos) break;
            i = end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string::npos;
}

struct ParsedJson {
    bool ok = false;
    std::unique_ptr<JsonDoc> doc;
    std::string message;
    int line = 0, column = 0;
    JV root() const { return JV(doc.get(), 0); }
};

// nlohmann's messages carry their own prefix and a line count that is off after newlines;
// we keep only the description and count lines ourselves.
std::string cleanJsonMessage(std::string what) {
    if (what.rfind("[json.exception.", 0) == 0) {
        size_t end = what.find("] ");
        if (end != std::string::npos) what = what.substr(end + 2);
    }
    if (what.rfind("parse error", 0) == 0) {
        size_t colon = what.find(": ");
        if (colon != std::string::npos) what = what.substr(colon + 2);
    }
    return what;
}

// The parser stops at the last character of an unexpected token; a designer looks for its start.
size_t tokenStart(const std::string& t, size_t at, const std::string& message) {
    if (at >= t.size()) return at;
    bool literal = false;
    for (const char* kind : {"string literal", "number literal", "true literal", "false literal", "null literal"})
        literal = literal || message.find(std::string("unexpected ") + kind) != std::string::npos;
    if (!literal) return at;
    if (t[at] == '"') {
        for (size_t i = at; i-- > 0;) {
            if (t[i] != '"') continue;
            size_t slashes = 0;
            for (size_t k = i; k-- > 0 && t[k] == '\\';) ++slashes;
            if (slashes % 2 == 0) return i;
        }
        return at;
    }
    auto part = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+'; };
    while (at > 0 && part(t[at - 1])) --at;
    return at;
}

ParsedJson parseJson(const std::string& text) {
    ParsedJson r;
    r.doc = std::make_unique<JsonDoc>();
    r.doc->nodes.reserve(text.size() / 16);
    r.doc->chars.reserve(text.size() / 4);
    DocBuilder b(*r.doc);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &b, nlohmann::json::input_format_t::json,
                                       /*strict=*/true, /*ignore_comments=*/true);
    } catch (const std::exception& e) {
        b.error = e.what();
    }
    if (ok && !r.doc->nodes.empty()) {
        r.ok = true;
        return r;
    }
    r.doc.reset();
    if (b.error.empty()) {
        // The builder refused to nest deeper; find where, for the message.
        r.message = "malformed JSON: lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        std::tie(r.line, r.column) = lineColumn(text, tooDeepAt(text, kMaxJsonDepth));
        return r;
    }
    r.message = "malformed JSON: " + cleanJsonMessage(b.error);
    std::tie(r.line, r.column) = lineColumn(text, tokenStart(text, b.errorAt > 0 ? b.errorAt - 1 : 0, r.message));
    return r;
}

bool readText(const std::string& path, std::string& text, std::string& why) {
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) { why = "no such file"; return false; }
    if (fs::is_directory(st)) { why = "it is a folder, not a file"; return false; }
    if (!fs::is_regular_file(st)) { why = "it is not a regular file"; return false; }
    std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > kMaxFileBytes) {
        why = "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) { why = "the file cannot be opened"; return false; }
    text.clear();
    // Some files (under /proc, say) report no size: read in blocks until the end.
    char block[65536];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        text.append(block, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxFileBytes) { why = "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB"; return false; }
    }
    if (in.bad()) { why = "the file cannot be read"; return false; }
    return true;
}

std::string canonicalKey(const std::string& path) {
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    if (ec) return fs::path(path).lexically_normal().string();
    fs::path c = fs::weakly_canonical(abs, ec);
    return ec ? abs.lexically_normal().string() : c.string();
}

// --- what a file says, before anything is built ----------------------------------------

struct SourceFile;

/// Where an entry was written: the file and the object's path in that file.
struct Origin {
    const SourceFile* file = nullptr;
    std::string path;
};

struct FieldSpec {
    const FieldInfo* info = nullptr;
    size_t order = 0;       // position in the type's declaration: fields are set in that order
    Value value;            // references still as paths
    const Origin* origin = nullptr;
};

struct CompSpec {
    const TypeInfo* type = nullptr;
    std::optional<bool> enabled;
    std::vector<FieldSpec> fields;
    const Origin* origin = nullptr;
};

struct TemplateScope {
    const SourceFile* file = nullptr;  // fields written in this file resolve inside the copy first
    std::string rootName;              // the root's name in the template file
};

struct ObjSpec {
    std::string name;
    std::optional<std::string> tag;
    std::optional<bool> active;
    std::optional<int> layer;
    std::optional<Vec3> position, rotation, scale;
    std::vector<CompSpec> components;
    std::vector<ObjSpec> children;
    std::vector<TemplateScope> scopes;  // set on the root of a template copy
    const Origin* origin = nullptr;
    bool hasTemplate = false;           // the entry names a template: never merged into a template child
    size_t count = 1;                   // objects in this subtree
};

struct SourceFile {
    std::string display;  // as given, or resolved against the including file
    std::string key;      // canonical, for cycles and repeats
    bool readable = false;
    bool parsed = false;
    std::string whyUnreadable;
    std::unique_ptr<JsonDoc> doc;
    JV root() const { return JV(doc.get(), 0); }
    enum class Template { NotBuilt, Building, Built, Failed } tmpl = Template::NotBuilt;
    std::unique_ptr<ObjSpec> templ;
};

const char* const kObjectKeys[] = {"name", "tag", "active", "layer", "position", "rotation",
                                   "scale", "children", "components", "template"};
const char* const kFileKeys[] = {"include", "objects"};

// --- the loader ----------------------------------------------------------------------

class Loader {
public:
    Loader(SceneRuntime& scene, Diagnostics& out, const SceneLoadOptions& options)
        : scene_(scene), out_(out), options_(options) {}

    void loadFromDisk(const std::string& path) {
        SourceFile* f = fileAt(path);
        sceneFile_ = f;
        if (!f->readable) {
            report(f, "", "", "cannot read the scene file: " + f->whyUnreadable);
            finish();
            return;
        }
        run(*f);
    }

    void loadFromText(const std::string& text, const std::string& name) {
        auto f = std::make_unique<SourceFile>();
        f->display = name;
        f->key = canonicalKey(name);
        f->readable = true;
        SourceFile* raw = f.get();
        files_[f->key] = std::move(f);
        parseInto(*raw, text);
        run(*raw);
    }

private:
    // --- diagnostics ---

    void report(const SourceFile* f, const std::string& object, const std::string& field, const std::string& message,
                int line = 0, int column = 0) {
        if (reported_ >= kMaxDiagnostics) {
            suppressed_ = true;
            return;
        }
        std::string key = (f ? f->display : std::string()) + '\x1f' + object + '\x1f' + field + '\x1f' + message;
        if (!seen_.insert(std::move(key)).second) return;
        ++reported_;
        Diagnostic d;
        d.file = f ? f->display : std::string();
        d.object = object;
        d.field = field;
        d.message = message;
        d.line = line;
        d.column = column;
        // A fault in a shared file is found through the scene that uses it; say which.
        if (f && sceneFile_ && f != sceneFile_) d.usedBy = q(sceneFile_->display);
        out_.add(std::move(d));
    }

    void report(const Origin* o, const std::string& field, const std::string& message) {
        report(o ? o->file : nullptr, o ? o->path : std::string(), field, message);
    }

    const Origin* origin(const SourceFile& f, std::string path) {
        origins_.push_back(Origin{&f, std::move(path)});
        return &origins_.back();
    }

    // --- files ---

    void parseInto(SourceFile& f, const std::string& text) {
        ParsedJson p = parseJson(text);
        if (!p.ok) {
            report(&f, "", "", p.message, p.line, p.column);
            return;
        }
        f.doc = std::move(p.doc);
        f.parsed = true;
    }

    SourceFile* fileAt(const std::string& path) {
        // Most lookups repeat a path already seen (a template used for every tile).
        if (auto seen = byPath_.find(path); seen != byPath_.end()) return seen->second;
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
        SourceFile* raw = f.get();
        files_[key] = std::move(f);
        byPath_[path] = raw;
        if (raw->readable) parseInto(*raw, text);
        return raw;
    }

    static std::string besides(const SourceFile& from, const std::string& rel) {
        fs::path p(rel);
        if (p.is_absolute()) return p.lexically_normal().string();
        return (fs::path(from.display).parent_path() / p).lexically_normal().string();
    }

    // A path value in `from` naming another content file; null (reported) when unusable.
    SourceFile* referencedFile(const SourceFile& from, const std::string& object, const std::string& field,
                               JV value, const char* what) {
        if (!value.isString()) {
            report(&from, object, field, std::string("expected the path of a ") + what + " file, found " + jsonKind(value));
            return nullptr;
        }
        std::string rel = value.str();
        if (rel.empty()) {
            report(&from, object, field, std::string("the ") + what + " path is empty");
            return nullptr;
        }
        SourceFile* f = fileAt(besides(from, rel));
        if (!f->readable) {
            report(&from, object, field, std::string("cannot read the ") + what + " file " + q(f->display) + ": " + f->whyUnreadable);
            return nullptr;
        }
        return f->parsed ? f : nullptr;  // malformed files were reported with line and column
    }

    static std::string chain(const std::vector<SourceFile*>& stack, const SourceFile* again) {
        std::string s;
        bool on = false;
        for (const SourceFile* f : stack) {
            on = on || f == again;
            if (on) s += f->display + " -> ";
        }
        return s + again->display;
    }

    // --- scene and include files ---

    void run(SourceFile& sceneFile) {
        sceneFile_ = &sceneFile;
        if (sceneFile.parsed) {
            included_[&sceneFile] = "";
            includeStack_.push_back(&sceneFile);
            addFileObjects(sceneFile, roots_);
            includeStack_.pop_back();
            build();
        }
        finish();
    }

    void addFileObjects(SourceFile& f, std::vector<ObjSpec>& roots) {
        JV r = f.root();
        if (!r.isObject()) {
            report(&f, "", "", std::string("a content file holds {\"include\": [...], \"objects\": [...]}, found ") + jsonKind(r));
            return;
        }
        checkKeys(f, "", r);
        for (size_t k = 0; k < r.size(); ++k) {
            std::string key(r.key(k));
            if (key != "include" && key != "objects")
                report(&f, "", key, "unknown key " + q(key) + didYouMean(key, kFileKeys) + "; a content file has \"include\" and \"objects\"");
        }
        if (JV inc = r.find("include"); inc.valid()) {
            if (!inc.isArray()) {
                report(&f, "", "include", std::string("expected a list of file paths, found ") + jsonKind(inc));
            } else {
                for (size_t i = 0; i < inc.size(); ++i) {
                    std::string field = "include[" + std::to_string(i) + "]";
                    SourceFile* g = referencedFile(f, "", field, inc[i], "included");
                    if (!g) continue;
                    if (std::find(includeStack_.begin(), includeStack_.end(), g) != includeStack_.end()) {
                        report(&f, "", field, "include cycle: " + chain(includeStack_, g));
                        continue;
                    }
                    if (auto seen = included_.find(g); seen != included_.end()) {
                        report(&f, "", field, q(g->display) + " is included twice" +
                                                  (seen->second.empty() ? std::string() : " (also by " + q(seen->second) + ")"));
                        continue;
                    }
                    included_[g] = f.display;
                    includeStack_.push_back(g);
                    addFileObjects(*g, roots);
                    includeStack_.pop_back();
                }
            }
        }
        if (JV objs = r.find("objects"); objs.valid()) {
            if (!objs.isArray()) {
                report(&f, "", "objects", std::string("expected a list of objects, found ") + jsonKind(objs));
                return;
            }
            roots.reserve(roots.size() + objs.size());
            for (size_t i = 0; i < objs.size(); ++i) {
                ObjSpec s;
                if (parseObject(objs[i], f, "", "objects", i, 0, s)) roots.push_back(std::move(s));
            }
        }
    }

    // A key written twice in one object is a slip; the last one would silently win.
    void checkKeys(const SourceFile& f, const std::string& object, JV obj) {
        if (auto dup = duplicateKey(obj)) report(&f, object, *dup, "the key " + q(*dup) + " is written twice");
    }

    // --- templates ---

    const ObjSpec* templateFor(SourceFile& from, const std::string& object, JV value, SourceFile*& file) {
        SourceFile* t = referencedFile(from, object, "template", value, "template");
        file = t;
        if (!t) return nullptr;
        switch (t->tmpl) {
            case SourceFile::Template::Built: return t->templ.get();
            case SourceFile::Template::Failed: return nullptr;
            case SourceFile::Template::Building:
                report(&from, object, "template", "template cycle: " + chain(templateStack_, t));
                return nullptr;
            case SourceFile::Template::NotBuilt: break;
        }
        if (templateStack_.size() >= kMaxTemplateNesting) {
            report(&from, object, "template", "templates use templates more than " + std::to_string(kMaxTemplateNesting) + " levels deep");
            return nullptr;
        }
        t->tmpl = SourceFile::Template::Building;
        templateStack_.push_back(t);
        std::unique_ptr<ObjSpec> entry = buildTemplate(*t);
        templateStack_.pop_back();
        t->tmpl = entry ? SourceFile::Template::Built : SourceFile::Template::Failed;
        t->templ = std::move(entry);
        return t->templ.get();
    }

    std::unique_ptr<ObjSpec> buildTemplate(SourceFile& t) {
        JV r = t.root();
        if (!r.isObject()) {
            report(&t, "", "", std::string("a template file holds {\"objects\": [one object]}, found ") + jsonKind(r));
            return nullptr;
        }
        checkKeys(t, "", r);
        for (size_t k = 0; k < r.size(); ++k) {
            std::string key(r.key(k));
            if (key == "include") report(&t, "", "include", "a template file cannot include other files");
            else if (key != "objects")
                report(&t, "", key, "unknown key " + q(key) + didYouMean(key, kFileKeys) + "; a template file has \"objects\"");
        }
        JV objs = r.find("objects");
        if (!objs.valid() || !objs.isArray()) {
            report(&t, "", "objects", "a template file needs \"objects\": a list with its one root object");
            return nullptr;
        }
        if (objs.size() != 1) {
            report(&t, "", "objects", "a template needs exactly one root object, found " + std::to_string(objs.size()));
            return nullptr;
        }
        auto entry = std::make_unique<ObjSpec>();
        if (!parseObject(objs[0], t, "", "objects", 0, 0, *entry)) return nullptr;
        return entry;
    }

    // --- objects ---

    bool overBudget(size_t more) {
        if (budget_ + more <= kMaxObjects) {
            budget_ += more;
            return false;
        }
        if (!budgetReported_) {
            budgetReported_ = true;
            report(sceneFile_, "", "",
                   "the scene has more than " + std::to_string(kMaxObjects) + " objects (templates counted)");
        }
        return true;
    }

    static bool numberInRange(double d) { return std::isfinite(d) && std::fabs(d) <= kMaxNumber; }

    static bool readNumber(JV j, double& out) {
        if (!j.isNumber()) return false;
        out = j.number();
        return numberInRange(out);
    }

    static std::string outOfRange(double d) {
        return "the number " + numberText(d) + " is out of range (numbers go up to 1e12)";
    }

    // For a value refused as a transform or layer: the out-of-range number in it, if that was why.
    static std::string rangeProblem(JV j) {
        if (j.isNumber() && !numberInRange(j.number())) return outOfRange(j.number());
        for (size_t i = 0; j.isArray() && i < j.size(); ++i)
            if (j[i].isNumber() && !numberInRange(j[i].number())) return outOfRange(j[i].number());
        return {};
    }

    void refuse(SourceFile& file, const std::string& path, const std::string& key, JV v, const std::string& wanted) {
        std::string range = rangeProblem(v);
        report(&file, path, key, range.empty() ? "expected " + wanted + ", found " + valueText(v) : range);
    }

    // "a list of 2 items", "the number 40", "a text": what a refused value was, for messages.
    static std::string valueText(JV v) {
        if (v.isNumber()) return "the number " + numberText(v.number());
        if (v.isArray()) return "a list of " + std::to_string(v.size()) + (v.size() == 1 ? " item" : " items");
        if (v.isString() && v.text().empty()) return "an empty text";
        return jsonKind(v);
    }

    // A list of `minN`..`maxN` numbers.
    static bool readNumbers(JV j, size_t minN, size_t maxN, float* out, size_t& n) {
        if (!j.isArray() || j.size() < minN || j.size() > maxN) return false;
        n = j.size();
        for (size_t i = 0; i < n; ++i) {
            double d;
            if (!readNumber(j[i], d)) return false;
            out[i] = static_cast<float>(d);
        }
        return true;
    }

    // `list` and `index` name the entry ("children", 3) for messages about an entry without a name.
    bool parseObject(JV j, SourceFile& file, const std::string& parentPath, const char* list, size_t index, int depth,
                     ObjSpec& out) {
        auto slot = [&] { return std::string(list) + "[" + std::to_string(index) + "]"; };
        auto where = [&] { return parentPath.empty() ? slot() : parentPath + "/" + slot(); };
        if (!j.isObject()) {
            report(&file, parentPath, slot(), std::string("expected an object {\"name\": ...}, found ") + jsonKind(j));
            return false;
        }
        if (depth >= kMaxFileDepth) {
            report(&file, parentPath, slot(), "objects nest deeper than " + std::to_string(kMaxFileDepth) + " levels");
            return false;
        }
        if (budgetReported_ || overBudget(1)) return false;

        std::optional<std::string> name;
        if (JV n = j.find("name"); n.valid()) {
            if (!n.isString() || n.text().empty()) {
                report(&file, where(), "name", "expected a non-empty text, found " + valueText(n));
                return false;
            }
            name = n.str();
            if (name->find('/') != std::string::npos) {
                report(&file, where(), "name", "a name cannot contain \"/\": it separates the names of a path");
                return false;
            }
        }
        std::string path = name ? (parentPath.empty() ? *name : parentPath + "/" + *name) : where();

        // The template copy, if any, is the base the entry changes.
        ObjSpec base;
        bool haveBase = false;
        JV tj = j.find("template");
        if (tj.valid()) {
            SourceFile* tf = nullptr;
            if (const ObjSpec* t = templateFor(file, path, tj, tf)) {
                if (!overBudget(t->count)) {
                    base = *t;
                    base.scopes.push_back(TemplateScope{tf, t->name});
                    haveBase = true;
                }
            }
        }
        if (!name) {
            if (!haveBase) {
                report(&file, parentPath, slot(), tj.valid() ? "the object has no \"name\" and no usable template" : "the object has no \"name\"");
                return false;
            }
            name = base.name;
            path = parentPath.empty() ? *name : parentPath + "/" + *name;
        }

        ObjSpec e;
        e.name = *name;
        e.origin = origin(file, path);
        e.hasTemplate = tj.valid();
        checkKeys(file, path, j);
        for (size_t k = 0; k < j.size(); ++k) {
            std::string_view key = j.key(k);
            JV v = j.value(k);
            if (key == "name" || key == "template") continue;
            if (key == "tag") {
                if (v.isString() && !v.text().empty()) e.tag = v.str();
                else report(&file, path, "tag", "expected a non-empty text, found " + valueText(v));
            } else if (key == "active") {
                if (v.isBool()) e.active = v.boolean();
                else report(&file, path, "active", std::string("expected true or false, found ") + jsonKind(v));
            } else if (key == "layer") {
                double d;
                if (readNumber(v, d) && d == std::floor(d) && d >= 0 && d <= 31) e.layer = static_cast<int>(d);
                else refuse(file, path, "layer", v, "a whole number from 0 to 31");
            } else if (key == "position") {
                float p[3] = {0, 0, 0};
                size_t n;
                if (readNumbers(v, 2, 3, p, n)) e.position = Vec3{p[0], p[1], p[2]};
                else refuse(file, path, "position", v, "[x, y] or [x, y, z]");
            } else if (key == "rotation") {
                float r[3] = {0, 0, 0};
                size_t n;
                double d;
                if (readNumber(v, d)) e.rotation = Vec3{0, 0, static_cast<float>(d)};
                else if (readNumbers(v, 1, 3, r, n) && n != 2) e.rotation = n == 1 ? Vec3{0, 0, r[0]} : Vec3{r[0], r[1], r[2]};
                else refuse(file, path, "rotation", v, "degrees about z (a number or [z]) or [x, y, z]");
            } else if (key == "scale") {
                float sc[3] = {1, 1, 1};
                size_t n;
                double d;
                if (readNumber(v, d)) e.scale = Vec3{static_cast<float>(d), static_cast<float>(d), static_cast<float>(d)};
                else if (readNumbers(v, 2, 3, sc, n)) e.scale = Vec3{sc[0], sc[1], n == 3 ? sc[2] : 1.0f};
                else refuse(file, path, "scale", v, "a number, [x, y] or [x, y, z]");
            } else if (key == "components") {
                if (!v.isArray()) {
                    report(&file, path, "components", std::string("expected a list of components, found ") + jsonKind(v));
                    continue;
                }
                e.components.reserve(v.size());
                for (size_t i = 0; i < v.size(); ++i) {
                    CompSpec c;
                    if (parseComponent(v[i], file, e.origin, i, c)) e.components.push_back(std::move(c));
                }
            } else if (key == "children") {
                if (!v.isArray()) {
                    report(&file, path, "children", std::string("expected a list of objects, found ") + jsonKind(v));
                    continue;
                }
                e.children.reserve(v.size());
                for (size_t i = 0; i < v.size(); ++i) {
                    ObjSpec c;
                    if (parseObject(v[i], file, path, "children", i, depth + 1, c)) e.children.push_back(std::move(c));
                }
            } else {
                std::string k2(key);
                report(&file, path, k2, "unknown object key " + q(k2) + didYouMean(k2, kObjectKeys));
            }
        }
        recount(e);
        if (haveBase) {
            mergeInto(base, std::move(e));
            out = std::move(base);
        } else {
            out = std::move(e);
        }
        return true;
    }

    static void recount(ObjSpec& s) {
        s.count = 1;
        for (const ObjSpec& c : s.children) s.count += c.count;
    }

    // The entry `e` changes the template copy `base`: given keys win, components merge by type,
    // children merge by name.
    void mergeInto(ObjSpec& base, ObjSpec&& e) {
        base.name = std::move(e.name);
        if (e.tag) base.tag = std::move(e.tag);
        if (e.active) base.active = e.active;
        if (e.layer) base.layer = e.layer;
        if (e.position) base.position = e.position;
        if (e.rotation) base.rotation = e.rotation;
        if (e.scale) base.scale = e.scale;
        base.origin = e.origin;
        base.hasTemplate = base.hasTemplate || e.hasTemplate;
        for (auto& s : e.scopes) base.scopes.push_back(std::move(s));

        size_t ownComponents = base.components.size();
        for (CompSpec& c : e.components) {
            CompSpec* into = nullptr;
            for (size_t i = 0; i < ownComponents && !into; ++i)
                if (base.components[i].type == c.type) into = &base.components[i];
            if (!into) {
                base.components.push_back(std::move(c));
                continue;
            }
            if (c.enabled) into->enabled = c.enabled;
            for (FieldSpec& f : c.fields) {
                auto same = std::find_if(into->fields.begin(), into->fields.end(),
                                         [&](const FieldSpec& g) { return g.info == f.info; });
                if (same != into->fields.end()) *same = std::move(f);
                else into->fields.push_back(std::move(f));
            }
        }

        size_t ownChildren = base.children.size();
        for (ObjSpec& c : e.children) {
            ObjSpec* into = nullptr;
            if (!c.hasTemplate) {
                int matches = 0;
                for (size_t i = 0; i < ownChildren; ++i)
                    if (base.children[i].name == c.name && matches++ == 0) into = &base.children[i];
                if (matches > 1) {
                    report(c.origin, "", "the template has " + std::to_string(matches) + " children named " + q(c.name) +
                                             ", so this entry cannot tell which one to change; rename one of them");
                    into = nullptr;
                }
            }
            if (into) mergeInto(*into, std::move(c));
            else base.children.push_back(std::move(c));
        }
        recount(base);
    }

    // --- components and values ---

    bool parseComponent(JV j, SourceFile& file, const Origin* at, size_t index, CompSpec& out) {
        const std::string& path = at->path;
        auto slot = [&] { return "components[" + std::to_string(index) + "]"; };
        if (!j.isObject()) {
            report(&file, path, slot(), std::string("expected a component {\"type\": ...}, found ") + jsonKind(j));
            return false;
        }
        JV tj = j.find("type");
        if (!tj.valid() || !tj.isString()) {
            report(&file, path, slot(), !tj.valid() ? "the component has no \"type\""
                                                    : std::string("\"type\" must be a component type name, found ") + jsonKind(tj));
            return false;
        }
        std::string_view typeName = tj.text();
        const TypeInfo* type = registry().find(typeName);
        if (!type) {
            std::vector<std::string> names;
            for (const TypeInfo* t : registry().all())
                if (t->create) names.push_back(t->name);
            report(&file, path, slot(), "unknown component type " + q(typeName) + didYouMean(typeName, names));
            return false;
        }
        if (!type->create) {
            report(&file, path, slot(), "the component type " + q(typeName) + " cannot be placed in content; use one of its kinds");
            return false;
        }
        out.type = type;
        out.origin = at;
        out.fields.reserve(j.size());
        if (auto dup = duplicateKey(j)) report(&file, path, type->name + "." + *dup, "the key " + q(*dup) + " is written twice");
        for (size_t k = 0; k < j.size(); ++k) {
            std::string_view key = j.key(k);
            JV v = j.value(k);
            if (key == "type") continue;
            auto label = [&] { return type->name + "." + std::string(key); };
            if (key == "enabled") {
                if (v.isBool()) out.enabled = v.boolean();
                else report(&file, path, label(), std::string("expected true or false, found ") + jsonKind(v));
                continue;
            }
            const FieldInfo* f = type->field(key);
            if (!f) {
                std::vector<std::string> names{"enabled"};
                for (const FieldInfo& g : type->fields) names.push_back(g.name);
                report(&file, path, label(), type->name + " has no field " + q(key) + didYouMean(key, names));
                continue;
            }
            FieldSpec entry;
            entry.info = f;
            entry.order = static_cast<size_t>(f - type->fields.data());
            entry.origin = out.origin;
            std::string err;
            if (!toValue(v, &f->type, -1, entry.value, err)) {
                report(&file, path, label(), err);
                continue;
            }
            out.fields.push_back(std::move(entry));
        }
        return true;
    }

    static bool isRefKind(const FieldType* t) {
        return t && (t->kind == FieldType::Kind::ObjectRef || t->kind == FieldType::Kind::ComponentRef);
    }

    // JSON to a content value, guided by the field's type. `level` counts the depth inside a
    // custom value (-1 outside one): there a "target" text at the first level is an object
    // path, as in event bindings; deeper ones (animation tracks) stay texts.
    bool toValue(JV j, const FieldType* t, int level, Value& out, std::string& err) {
        if (t && t->kind == FieldType::Kind::Custom) {
            t = nullptr;
            level = 0;
        }
        switch (j.type()) {
            case JV::Type::Null: out = Value::none(); return true;
            case JV::Type::Bool: out = Value::of(j.boolean()); return true;
            case JV::Type::Number:
                if (!numberInRange(j.number())) {
                    err = outOfRange(j.number());
                    return false;
                }
                out = Value::of(j.number());
                return true;
            case JV::Type::String:
                out = isRefKind(t) ? Value::ref(j.str()) : Value::of(j.str());
                return true;
            case JV::Type::Array: {
                if (j.size() > kMaxListItems) {
                    err = "the list has " + std::to_string(j.size()) + " items; at most " + std::to_string(kMaxListItems) + " are allowed";
                    return false;
                }
                bool listField = t && t->kind == FieldType::Kind::List;
                bool numbers = j.size() >= 2 && j.size() <= 4;
                for (size_t i = 0; numbers && i < j.size(); ++i) numbers = j[i].isNumber();
                if (!listField && numbers) {
                    Value v;
                    v.kind = Value::Kind::Vec;
                    v.vecSize = static_cast<int>(j.size());
                    for (size_t i = 0; i < j.size(); ++i) {
                        if (!numberInRange(j[i].number())) {
                            err = outOfRange(j[i].number());
                            return false;
                        }
                        v.vec[i] = static_cast<float>(j[i].number());
                    }
                    out = std::move(v);
                    return true;
                }
                const FieldType* element = listField ? t->element.get() : nullptr;
                std::vector<Value> items(j.size());
                for (size_t i = 0; i < j.size(); ++i) {
                    if (!toValue(j[i], element, level < 0 ? -1 : level + 1, items[i], err)) {
                        err = "item " + std::to_string(i) + ": " + err;
                        return false;
                    }
                }
                out = Value::listOf(std::move(items));
                return true;
            }
            case JV::Type::Object: {
                if (j.size() > kMaxListItems) {
                    err = "the object has more than " + std::to_string(kMaxListItems) + " keys";
                    return false;
                }
                if (auto dup = duplicateKey(j)) {
                    err = "the key " + q(*dup) + " is written twice";
                    return false;
                }
                Value v;
                v.kind = Value::Kind::Map;
                v.map.reserve(j.size());
                for (size_t k = 0; k < j.size(); ++k) {
                    std::string_view key = j.key(k);
                    JV item = j.value(k);
                    Value e;
                    if (level >= 0 && level <= 1 && key == "target" && item.isString()) {
                        e = Value::ref(item.str());
                    } else if (!toValue(item, nullptr, level < 0 ? -1 : level + 1, e, err)) {
                        err = q(key) + ": " + err;
                        return false;
                    }
                    v.map.emplace_back(std::string(key), std::move(e));
                }
                out = std::move(v);
                return true;
            }
        }
        err = "unsupported value";
        return false;
    }

    // --- building ---

    struct ScopeEntry {
        const SourceFile* file;
        Object* root;
        const std::string* rootName;
    };

    struct PendingField {
        Component* component;
        FieldSpec* field;
        Object* scope;
        const std::string* scopeName;
    };

    struct PendingComponent {
        Component* component;
        CompSpec* entry;
    };

    void createTree(ObjSpec& s, Object* parent, int depth) {
        if (depth >= kMaxSceneDepth) {
            report(s.origin, "", "objects nest deeper than " + std::to_string(kMaxSceneDepth) + " levels with templates expanded");
            return;
        }
        Object& o = scene_.newObject(s.name, parent);
        created_.push_back(&o);
        if (s.tag) o.setTag(*s.tag);
        if (s.layer) o.setLayer(*s.layer);
        // Transforms are set before children exist, so that nothing below is walked.
        if (s.position) o.setLocalPosition(*s.position);
        if (s.rotation) o.setLocalRotation(Quat::euler(*s.rotation));
        if (s.scale) o.setLocalScale(*s.scale);
        if (s.active && !*s.active) o.setActive(false);
        for (const TemplateScope& t : s.scopes) scopeStack_.push_back(ScopeEntry{t.file, &o, &t.rootName});
        for (CompSpec& c : s.components) {
            Component* comp = nullptr;
            try {
                comp = &scene_.newComponent(o, *c.type);
            } catch (const std::exception& ex) {
                report(c.origin, c.type->name, std::string("cannot create the component: ") + ex.what());
                continue;
            }
            if (c.enabled && !*c.enabled) comp->setEnabled(false);
            std::stable_sort(c.fields.begin(), c.fields.end(),
                             [](const FieldSpec& a, const FieldSpec& b) { return a.order < b.order; });
            components_.push_back(PendingComponent{comp, &c});
            for (FieldSpec& f : c.fields) {
                const ScopeEntry* scope = nullptr;
                for (auto it = scopeStack_.rbegin(); it != scopeStack_.rend() && !scope; ++it)
                    if (f.origin && it->file == f.origin->file) scope = &*it;
                fields_.push_back(PendingField{comp, &f, scope ? scope->root : nullptr, scope ? scope->rootName : nullptr});
            }
        }
        for (ObjSpec& c : s.children) createTree(c, &o, depth + 1);
        scopeStack_.resize(scopeStack_.size() - s.scopes.size());
    }

    struct ChildKey {
        const Object* parent;
        std::string_view name;
        bool operator==(const ChildKey& o) const { return parent == o.parent && name == o.name; }
    };
    struct ChildKeyHash {
        size_t operator()(const ChildKey& k) const {
            return std::hash<std::string_view>{}(k.name) ^ (std::hash<const void*>{}(k.parent) * 0x9e3779b97f4a7c15ull);
        }
    };
    struct Slot {
        Object* first = nullptr;
        int count = 0;
    };

    void buildIndex() {
        childIndex_.reserve(created_.size());
        byName_.reserve(created_.size());
        for (Object* o : created_) {
            Slot& s = childIndex_[ChildKey{o->parent(), o->name()}];
            if (s.count++ == 0) s.first = o;
            byName_[o->name()].push_back(o);
        }
    }

    static std::string listPaths(const std::vector<Object*>& objs) {
        std::string s;
        for (size_t i = 0; i < objs.size() && i < 5; ++i) s += (i ? ", " : "") + q(objs[i]->path());
        if (objs.size() > 5) s += " and " + std::to_string(objs.size() - 5) + " more";
        return s;
    }

    // Follows `names` from index `from` on, down the children of `at`.
    Object* walk(Object* at, const std::vector<std::string_view>& names, size_t from, std::string& err) {
        for (size_t i = from; i < names.size(); ++i) {
            auto it = childIndex_.find(ChildKey{at, names[i]});
            if (it == childIndex_.end()) {
                err = q(at->path()) + " has no child named " + q(names[i]);
                return nullptr;
            }
            if (it->second.count > 1) {
                err = "the path is ambiguous: " + q(at->path()) + " has " + std::to_string(it->second.count) +
                      " children named " + q(names[i]);
                return nullptr;
            }
            at = it->second.first;
        }
        return at;
    }

    Object* resolvePath(const std::string& path, Object* scope, const std::string* scopeName, std::string& err) {
        if (path.empty()) {
            err = "empty object path; write null for no object";
            return nullptr;
        }
        std::vector<std::string_view> names;
        std::string_view rest = path;
        while (true) {
            size_t slash = rest.find('/');
            names.push_back(rest.substr(0, slash));
            if (names.back().empty()) {
                err = "malformed object path " + q(path);
                return nullptr;
            }
            if (slash == std::string_view::npos) break;
            rest.remove_prefix(slash + 1);
        }
        std::string why;
        // Inside a template copy: below the copy's root first (also when the path starts with
        // the root's name in the template file).
        if (scope) {
            if (scopeName && names[0] == *scopeName) {
                if (Object* o = walk(scope, names, 1, why)) return o;
                err = "no object at " + q(path) + " in this copy of the template: " + why;
                return nullptr;
            } else if (childIndex_.count(ChildKey{scope, names[0]})) {
                if (Object* o = walk(scope, names, 0, why)) return o;
                err = why;
                return nullptr;
            }
        }
        auto root = childIndex_.find(ChildKey{nullptr, names[0]});
        if (root != childIndex_.end()) {
            if (root->second.count > 1) {
                err = "the path " + q(path) + " is ambiguous: " + std::to_string(root->second.count) +
                      " root objects are named " + q(names[0]);
                return nullptr;
            }
            Object* o = walk(root->second.first, names, 1, why);
            if (!o) err = "no object at " + q(path) + ": " + why;
            return o;
        }
        // Not a root: the unique object of that name anywhere, then down from it.
        auto named = byName_.find(names[0]);
        if (named == byName_.end()) {
            err = "no object named " + q(names[0]);
            if (suggestions_++ < 50) {
                std::vector<std::string_view> all;
                all.reserve(byName_.size());
                for (const auto& [n, objs] : byName_) all.push_back(n);
                err += didYouMean(names[0], all);
            }
            if (names.size() > 1) err = "no object at " + q(path) + ": " + err;
            return nullptr;
        }
        if (named->second.size() > 1) {
            err = "the reference " + q(names[0]) + " is ambiguous: " + std::to_string(named->second.size()) +
                  " objects have this name (" + listPaths(named->second) + "); write the path from a root object";
            return nullptr;
        }
        Object* o = walk(named->second.front(), names, 1, why);
        if (!o) err = "no object at " + q(path) + ": " + why;
        return o;
    }

    void resolveRefs(Value& v, Object* scope, const std::string* scopeName, std::vector<std::string>& errors) {
        switch (v.kind) {
            case Value::Kind::Ref: {
                std::string err;
                if (Object* o = resolvePath(v.text, scope, scopeName, err)) v = Value::of(o);
                else errors.push_back(err);
                break;
            }
            case Value::Kind::List:
                for (Value& e : v.list) resolveRefs(e, scope, scopeName, errors);
                break;
            case Value::Kind::Map:
                for (auto& [k, e] : v.map) resolveRefs(e, scope, scopeName, errors);
                break;
            default: break;
        }
    }

    // A look the front end cannot draw would silently show a plain shape.
    static std::string unknownLook(const std::string& type, const std::string& field, const Value& v) {
        if (field != "look" || (type != Sprite::kType && type != Image::kType)) return "";
        if (v.kind != Value::Kind::Text || v.text.empty() || looks::known(v.text)) return "";
        const std::string fright(looks::kFrightSuffix);
        std::vector<std::string> names;
        for (std::string_view c : looks::characters()) {
            names.emplace_back(c);
            names.push_back(std::string(c) + fright);
        }
        for (std::string_view p : looks::props()) names.emplace_back(p);
        std::string hint = didYouMean(v.text, names);
        if (hint.empty()) {
            std::string list;
            for (const std::string& n : names)
                if (!n.ends_with(fright)) list += (list.empty() ? "" : ", ") + n;
            hint = " (the looks are " + list + "; a character's look ending in " + q(fright) +
                   " shows its frightened face)";
        }
        return "unknown look " + q(v.text) + hint;
    }

    void setFields() {
        for (PendingField& p : fields_) {
            FieldSpec& f = *p.field;
            const std::string label = p.component->type().name + "." + f.info->name;
            Value v = std::move(f.value);
            std::vector<std::string> errors;
            resolveRefs(v, p.scope, p.scopeName, errors);
            for (const std::string& e : errors) report(f.origin, label, e);
            if (!errors.empty()) continue;
            if (std::string bad = unknownLook(p.component->type().name, f.info->name, v); !bad.empty()) {
                report(f.origin, label, bad);
                continue;
            }
            std::string err;
            try {
                err = f.info->set(*p.component, v);
            } catch (const std::exception& ex) {
                err = ex.what();
            }
            if (!err.empty()) report(f.origin, label, err);
        }
    }

    // What the declarations promise to find at run time must be in the scene.
    void checkLookups() {
        std::vector<std::pair<const TypeInfo*, const PendingComponent*>> firstOfType;  // scene order
        std::unordered_set<const TypeInfo*> seenTypes;
        for (const PendingComponent& c : components_) {
            const TypeInfo& type = c.component->type();
            if (seenTypes.insert(&type).second) firstOfType.emplace_back(&type, &c);
            for (const ChildLookup& cl : type.childLookups) {
                const FieldInfo* f = type.field(cl.field);
                if (!f) continue;
                Value v;
                try {
                    v = f->get(*c.component);
                } catch (const std::exception&) {
                    continue;
                }
                std::vector<Object*> targets;
                if (v.kind == Value::Kind::Object && v.object) targets.push_back(v.object);
                for (const Value& e : v.list)
                    if (e.kind == Value::Kind::Object && e.object) targets.push_back(e.object);
                for (Object* t : targets)
                    if (!t->child(cl.child))
                        report(c.entry->origin, type.name + "." + cl.field,
                               type.name + " looks up a child named " + q(cl.child) + " under " + q(t->path()) +
                                   " (its field " + q(cl.field) + "), which " + q(t->path()) + " lacks");
            }
        }
        for (const auto& [type, c] : firstOfType) {
            for (const NameLookup& l : type->lookups) {
                auto it = byName_.find(l.name);
                Object* found = nullptr;
                if (it != byName_.end())
                    for (Object* o : it->second)
                        if (o->activeInHierarchy()) {
                            found = o;
                            break;
                        }
                if (!found) {
                    std::string msg = type->name + " looks up an object named " + q(l.name) + " that the scene lacks";
                    if (it != byName_.end()) msg += " (there is one, but it is not active at the start)";
                    report(c->entry->origin, type->name, msg);
                } else if (!l.component.empty() && !found->get(l.component)) {
                    report(c->entry->origin, type->name,
                           type->name + " looks up the object " + q(found->path()) + ", which has no " + l.component + " component");
                }
            }
        }
    }

    void build() {
        for (ObjSpec& r : roots_) createTree(r, nullptr, 0);
        buildIndex();
        setFields();
        checkLookups();
    }

    void finish() {
        if (suppressed_) {
            Diagnostic d;
            d.file = sceneFile_ ? sceneFile_->display : std::string();
            d.message = "more errors not shown: fix the first " + std::to_string(kMaxDiagnostics) + " and check again";
            out_.add(std::move(d));
        }
        if (reported_ > 0 || suppressed_ || !options_.runSetUp) return;
        try {
            scene_.finishBuild();
        } catch (const ContentError& e) {
            // A set-up call that finds the content wanting: the scene must not run.
            Diagnostic d;
            d.file = sceneFile_ ? sceneFile_->display : std::string();
            d.message = e.what();
            out_.add(std::move(d));
        }
    }

    SceneRuntime& scene_;
    Diagnostics& out_;
    const SourceFile* sceneFile_ = nullptr;
    SceneLoadOptions options_;
    std::unordered_set<std::string> seen_;
    size_t reported_ = 0;
    bool suppressed_ = false;
    size_t budget_ = 0;
    bool budgetReported_ = false;
    int suggestions_ = 0;

    std::map<std::string, std::unique_ptr<SourceFile>> files_;  // by canonical path
    std::unordered_map<std::string, SourceFile*> byPath_;
    std::deque<Origin> origins_;
    std::vector<SourceFile*> includeStack_;
    std::vector<SourceFile*> templateStack_;
    std::unordered_map<const SourceFile*, std::string> included_;  // file -> the file that included it
    std::vector<ObjSpec> roots_;

    std::vector<Object*> created_;
    std::vector<ScopeEntry> scopeStack_;
    std::vector<PendingComponent> components_;
    std::vector<PendingField> fields_;
    std::unordered_map<ChildKey, Slot, ChildKeyHash> childIndex_;
    std::unordered_map<std::string_view, std::vector<Object*>> byName_;
};

/// A store that forgets: the checker builds scenes but never runs them.
class MemoryPrefs final : public Prefs {
public:
    int getInt(std::string_view key) const override {
        auto e = find(key, Kind::Int);
        return e ? e->intValue : 0;
    }
    float getFloat(std::string_view key) const override {
        auto e = find(key, Kind::Float);
        return e ? e->floatValue : 0.0f;
    }
    std::string getText(std::string_view key) const override {
        auto e = find(key, Kind::Text);
        return e ? e->textValue : std::string();
    }
    void setInt(std::string_view key, int value) override { put(key, Kind::Int).intValue = value; }
    void setFloat(std::string_view key, float value) override { put(key, Kind::Float).floatValue = value; }
    void setText(std::string_view key, std::string_view value) override { put(key, Kind::Text).textValue = value; }
    std::vector<Entry> entries() const override {
        std::vector<Entry> out;
        for (const auto& [k, e] : entries_) out.push_back(e);
        return out;
    }

private:
    const Entry* find(std::string_view key, Kind kind) const {
        auto it = entries_.find(key);
        return it != entries_.end() && it->second.kind == kind ? &it->second : nullptr;
    }
    Entry& put(std::string_view key, Kind kind) {
        Entry e;
        e.key = std::string(key);
        e.kind = kind;
        return entries_.insert_or_assign(std::string(key), e).first->second;
    }
    std::map<std::string, Entry, std::less<>> entries_;
};

const char* const kManifestKeys[] = {"first", "scenes"};
const char* const kEntryKeys[] = {"name", "file"};

}  // namespace

// --- entry points --------------------------------------------------------------------------

void loadSceneFile(SceneRuntime& scene, const std::string& path, Diagnostics& out, const SceneLoadOptions& options) {
    Loader(scene, out, options).loadFromDisk(path);
}

void loadSceneText(SceneRuntime& scene, const std::string& text, const std::string& nameForMessages, Diagnostics& out,
                   const SceneLoadOptions& options) {
    Loader(scene, out, options).loadFromText(text, nameForMessages);
}

Manifest loadManifest(const std::string& path, Diagnostics& out) {
    Manifest m;
    m.path = path;
    auto fail = [&](const std::string& field, const std::string& message, int line = 0, int column = 0) {
        Diagnostic d;
        d.file = path;
        d.field = field;
        d.message = message;
        d.line = line;
        d.column = column;
        out.add(std::move(d));
    };
    std::string text, why;
    if (!readText(path, text, why)) {
        fail("", "cannot read the manifest: " + why);
        return m;
    }
    ParsedJson p = parseJson(text);
    if (!p.ok) {
        fail("", p.message, p.line, p.column);
        return m;
    }
    JV r = p.root();
    if (!r.isObject()) {
        fail("", std::string("a manifest holds {\"first\": name, \"scenes\": [...]}, found ") + jsonKind(r));
        return m;
    }
    if (auto dup = duplicateKey(r)) fail(*dup, "the key " + q(*dup) + " is written twice");
    for (size_t k = 0; k < r.size(); ++k) {
        std::string key(r.key(k));
        if (key != "first" && key != "scenes") fail(key, "unknown manifest key " + q(key) + didYouMean(key, kManifestKeys));
    }
    JV scenes = r.find("scenes");
    if (!scenes.valid()) {
        fail("scenes", "the manifest has no \"scenes\" list");
        return m;
    }
    if (!scenes.isArray()) {
        fail("scenes", std::string("expected a list of {\"name\", \"file\"}, found ") + jsonKind(scenes));
        return m;
    }
    if (scenes.size() == 0) fail("scenes", "the manifest lists no scenes");
    std::map<std::string, size_t> seenNames;
    std::vector<std::string> allNames;
    for (size_t i = 0; i < scenes.size(); ++i) {
        JV e = scenes[i];
        std::string slot = "scenes[" + std::to_string(i) + "]";
        if (!e.isObject()) {
            fail(slot, std::string("expected {\"name\": ..., \"file\": ...}, found ") + jsonKind(e));
            continue;
        }
        bool ok = true;
        if (auto dup = duplicateKey(e)) {
            fail(slot + "." + *dup, "the key " + q(*dup) + " is written twice");
            ok = false;
        }
        for (size_t k = 0; k < e.size(); ++k) {
            std::string key(e.key(k));
            if (key != "name" && key != "file") {
                fail(slot + "." + key, "unknown scene entry key " + q(key) + didYouMean(key, kEntryKeys));
                ok = false;
            }
        }
        auto text = [&](const char* key) -> std::optional<std::string> {
            JV v = e.find(key);
            if (!v.valid()) {
                fail(slot, std::string("the scene entry has no \"") + key + "\"");
                return std::nullopt;
            }
            if (!v.isString() || v.text().empty()) {
                fail(slot + "." + key, std::string("expected a non-empty text, found ") + (v.isString() ? "an empty text" : jsonKind(v)));
                return std::nullopt;
            }
            return v.str();
        };
        auto name = text("name");
        auto file = text("file");
        if (name) {
            allNames.push_back(*name);
            auto [at, fresh] = seenNames.try_emplace(*name, i);
            if (!fresh) {
                fail(slot + ".name", "the scene name " + q(*name) + " is used twice (first by scenes[" + std::to_string(at->second) + "])");
                ok = false;
            }
        }
        if (!name || !file || !ok) continue;
        Manifest probe;
        probe.path = path;
        probe.scenes.push_back({*name, *file});
        std::string resolved = probe.filePath(0);
        std::error_code ec;
        if (!fs::is_regular_file(resolved, ec)) {
            fail(slot + ".file", "the file " + q(resolved) + " of scene " + q(*name) + " does not exist");
            continue;
        }
        m.scenes.push_back({*name, *file});
    }
    if (JV first = r.find("first"); first.valid()) {
        if (!first.isString()) {
            fail("first", std::string("expected a scene name, found ") + jsonKind(first));
        } else if (m.indexOf(first.text()) < 0) {
            fail("first", q(first.text()) + " is not the name of a scene in the manifest" + didYouMean(first.text(), allNames));
        } else {
            m.first = first.str();
        }
    } else if (!m.scenes.empty()) {
        m.first = m.scenes.front().name;
    }
    return m;
}

SceneBuilder fileSceneBuilder() {
    return [](SceneRuntime& scene, const Manifest& manifest, int index) {
        Diagnostics d;
        loadSceneFile(scene, manifest.filePath(index), d);
        if (!d.empty()) throw ContentError(d.format());
    };
}

Diagnostics checkManifest(const std::string& path) {
    registerEngineComponents();
    Diagnostics out;
    Manifest m = loadManifest(path, out);
    MemoryPrefs prefs;
    RuntimeOptions options;
    options.prefs = &prefs;
    Runtime runtime(options);
    runtime.setManifest(m);
    Diagnostics sceneDiags;
    runtime.setSceneBuilder([&sceneDiags](SceneRuntime& scene, const Manifest& manifest, int index) {
        loadSceneFile(scene, manifest.filePath(index), sceneDiags, SceneLoadOptions{false});
    });
    // A fault in a template or included file is found once per scene that uses it; it is
    // told once, naming every one of those scenes.
    struct Shared {
        size_t at;
        std::vector<std::string> scenes;
    };
    std::map<std::string, Shared> shared;
    for (int i = 0; i < static_cast<int>(m.scenes.size()); ++i) {
        sceneDiags.items.clear();
        try {
            runtime.startScene(i);
        } catch (const std::exception& e) {
            Diagnostic d;
            d.file = m.filePath(i);
            d.message = e.what();
            sceneDiags.add(std::move(d));
        }
        for (Diagnostic& d : sceneDiags.items) {
            if (d.usedBy.empty()) {
                out.add(std::move(d));
                continue;
            }
            d.usedBy.clear();
            auto [it, fresh] = shared.try_emplace(d.format(), Shared{out.items.size(), {}});
            std::vector<std::string>& scenes = it->second.scenes;
            if (scenes.empty() || scenes.back() != m.scenes[i].name) scenes.push_back(m.scenes[i].name);
            if (fresh) out.add(std::move(d));
        }
    }
    for (const auto& [text, s] : shared) {
        std::string& by = out.items[s.at].usedBy;
        by = s.scenes.size() == 1 ? "scene " : "scenes ";
        for (size_t k = 0; k < s.scenes.size(); ++k) by += (k ? ", " : "") + q(s.scenes[k]);
    }
    return out;
}

std::string defaultManifestPath() {
    if (const char* env = std::getenv("PLIMO_CONTENT"); env && *env) {
        std::error_code ec;
        if (fs::is_directory(env, ec)) return (fs::path(env) / "manifest.json").string();
        return env;
    }
    return std::string(PLIMO_CONTENT_DIR) + "/manifest.json";
}

}  // namespace plimo
