// Content files as parsed JSON: a flat document, a view of its values, and reading a file
// with messages that give the line and column of malformed text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plimo::scenefile {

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

/// "a number", "a list", ...: the kind of a value, for messages.
const char* jsonKind(JV j);

/// A key an object has twice, or nothing.
std::optional<std::string> duplicateKey(JV obj);

struct ParsedJson {
    bool ok = false;
    std::unique_ptr<JsonDoc> doc;
    std::string message;  // when not ok: "malformed JSON: ..."
    int line = 0, column = 0;
    JV root() const { return JV(doc.get(), 0); }
};

/// Parses content text; comments are allowed, nesting is limited to kMaxJsonDepth.
ParsedJson parseJson(const std::string& text);

/// Reads a content file of at most kMaxFileBytes. False, with `why` for a message, when it
/// is missing, not a regular file, too large or unreadable.
bool readText(const std::string& path, std::string& text, std::string& why);

}  // namespace plimo::scenefile
