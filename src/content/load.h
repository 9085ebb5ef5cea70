#pragma once
// Loading one content file into its table.
//
//   GateTable gates;
//   content::Errors errors;
//   if (!content::LoadFile(dataDir, "gates.json", gates, errors)) { ...print errors... }
//
// - Never throws and never crashes, whatever the bytes: broken JSON, wrong types, huge
//   numbers, deep nesting (more than kMaxDepth levels), invalid UTF-8, an empty file, a
//   directory or a missing file all become problem lines appended to `errors`.
// - Returns true when the file added no problem. `out` is assigned only then: a table
//   that failed keeps what it held before.
// - Problem lines name the file as it was given ("gates.json"), not the folder.

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "content/node.h"
#include "content/schema.h"

namespace content {

inline constexpr std::size_t kMaxDepth = 64;             // nesting levels of arrays and objects
inline constexpr std::size_t kMaxFileBytes = 16u << 20;  // a content file larger than this is refused

// A parsed JSON document; owns what its Values see.
class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // False when the text is not one well-formed JSON value (problems go to `sink`).
    bool Parse(std::string_view text, Sink& sink);
    Value Root() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

namespace detail {
// Reads dir/file whole; reports a missing file, a folder, an unreadable or too large one.
bool ReadContentFile(const std::string& dir, const std::string& file, std::string& text, Sink& sink);
// Turns an escaped exception into a problem line.
void ReportInternal(Sink& sink, const char* what);
}  // namespace detail

// Loads JSON text; `label` names it in problem lines. The core of LoadFile, and what
// tests and the fuzzer call.
template <class T> bool LoadText(std::string_view label, std::string_view text, T& out, Errors& errors) {
    Sink sink{std::string(label), errors};
    bool ok = false;
    try {
        Document doc;
        if (doc.Parse(text, sink)) {
            T table{};
            ok = ReadValue(Node(sink, doc.Root()), table) && sink.problems() == 0;
            if (ok) out = std::move(table);
        }
    } catch (const std::exception& e) {
        detail::ReportInternal(sink, e.what());
        ok = false;
    } catch (...) {
        detail::ReportInternal(sink, "unknown exception");
        ok = false;
    }
    sink.Finish();
    return ok;
}

template <class T> bool LoadFile(const std::string& dir, const std::string& file, T& out, Errors& errors) {
    std::string text;
    {
        Sink sink{file, errors};
        if (!detail::ReadContentFile(dir, file, text, sink)) return false;
    }
    return LoadText(file, text, out, errors);
}

}  // namespace content
