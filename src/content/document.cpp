// Parsing content files: nlohmann's SAX parser feeding our own builder, so that the
// nesting depth is capped before anything deep is built, duplicate keys are caught with
// their path, and every parse problem becomes a line instead of an exception.

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "content/load.h"

namespace content {

using json = nlohmann::json;

struct Document::Impl {
    json root;
};

namespace {

std::string WithoutExceptionPrefix(const std::string& what) {
    // "[json.exception.parse_error.101] parse error at line 1, ..." -> "parse error at line 1, ..."
    if (!what.empty() && what[0] == '[') {
        const auto close = what.find("] ");
        if (close != std::string::npos) return what.substr(close + 2);
    }
    return what;
}

// Receives the parser's events in text order and grows the tree in root_. stack_ holds the
// containers still open, innermost last. A handler returns true to go on even after recording a
// problem, so one pass can report several; false stops the parse.
class Builder final : public nlohmann::json_sax<json> {
public:
    Builder(json& root, Sink& sink) : root_(root), sink_(sink) {}

    bool failed() const { return failed_; }

    bool null() override { return Put(json(nullptr)); }
    bool boolean(bool v) override { return Put(json(v)); }
    bool number_integer(number_integer_t v) override { return Put(json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Put(json(v)); }
    bool number_float(number_float_t v, const string_t& text) override {
        if (!std::isfinite(v)) {
            Problem(PathOfNext(), text + " is too large a number");
            // The null takes the value's place, so later array elements keep their true index in
            // problem paths.
            return Put(json(nullptr));
        }
        return Put(json(v));
    }
    bool string(string_t& v) override { return Put(json(std::move(v))); }
    bool binary(binary_t&) override { return Put(json(nullptr)); }  // JSON text has no binary values

    bool start_object(std::size_t) override { return Open(json::object()); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(json::array()); }
    bool end_array() override { return Close(); }

    bool key(string_t& k) override {
        Level& top = stack_.back();
        // Only members already inserted are seen here, since a value is stored after its key
        // event. At the root the path is empty and Segment adds a dot, which Problem strips again.
        if (top.value->contains(k)) Problem(PathOf(stack_.size()) + Segment(k), "duplicate key");
        top.key = k;
        return true;
    }

    bool parse_error(std::size_t, const std::string& lastToken, const nlohmann::detail::exception& e) override {
        if (e.id == 406) {
            // Number overflow: nlohmann reports it with no position, but we know the path.
            Problem(PathOfNext(), lastToken + " is too large a number");
        } else {
            sink_.AddFile(WithoutExceptionPrefix(e.what()));
            failed_ = true;
        }
        return false;
    }

private:
    struct Level {
        // Points into the tree. It stays valid because only the innermost container is inserted
        // into: when an array reallocates, the elements that move are already closed and no level
        // points at them.
        json* value;
        std::string key;  // the current member of an object
    };

    bool Put(json&& v) { return Insert(std::move(v)) != nullptr; }

    // Stores the value where the stack says it belongs and returns its final address, which Open
    // keeps for the new level. With nothing open, the value is the root.
    json* Insert(json&& v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Level& top = stack_.back();
        if (top.value->is_array()) {
            auto* array = top.value->get_ptr<json::array_t*>();
            array->push_back(std::move(v));
            return &array->back();
        }
        auto* object = top.value->get_ptr<json::object_t*>();
        // A repeated key finds its old slot and overwrites it; key() has already reported the
        // duplicate.
        json& slot = (*object)[top.key];
        slot = std::move(v);
        return &slot;
    }

    bool Open(json&& container) {
        // Checked before inserting, so the 64th nested container opens with 63 on the stack and
        // the 65th ends the parse.
        if (stack_.size() >= kMaxDepth) {
            Problem(PathOfNext(), "nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return false;
        }
        stack_.push_back(Level{Insert(std::move(container)), {}});
        return true;
    }

    bool Close() {
        stack_.pop_back();
        return true;
    }

    static std::string Segment(const std::string& key) {
        std::string s;
        detail::AppendKey(s, key);
        return s.front() == '[' ? s : "." + s;
    }

    // Path to the value held by level `depth` of the stack (0: the root).
    std::string PathOf(std::size_t depth) const {
        std::string path;
        // Each level adds the step to its child, so the last level adds none. Writing i + 1 <
        // depth avoids unsigned wraparound when depth is 0.
        for (std::size_t i = 0; i + 1 < depth; ++i) {
            const Level& level = stack_[i];
            if (level.value->is_array()) {
                // The open child is already the array's last element, hence size() - 1; PathOfNext
                // uses size() because its value is not in yet.
                detail::AppendIndex(path, level.value->size() - 1);
            } else {
                detail::AppendKey(path, level.key);
            }
        }
        return path;
    }

    // Path of the value about to be inserted.
    std::string PathOfNext() const {
        std::string path = PathOf(stack_.size());
        if (!stack_.empty()) {
            const Level& top = stack_.back();
            if (top.value->is_array()) {
                detail::AppendIndex(path, top.value->size());
            } else {
                detail::AppendKey(path, top.key);
            }
        }
        return path;
    }

    void Problem(const std::string& path, const std::string& message) {
        sink_.Add(path.size() > 1 && path[0] == '.' ? path.substr(1) : path, message);
        failed_ = true;
    }

    json& root_;
    Sink& sink_;
    std::vector<Level> stack_;
    // Once set it stays set, so a duplicate key fails the document even when the parser reaches
    // the end.
    bool failed_ = false;
};

bool IsBlank(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return true;
}

}  // namespace

Document::Document() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Document::~Document() = default;

bool Document::Parse(std::string_view text, Sink& sink) {
    if (IsBlank(text)) {
        sink.AddFile("file is empty");
        return false;
    }
    Builder builder(impl_->root, sink);
    bool complete = false;
    try {
        complete = json::sax_parse(text, &builder, json::input_format_t::json, /*strict=*/true);
    } catch (const std::exception& e) {
        sink.AddFile(WithoutExceptionPrefix(e.what()));
        return false;
    }
    // Adds a line only if the builder reported nothing, so a failed parse still leaves a reason.
    // The root may hold a partial tree after a failure.
    if (!complete && !builder.failed()) sink.AddFile("could not be parsed");
    return complete && !builder.failed();
}

// The Value refers to the root by address, so it must not outlive the Document. Before any parse
// the root is a JSON null.
Value Document::Root() const { return Value(&impl_->root); }

namespace detail {

bool ReadContentFile(const std::string& dir, const std::string& file, std::string& text, Sink& sink) {
    namespace fs = std::filesystem;
    const fs::path relative(file);
    for (const auto& part : relative) {
        // Compares whole path components: "a..b.json" passes, while "x/../y.json" is refused
        // although it would resolve inside the folder.
        if (part == "..") {
            sink.AddFile("a content file name must stay inside the data folder");
            return false;
        }
    }
    // Joining an absolute path would discard dir, and an empty name would refer to the folder
    // itself.
    if (file.empty() || relative.is_absolute()) {
        sink.AddFile("a content file name must be relative to the data folder");
        return false;
    }
    const fs::path path = fs::path(dir) / relative;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Tested before ec, because a missing file can set ec as well and would then get the vaguer
    // message.
    if (status.type() == fs::file_type::not_found) {
        sink.AddFile("file not found in " + dir);
        return false;
    }
    if (ec) {
        sink.AddFile("cannot be read: " + ec.message());
        return false;
    }
    if (status.type() == fs::file_type::directory) {
        sink.AddFile("is a folder, not a file");
        return false;
    }
    if (status.type() != fs::file_type::regular) {
        sink.AddFile("is not a regular file");
        return false;
    }
    const auto size = fs::file_size(path, ec);
    if (ec) {
        sink.AddFile("cannot be read: " + ec.message());
        return false;
    }
    // Checked before reading to bound the memory used. A file of exactly 16777216 bytes is still
    // accepted.
    if (size > kMaxFileBytes) {
        sink.AddFile("is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    if (in) buffer << in.rdbuf();
    // Tests the input stream, not buffer: inserting an empty file sets the fail bit on buffer
    // only, so empty text goes through and Parse reports it as empty.
    if (!in || in.bad()) {
        sink.AddFile("cannot be read");
        return false;
    }
    text = std::move(buffer).str();
    return true;
}

void ReportInternal(Sink& sink, const char* what) {
    sink.AddFile(std::string("could not be loaded: ") + (what ? what : "unknown error"));
}

}  // namespace detail
}  // namespace content
