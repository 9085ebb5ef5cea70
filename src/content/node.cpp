// Values over nlohmann::json, problem lines, and the readers of scalar kinds.
//
// Only kind tests and the matching accessors are used on a json value here: value() and
// get<T>() on an unchecked type throw, and nothing in the loader may throw on content.

#include "content/node.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace content {

using json = nlohmann::json;

namespace {

// Value keeps a void pointer so that node.h needs no JSON header; this cast is the one way back to
// the real type.
const json* J(const void* p) { return static_cast<const json*>(p); }

// AsString returns a reference, so its fallback has to outlive the call; a local string would
// leave that reference dangling.
const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}

// Keeps valid UTF-8 and printable characters; anything else becomes \xNN, so a line can
// always be printed and parsed back by a terminal or a log reader.
std::string Sanitize(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    auto escape = [&](unsigned char c) {
        char buf[8];
        // The text is a backslash, x and two hex digits, so a newline comes out as \x0A and fits
        // the buffer with its terminator.
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        out += buf;
    };
    for (std::size_t i = 0; i < in.size();) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) {
                escape(c);
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // The lead byte gives the sequence length and the top bits of the code point. A len still
        // at 0 means the byte cannot start a sequence, such as a lone continuation byte.
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        }
        // The length test comes first, so a sequence cut off by the end of the text is rejected
        // before the loop could read past it.
        bool valid = len != 0 && i + len <= in.size();
        for (std::size_t k = 1; valid && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(in[i + k]);
            valid = (cc & 0xC0) == 0x80;
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 41 =
            // 233, which is U+00E9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if (valid) {
            // The smallest code point that needs this length. C0 80 decodes to 0, below 0x80, so
            // it is refused as overlong.
            const std::uint32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
            valid = cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (valid) {
            out.append(in.substr(i, len));
            i += len;
        } else {
            // Only the first byte is escaped and the scan resumes right after it, so a good
            // character behind a broken lead byte is still kept.
            escape(c);
            ++i;
        }
    }
    return out;
}

// Cuts a text after about `limit` bytes without splitting a UTF-8 sequence.
std::string Shorten(std::string text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // text[cut] is the first byte to be dropped. While that is a continuation byte the cut would
    // fall inside a character, so it moves back to the lead byte and the whole character goes. The
    // result can be a few bytes shorter than limit.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

// Indent -1 keeps the output on one line, and non-ASCII text is left unescaped. The replace
// handler matters: the default one throws on invalid UTF-8, while this one substitutes U+FFFD.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// Decides whether AppendKey may write a key bare after a dot. Digits are allowed except in front,
// so rate2 passes and 2rate does not.
bool IsIdentifier(std::string_view key) {
    if (key.empty()) return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!(letter || (digit && i > 0))) return false;
    }
    return true;
}

// Edits between two keys, a swap of neighbours counting as one (the usual typo).
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // d[i][j] holds the edits that turn the first i characters of a into the first j of b. Row 0
    // and column 0 are pure insertions and deletions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Letter case is free, so a key that differs from a field only in case has distance 0
            // and is still suggested by CheckKeys.
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same ? 0 : 1)});
            // For "raet" against "rate" the last two letters are crossed, so the cost is d[2][2] +
            // 1 = 1 instead of the 2 that plain edits would take.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

// ---- Value -----------------------------------------------------------------------------

Value::Kind Value::kind() const {
    // A null pointer means there is no value at all, which is kept apart from a JSON null that was
    // written in the file.
    if (json_ == nullptr) return Kind::Missing;
    switch (J(json_)->type()) {
    case json::value_t::null:
        return Kind::Null;
    case json::value_t::boolean:
        return Kind::Bool;
    case json::value_t::number_integer:
        return Kind::Integer;
    case json::value_t::number_unsigned:
        return Kind::Unsigned;
    case json::value_t::number_float:
        return Kind::Float;
    case json::value_t::string:
        return Kind::String;
    case json::value_t::array:
        return Kind::Array;
    case json::value_t::object:
        return Kind::Object;
    default:
        return Kind::Null;  // binary and discarded values never come out of our parser
    }
}

// Null counts as a scalar but Missing does not, so Node::Fail never puts a value in front of a
// rule about an absent key.
bool Value::IsScalar() const {
    const Kind k = kind();
    return k != Kind::Missing && k != Kind::Array && k != Kind::Object;
}

bool Value::AsBool() const {
    // get_ptr returns null on a type mismatch where get would throw; the other accessors rely on
    // the same behaviour.
    const auto* p = json_ ? J(json_)->get_ptr<const json::boolean_t*>() : nullptr;
    return p ? *p : false;
}

std::int64_t Value::AsInteger() const {
    const auto* p = json_ ? J(json_)->get_ptr<const json::number_integer_t*>() : nullptr;
    return p ? *p : 0;
}

std::uint64_t Value::AsUnsigned() const {
    const auto* p = json_ ? J(json_)->get_ptr<const json::number_unsigned_t*>() : nullptr;
    return p ? *p : 0;
}

// Integers beyond 2^53 may be rounded here, so the integer readers use AsInteger and AsUnsigned
// for their range tests and results.
double Value::AsNumber() const {
    switch (kind()) {
    case Kind::Integer:
        return static_cast<double>(AsInteger());
    case Kind::Unsigned:
        return static_cast<double>(AsUnsigned());
    case Kind::Float:
        // No null test is needed, since kind() has just established that the value is a float.
        return *J(json_)->get_ptr<const json::number_float_t*>();
    default:
        return 0.0;
    }
}

const std::string& Value::AsString() const {
    const auto* p = json_ ? J(json_)->get_ptr<const json::string_t*>() : nullptr;
    return p ? *p : EmptyString();
}

std::size_t Value::Size() const {
    const Kind k = kind();
    // The library's own size() is 1 for a number, string or bool, so the kind is tested first to
    // give 0 for them.
    return (k == Kind::Array || k == Kind::Object) ? J(json_)->size() : 0;
}

Value Value::At(std::size_t index) const {
    const auto* a = json_ ? J(json_)->get_ptr<const json::array_t*>() : nullptr;
    // The vector's operator[] does not check bounds, so the index has to be tested before it is
    // used.
    if (a == nullptr || index >= a->size()) return Value();
    return Value(&(*a)[index]);
}

Value Value::Member(std::string_view key) const {
    const auto* o = json_ ? J(json_)->get_ptr<const json::object_t*>() : nullptr;
    if (o == nullptr) return Value();
    // Looking up through find neither inserts an absent key nor throws, and the returned Value
    // points into the document rather than at a copy.
    const auto it = o->find(std::string(key));
    return it == o->end() ? Value() : Value(&it->second);
}

void Value::ForEachMember(const std::function<void(const std::string&, Value)>& fn) const {
    const auto* o = json_ ? J(json_)->get_ptr<const json::object_t*>() : nullptr;
    if (o == nullptr) return;
    // The default json object is a std::map, so members arrive sorted by key and not in the order
    // of the file. Problem lines from CheckKeys follow that order.
    for (const auto& [key, value] : *o) fn(key, Value(&value));
}

std::string Value::Text() const {
    switch (kind()) {
    case Kind::Missing:
        return "nothing";
    case Kind::Array:
        return "an array";
    case Kind::Object:
        return "an object";
    case Kind::String: {
        // The limit applies to the quoted form, so quotes and escapes count too. A cut string
        // loses its closing quote, which the suffix puts back after the dots.
        const std::string quoted = Dump(*J(json_));
        constexpr std::size_t kLimit = 48;
        if (quoted.size() <= kLimit) return quoted;
        return Shorten(quoted, kLimit) + "...\"";
    }
    default:
        return Dump(*J(json_));
    }
}

// ---- Problems --------------------------------------------------------------------------

void Sink::Push(std::string line) {
    // Every problem is counted, even one that is not stored, because Finish needs the total and
    // Schema::Read and FieldRules::Read compare counts to see whether something failed.
    ++problems_;
    // Add and AddFile both end here, so text taken from the content is sanitized in one place
    // before it is stored.
    if (problems_ <= kShownProblems) errors_->push_back(Sanitize(line));
}

void Sink::Add(std::string_view path, std::string_view message) {
    std::string line = file_;
    line += ": ";
    line += path.empty() ? std::string_view("(root)") : path;
    line += ": ";
    line += message;
    Push(std::move(line));
}

void Sink::AddFile(std::string_view message) {
    std::string line = file_;
    line += ": ";
    line += message;
    Push(std::move(line));
}

void Sink::Finish() {
    if (problems_ > kShownProblems) {
        // Appended directly, since Push would count this line as a problem and then drop it. With
        // 203 problems it reports 3 more.
        errors_->push_back(
            Sanitize(file_ + ": " + std::to_string(problems_ - kShownProblems) + " more problems not shown"));
    }
}

// The child is built even when the key is absent: its value is Missing but its path is complete,
// so a missing field can be reported by name.
Node Node::Key(std::string_view key) const {
    Node child(*sink_, value_.Member(key));
    child.path_ = path_;
    detail::AppendKey(child.path_, key);
    return child;
}

Node Node::Index(std::size_t index) const {
    Node child(*sink_, value_.At(index));
    child.path_ = path_;
    detail::AppendIndex(child.path_, index);
    return child;
}

void Node::Fail(std::string_view rule) const {
    if (value_.IsScalar()) {
        sink_->Add(path_, value_.Text() + " " + std::string(rule));
    } else {
        sink_->Add(path_, rule);
    }
}

void Node::Report(std::string_view message) const { sink_->Add(path_, message); }

// A Missing value reads as "nothing" here, which gives lines such as "must be an array, not
// nothing".
void Node::Expect(std::string_view what) const {
    sink_->Add(path_, "must be " + std::string(what) + ", not " + value_.Text());
}

// ---- Readers ---------------------------------------------------------------------------

namespace detail {

// Nothing is converted: 0, 1 and "true" are all refused, and out is left untouched on failure.
bool ReadBool(const Node& n, bool& out) {
    if (n.value().kind() != Value::Kind::Bool) {
        n.Expect("true or false");
        return false;
    }
    out = n.value().AsBool();
    return true;
}

namespace {
// Worded to follow the value that Node::Fail puts in front, as in "300 is out of range for uint8
// (0 to 255)".
std::string RangeText(const char* type, std::string lo, std::string hi) {
    return std::string("is out of range for ") + type + " (" + lo + " to " + hi + ")";
}

bool IsNumber(Value::Kind k) {
    return k == Value::Kind::Integer || k == Value::Kind::Unsigned || k == Value::Kind::Float;
}
}  // namespace

// The callers' integer types are all read as 64 bits and tested against lo and hi, so the
// narrowing cast in ReadValue cannot change the number. out is written only on success.
bool ReadSigned(const Node& n, std::int64_t lo, std::int64_t hi, const char* type, std::int64_t& out) {
    const Value& v = n.value();
    const auto fail = [&] {
        n.Fail(RangeText(type, std::to_string(lo), std::to_string(hi)));
        return false;
    };
    switch (v.kind()) {
    case Value::Kind::Integer:
        if (v.AsInteger() < lo || v.AsInteger() > hi) return fail();
        out = v.AsInteger();
        return true;
    case Value::Kind::Unsigned:
        // Compared as unsigned, because a value above the int64 maximum would not survive a cast
        // to signed. For int16, 40000 > 32767 is refused here. lo needs no test, as ReadValue
        // passes the type's minimum.
        if (v.AsUnsigned() > static_cast<std::uint64_t>(hi)) return fail();
        out = static_cast<std::int64_t>(v.AsUnsigned());
        return true;
    case Value::Kind::Float: {
        // 3.0 and 1e10 are floats in JSON: a whole-number field wants them written as integers.
        const double d = v.AsNumber();
        // Chooses the more useful message. For int32, 1e10 is whole but too large, so the range is
        // reported; 3.0 and 2.5 get the advice on how to write an integer.
        if (std::trunc(d) == d && (d < static_cast<double>(lo) || d > static_cast<double>(hi))) return fail();
        n.Fail("must be an integer (written without a decimal point or exponent)");
        return false;
    }
    default:
        n.Expect("an integer");
        return false;
    }
}

bool ReadUnsigned(const Node& n, std::uint64_t hi, const char* type, std::uint64_t& out) {
    const Value& v = n.value();
    const auto fail = [&] {
        n.Fail(RangeText(type, "0", std::to_string(hi)));
        return false;
    };
    switch (v.kind()) {
    case Value::Kind::Integer:
        return fail();  // negative
    case Value::Kind::Unsigned:
        if (v.AsUnsigned() > hi) return fail();
        out = v.AsUnsigned();
        return true;
    case Value::Kind::Float: {
        const double d = v.AsNumber();
        // The same choice as in ReadSigned: -1.0 is whole and below 0, so it is out of range,
        // while -1.5 is told to be an integer.
        if (std::trunc(d) == d && (d < 0 || d > static_cast<double>(hi))) return fail();
        n.Fail("must be an integer (written without a decimal point or exponent)");
        return false;
    }
    default:
        n.Expect("an integer");
        return false;
    }
}

bool ReadDouble(const Node& n, double& out) {
    if (!IsNumber(n.value().kind())) {
        n.Expect("a number");
        return false;
    }
    const double d = n.value().AsNumber();
    // Range rules and float conversion further on can then count on an ordinary number.
    if (!std::isfinite(d)) {
        n.Fail("is not a finite number");
        return false;
    }
    out = d;
    return true;
}

bool ReadFloat(const Node& n, float& out) {
    double d = 0;
    if (!ReadDouble(n, d)) return false;
    // Tested while still a double, because converting a value outside float's range is undefined
    // behaviour. 1e39 fails here; 0.1 passes and is rounded to the nearest float.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        n.Fail("is out of range for float");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool ReadString(const Node& n, std::string& out) {
    if (n.value().kind() != Value::Kind::String) {
        n.Expect("a string");
        return false;
    }
    out = n.value().AsString();
    return true;
}

// Fills a caller's buffer of count floats. On failure some entries may already be written, so
// ReadValue reads into a local array and assigns the vector only on success.
bool ReadFloats(const Node& n, float* out, std::size_t count, const char* shape) {
    if (n.value().kind() != Value::Kind::Array) {
        n.Expect(std::string("an array ") + shape);
        return false;
    }
    if (n.value().Size() != count) {
        const std::size_t have = n.value().Size();
        n.Fail("has " + std::to_string(have) + (have == 1 ? " entry" : " entries") + ", must be " + shape);
        return false;
    }
    bool ok = true;
    // The read stands left of && so that it runs even after an earlier failure; swapped, only the
    // first bad entry would be reported.
    for (std::size_t i = 0; i < count; ++i) ok = ReadFloat(n.Index(i), out[i]) && ok;
    return ok;
}

// Yields a position instead of a value, which lets one function serve every enum: ReadValue uses
// the index in the parallel values() list. The match is exact, case included.
bool ReadName(const Node& n, const std::vector<std::string>& names, std::size_t& index) {
    std::string list;
    for (const auto& name : names) list += (list.empty() ? "" : ", ") + Quote(name);
    if (n.value().kind() != Value::Kind::String) {
        n.Expect("one of " + list);
        return false;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == n.value().AsString()) {
            index = i;
            return true;
        }
    }
    n.Fail("must be one of " + list);
    return false;
}

bool ExpectArray(const Node& n) {
    if (n.value().kind() == Value::Kind::Array) return true;
    n.Expect("an array");
    return false;
}

bool ExpectObject(const Node& n) {
    if (n.value().kind() == Value::Kind::Object) return true;
    n.Expect("an object");
    return false;
}

// Size() is 0 for anything but a container, so ReadValue calls ExpectArray first to get the type
// error reported as such.
bool ExpectSize(const Node& n, std::size_t size) {
    const std::size_t have = n.value().Size();
    if (have == size) return true;
    n.Fail("has " + std::to_string(have) + (have == 1 ? " entry" : " entries") + ", must have exactly " +
           std::to_string(size));
    return false;
}

bool IsCommentKey(std::string_view key) { return key == "//" || key == "_comment"; }

bool CheckComment(const Node& n) {
    if (n.value().kind() == Value::Kind::String) return true;
    n.Expect("a string (it is a comment key)");
    return false;
}

// Looks only at keys present in the object; Schema::Read reports the absent ones. Unknown keys are
// problems but do not stop the walk.
void CheckKeys(const Node& n, const std::vector<std::string>& known) {
    n.value().ForEachMember([&](const std::string& key, Value) {
        if (std::find(known.begin(), known.end(), key) != known.end()) return;
        const Node child = n.Key(key);
        if (IsCommentKey(key)) {
            CheckComment(child);
            return;
        }
        // A close field name is most likely the one meant.
        const std::string* best = nullptr;
        // Starting at 3 with a strict comparison accepts at most 2 edits, and on a tie the field
        // described first wins.
        std::size_t bestDistance = 3;
        // The distance table grows with the product of both lengths, so very long keys skip the
        // search.
        if (key.size() <= 64) {
            for (const auto& name : known) {
                const std::size_t d = EditDistance(key, name);
                // The edits may be at most half the name's length. "gateMaxLevl" is 1 edit from
                // "gateMaxLevel" and 2 <= 12, so it is suggested; 2 edits on a three-letter name
                // give 4 > 3 and are not.
                if (d < bestDistance && d * 2 <= name.size()) {
                    best = &name;
                    bestDistance = d;
                }
            }
        }
        if (best != nullptr) {
            child.Report("unknown key, did you mean \"" + *best + "\"?");
        } else if (known.empty()) {
            child.Report("unknown key, this object takes no keys");
        } else {
            std::string list;
            for (const auto& name : known) list += (list.empty() ? "" : ", ") + name;
            child.Report("unknown key (known keys: " + Shorten(list, 200) + ")");
        }
    });
}

std::string NumberText(double v) {
    char buf[64];
    // Without a precision argument to_chars writes the shortest text that reads back as the same
    // double, so 20.0 shows as 20. It adds no terminator, hence the string is built up to r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Going through a json string gives the escaping of quotes, backslashes and control characters
// that the file itself would use.
std::string Quote(std::string_view text) { return Dump(json(std::string(text))); }

// Under the path "spawn", the key rate gives spawn.rate, while a key with a space gives spawn["my
// rate"]. Brackets keep a dot inside a key from looking like a step down, and long keys are cut
// there.
void AppendKey(std::string& path, std::string_view key) {
    if (IsIdentifier(key) && key.size() <= 64) {
        if (!path.empty()) path += '.';
        path += key;
        return;
    }
    std::string quoted = Quote(key);
    if (quoted.size() > 48) quoted = Shorten(quoted, 48) + "...\"";
    path += '[';
    path += quoted;
    path += ']';
}

// Positions count from 0, so rates[3] is the fourth entry.
void AppendIndex(std::string& path, std::size_t index) {
    path += '[';
    path += std::to_string(index);
    path += ']';
}

// For errors in a Describe function, not in content: they are wrong for every file, so the program
// stops instead of adding a line. The explicit length is needed because a string_view may lack a
// terminator.
void SchemaMistake(const char* type, std::string_view what) {
    std::fprintf(stderr, "content schema of %s: %.*s\n", type, static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace detail
}  // namespace content
