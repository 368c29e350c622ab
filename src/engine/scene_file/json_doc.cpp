/*
 * Turns the text of a content file into a flat JsonDoc, or into a message with a line and column.
 * readText loads the bytes under a size limit; parseJson then runs nlohmann's SAX parser over
 * them, and DocBuilder's callbacks append the nodes, texts and child indices. When parsing stops
 * early the half-built document is dropped, and the helpers scan the original text again to place
 * the fault where a reader would look for it.
 */
#include "engine/scene_file/json_doc.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/scene_file/limits.h"
#include "engine/scene_file/suggestions.h"

namespace plimo::scenefile {

namespace fs = std::filesystem;

// Needs a valid view: type() reads through the document pointer, which is null in a default JV.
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
    // Expects an object: a list's kids would be misread as pairs of key and value. A scalar has
    // size 0 and gives nothing.
    size_t n = obj.size();
    // For 16 keys this is at most 120 comparisons, without allocating.
    if (n <= 16) {
        for (size_t i = 1; i < n; ++i)
            for (size_t k = 0; k < i; ++k)
                if (obj.key(i) == obj.key(k)) return std::string(obj.key(i));
        return std::nullopt;
    }
    // Sorting brings equal keys side by side. The views point into the document's text buffer, so
    // no key is copied until one is returned.
    std::vector<std::string_view> keys(n);
    for (size_t i = 0; i < n; ++i) keys[i] = obj.key(i);
    std::sort(keys.begin(), keys.end());
    for (size_t i = 1; i < n; ++i)
        if (keys[i] == keys[i - 1]) return std::string(keys[i]);
    return std::nullopt;
}

namespace {

// Finished values wait in pending_ until their container closes, so each container's kids end up
// contiguous. For {"a":[1,2]} the nodes are 0 object, 1 "a", 2 list, 3 and 4 numbers; closing the
// list moves 3,4 into kids, and closing the object appends 1,2, giving kids 3,4,1,2 with the
// object at off 2, len 1.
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
    // Numbers are all kept as double, so integers beyond 2^53 may lose their last digits.
    bool number_integer(number_integer_t v) override { return number(static_cast<double>(v)); }
    bool number_unsigned(number_unsigned_t v) override { return number(static_cast<double>(v)); }
    bool number_float(number_float_t v, const string_t&) override { return number(v); }
    bool string(string_t& s) override { return add(textNode(s)); }
    bool binary(binary_t&) override { return false; }
    bool key(string_t& s) override {
        // The key waits in pending_ just before its value; close(2) and JV::key rely on that
        // alternation.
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
        // The container is first an item of its parent; the frame's start is taken after this
        // push, so that it does not count itself among its own items.
        pending_.push_back(i);
        frames_.emplace_back(i, pending_.size());
        // False stops the parser without setting `error`; parseJson reads a failure with an empty
        // error as nesting too deep.
        return frames_.size() <= static_cast<size_t>(kMaxJsonDepth);
    }
    bool close(size_t perItem) {
        auto [i, start] = frames_.back();
        frames_.pop_back();
        // This reference holds because only kids grows below, never nodes.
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

std::pair<int, int> lineColumn(const std::string& text, size_t offset) {
    // Clamping also turns npos, from a search that found nothing, into the end of the text.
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
    // Brackets inside strings and comments must be skipped, as the parser skips them, or the depth
    // would drift from the one DocBuilder counted.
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
    // The token read last is the file's own text, which may be a whole long line.
    constexpr std::string_view kLastRead = "last read: '";
    if (size_t at = what.find(kLastRead); at != std::string::npos && what.back() == '\'') {
        size_t from = at + kLastRead.size();
        what = what.substr(0, from) + capped(std::string_view(what).substr(from, what.size() - 1 - from)) + "'";
    }
    return what;
}

// The parser stops at the last character of an unexpected token; a designer looks for its start.
size_t tokenStart(const std::string& t, size_t at, const std::string& message) {
    if (at >= t.size()) return at;
    bool literal = false;
    for (const char* kind : {"string literal", "number literal", "true literal", "false literal", "null literal"})
        literal = literal || message.find(std::string("unexpected ") + kind) != std::string::npos;
    // Other tokens, such as brackets and commas, are one character long, so their end is also
    // their start.
    if (!literal) return at;
    if (t[at] == '"') {
        for (size_t i = at; i-- > 0;) {
            if (t[i] != '"') continue;
            // A quote after an odd number of backslashes is escaped and belongs to the string. In
            // "a\"b", searched from the last quote, the inner one has one backslash and is passed
            // over.
            size_t slashes = 0;
            for (size_t k = i; k-- > 0 && t[k] == '\\';) ++slashes;
            if (slashes % 2 == 0) return i;
        }
        return at;
    }
    // For [1 250] the parser stops at the 0, offset 5, and the walk back ends at the 2, offset 3.
    // The cast matters: isalnum is undefined for negative char values.
    auto part = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+'; };
    while (at > 0 && part(t[at - 1])) --at;
    return at;
}

}  // namespace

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
        // Must leave an error text, or the failure would be reported as too deep nesting.
        b.error = e.what();
    }
    if (ok && !r.doc->nodes.empty()) {
        r.ok = true;
        return r;
    }
    // The builder still refers to this document, so from here on only its own error and errorAt
    // may be read.
    r.doc.reset();
    if (b.error.empty()) {
        // The builder refused to nest deeper; find where, for the message.
        r.message = "malformed JSON: lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        std::tie(r.line, r.column) = lineColumn(text, tooDeepAt(text, kMaxJsonDepth));
        return r;
    }
    r.message = "malformed JSON: " + cleanJsonMessage(b.error);
    // errorAt counts the characters read, so the last one read lies one before it.
    std::tie(r.line, r.column) = lineColumn(text, tokenStart(text, b.errorAt > 0 ? b.errorAt - 1 : 0, r.message));
    return r;
}

bool readText(const std::string& path, std::string& text, std::string& why) {
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) { why = "no such file"; return false; }
    if (fs::is_directory(st)) { why = "it is a folder, not a file"; return false; }
    if (!fs::is_regular_file(st)) { why = "it is not a regular file"; return false; }
    // A failure to get the size is not fatal; the reading loop applies the same limit.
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
    // The last block usually falls short and makes read() fail, yet gcount() still tells of its
    // bytes: 70000 bytes arrive as 65536, then 4464.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        text.append(block, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxFileBytes) { why = "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB"; return false; }
    }
    // Reaching the end sets only the eof and fail bits; bad() singles out a real read error, after
    // which `text` may hold part of the file.
    if (in.bad()) { why = "the file cannot be read"; return false; }
    return true;
}

}  // namespace plimo::scenefile
