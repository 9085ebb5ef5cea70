#pragma once
// The loader's view of a parsed file, without the JSON library: a Value is one JSON
// value, a Node is a Value plus where it sits (file, JSON path) and where its problems go.
//
// - Every problem is one line: "<file>: <path>: <message>", e.g.
//   "spawns.json: normalEnemy.spawnRate[3]: -2 must be > 0". The path of the whole
//   document is "(root)". Lines hold no control characters and only valid UTF-8.
// - Problems are collected, never thrown; after `kShownProblems` lines per file the rest
//   are counted and summed up in one last line.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace content {

using Errors = std::vector<std::string>;

// One JSON value of a loaded document. A view: valid while the document lives.
// - The As* readers answer only for their own kind (0, false or "" otherwise), so
//   reading never throws; callers test kind() first.
class Value {
public:
    enum class Kind : std::uint8_t {
        Missing,  // the key is absent, or the index is past the end
        Null,
        Bool,
        Integer,   // a negative whole number written without '.' or exponent
        Unsigned,  // a non-negative whole number written without '.' or exponent
        Float,     // any other number (3.0, 1e10 and 1e30 are Float)
        String,
        Array,
        Object,
    };

    Value() = default;
    explicit Value(const void* json) : json_(json) {}

    Kind kind() const;
    bool IsScalar() const;  // null, bool, number or string
    bool AsBool() const;
    std::int64_t AsInteger() const;
    std::uint64_t AsUnsigned() const;
    double AsNumber() const;  // any number kind as a double
    const std::string& AsString() const;

    std::size_t Size() const;                  // elements or members; 0 for scalars
    Value At(std::size_t index) const;         // Missing when not an array or past the end
    Value Member(std::string_view key) const;  // Missing when not an object or absent
    void ForEachMember(const std::function<void(const std::string& key, Value)>& fn) const;

    // The value as a message shows it: numbers and literals as written in JSON, strings
    // quoted and cut after a few dozen characters, "an array"/"an object" for containers.
    std::string Text() const;

private:
    const void* json_ = nullptr;
};

// Where one file's problems go.
class Sink {
public:
    static constexpr std::size_t kShownProblems = 200;

    Sink(std::string file, Errors& errors) : file_(std::move(file)), errors_(&errors) {}

    const std::string& file() const { return file_; }
    std::size_t problems() const { return problems_; }
    void Add(std::string_view path, std::string_view message);  // "<file>: <path>: <message>"
    void AddFile(std::string_view message);                     // "<file>: <message>"
    // Adds the line that counts the problems past kShownProblems, if any.
    void Finish();

private:
    void Push(std::string line);

    std::string file_;
    Errors* errors_;
    std::size_t problems_ = 0;
};

// A value and its place. This is what custom checks receive:
//   s.Check([](const SpawnTable& t, const content::Node& n) {
//     if (t.thresholds.size() != t.rates.size() + 1)
//       n.Key("thresholds").Fail("must have one entry more than rates");
//   });
class Node {
public:
    Node(Sink& sink, Value value) : sink_(&sink), value_(value) {}

    const Value& value() const { return value_; }
    const std::string& path() const { return path_; }  // "" for the document itself
    std::size_t problems() const { return sink_->problems(); }

    Node Key(std::string_view key) const;  // child by key (Missing value if absent)
    Node Index(std::size_t index) const;   // child by position

    // A broken rule: "<value> <rule>" for a scalar value, "<rule>" for anything else.
    void Fail(std::string_view rule) const;
    // A problem told as is, without the value: "<message>".
    void Report(std::string_view message) const;
    // A wrong JSON type: "must be <what>, not <value>".
    void Expect(std::string_view what) const;

private:
    Sink* sink_;
    Value value_;
    std::string path_;
};

// Readers of the scalar kinds, shared by every instantiation of the schema templates.
// Each reports its own problems and returns false when the value could not be read.
namespace detail {
bool ReadBool(const Node& n, bool& out);
bool ReadSigned(const Node& n, std::int64_t lo, std::int64_t hi, const char* type, std::int64_t& out);
bool ReadUnsigned(const Node& n, std::uint64_t hi, const char* type, std::uint64_t& out);
bool ReadDouble(const Node& n, double& out);
bool ReadFloat(const Node& n, float& out);
bool ReadString(const Node& n, std::string& out);
bool ReadFloats(const Node& n, float* out, std::size_t count, const char* shape);
bool ReadName(const Node& n, const std::vector<std::string>& names, std::size_t& index);
bool ExpectArray(const Node& n);
bool ExpectObject(const Node& n);
bool ExpectSize(const Node& n, std::size_t size);
// Reports members that are neither a known field nor a comment ("//" or "_comment"
// holding a string).
void CheckKeys(const Node& n, const std::vector<std::string>& known);
bool IsCommentKey(std::string_view key);
bool CheckComment(const Node& n);  // the value under a comment key must be a string
std::string NumberText(double v);  // shortest text that reads back as v
std::string Quote(std::string_view text);
void AppendKey(std::string& path, std::string_view key);
void AppendIndex(std::string& path, std::size_t index);
[[noreturn]] void SchemaMistake(const char* type, std::string_view what);
}  // namespace detail

}  // namespace content
