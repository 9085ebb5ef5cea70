#pragma once
// Declarative binding of C++ structs to JSON objects. A table is a plain struct whose
// default member initialisers are its defaults, plus a Describe function that names its
// fields and their rules:
//
//   struct GateTable { std::vector<float> nextGateDistance; int gateMaxLevel = 5; };
//   void Describe(content::Schema<GateTable>& s) {
//     s.Field("nextGateDistance", &GateTable::nextGateDistance).MinSize(6).Ascending();
//     s.Field("gateMaxLevel", &GateTable::gateMaxLevel).Range(1, 20);
//   }
//
// Fields:
// - Required unless marked Optional(); an optional field that is absent keeps the
//   struct's default. A std::optional field is optional by itself (absent or null:
//   no value).
// - Types: bool, every integer type (range-checked: 3.0 or 1e10 is not an int32), float
//   and double (a whole number is a fine float), std::string, enums by name (give them
//   Describe(content::Enum<E>&)), structs with their own Describe, content::Text,
//   content::Vec2 [x, y], content::Vec3 [x, y, z], std::vector, std::array (exact
//   length), std::optional, std::map<std::string, T>, and any type with an Adapter.
// - A key the struct does not describe is a problem, so a typo never falls back to a
//   default. "//" and "_comment" are reserved in every object (maps included): they hold
//   a designer's note as a string and are ignored.
//
// Rules (each also exists as a free function, for Each and for Rule):
// - numbers: Range(lo, hi) inclusive, Positive (> 0), NonNegative (>= 0), OneOf({1, 2})
// - strings: NotEmpty, OneOf({"easy", "hard"}); Text: NotEmpty (in all four languages)
// - vectors, arrays, maps: MinSize, MaxSize, Size, NotEmpty, Ascending (strictly, by
//   position), Each(rule) for every element or map value
// - anything: Check(fn) with fn(const F&) returning a problem text ("" when fine), or
//   fn(const F&, const content::Node&) reporting through the node
// - rules given to a std::optional field apply to its value when there is one
// - a field's rules run only when its value was read; a struct's own checks
//   (Schema::Check) run only when all its fields were read and passed their rules.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "content/node.h"
#include "content/types.h"

namespace content {

namespace detail {
template <class X> struct IsOptionalT : std::false_type {};
template <class U> struct IsOptionalT<std::optional<U>> : std::true_type {};
template <class X> struct IsVectorT : std::false_type {};
template <class E, class A> struct IsVectorT<std::vector<E, A>> : std::true_type {};
template <class X> struct IsArrayT : std::false_type {};
template <class E, std::size_t N> struct IsArrayT<std::array<E, N>> : std::true_type {};
template <class X> struct IsMapT : std::false_type {};
template <class V, class C, class A> struct IsMapT<std::map<std::string, V, C, A>> : std::true_type {};

template <class X> inline constexpr bool kIsOptional = IsOptionalT<X>::value;
template <class> inline constexpr bool kAlwaysFalse = false;

template <class X>
concept Numeric = std::is_arithmetic_v<X> && !std::is_same_v<X, bool>;
template <class X>
concept Sequence = IsVectorT<X>::value || IsArrayT<X>::value;
template <class X>
concept StringMap = IsMapT<X>::value;
template <class X>
concept Sized = Sequence<X> || StringMap<X>;

template <class X> constexpr const char* IntegerName() {
    constexpr int bits = std::numeric_limits<X>::digits + (std::is_signed_v<X> ? 1 : 0);
    if constexpr (std::is_signed_v<X>) {
        return bits == 8 ? "int8" : bits == 16 ? "int16" : bits == 32 ? "int32" : "int64";
    } else {
        return bits == 8 ? "uint8" : bits == 16 ? "uint16" : bits == 32 ? "uint32" : "uint64";
    }
}
}  // namespace detail

template <class X>
concept Described = requires(Schema<X>& s) {
    Describe(s);
};
template <class X>
concept DescribedEnum = std::is_enum_v<X> && requires(Enum<X>& e) {
    Describe(e);
};
template <class X>
concept Adapted = requires {
    typename Adapter<X>::Source;
};

// ---- Enums by name -------------------------------------------------------------------

// void Describe(content::Enum<Family>& e) { e.Name("rifle", Family::Rifle).Name("dog", Family::Dog); }
template <class E> class Enum {
public:
    Enum& Name(std::string name, E value) {
        for (const auto& n : names_) {
            if (n == name) detail::SchemaMistake(typeid(E).name(), "enum name \"" + name + "\" given twice");
        }
        names_.push_back(std::move(name));
        values_.push_back(value);
        return *this;
    }
    const std::vector<std::string>& names() const { return names_; }
    const std::vector<E>& values() const { return values_; }

private:
    std::vector<std::string> names_;
    std::vector<E> values_;
};

template <class E> const Enum<E>& EnumOf() {
    static const Enum<E> described = [] {
        Enum<E> e;
        Describe(e);
        return e;
    }();
    return described;
}

// The name an enum value has in the tables; "" for a value without one.
template <DescribedEnum E> std::string_view NameOf(E value) {
    const auto& e = EnumOf<E>();
    for (std::size_t i = 0; i < e.values().size(); ++i) {
        if (e.values()[i] == value) return e.names()[i];
    }
    return {};
}

// ---- Rules -----------------------------------------------------------------------------

namespace detail {
// Runs a rule on a value; a rule meant for T also serves std::optional<T> when it holds one.
template <class R, class V> void Apply(const R& rule, const V& value, const Node& n) {
    if constexpr (std::is_invocable_v<const R&, const V&, const Node&>) {
        rule(value, n);
    } else if constexpr (kIsOptional<V>) {
        if (value.has_value()) Apply(rule, *value, n);
    } else {
        static_assert(kAlwaysFalse<R>,
                      "content: this rule does not apply to this field's type "
                      "(for the elements of a container, use Each(rule))");
    }
}
}  // namespace detail

namespace rule {
struct Range {
    double lo, hi;
    template <detail::Numeric V> void operator()(const V& v, const Node& n) const {
        const double d = static_cast<double>(v);
        if (!(d >= lo && d <= hi))
            n.Fail("must be in [" + detail::NumberText(lo) + ", " + detail::NumberText(hi) + "]");
    }
};

struct Above {
    double bound;
    bool orEqual;
    template <detail::Numeric V> void operator()(const V& v, const Node& n) const {
        const double d = static_cast<double>(v);
        if (orEqual ? !(d >= bound) : !(d > bound)) {
            n.Fail(std::string(orEqual ? "must be >= " : "must be > ") + detail::NumberText(bound));
        }
    }
};

struct SizeBound {
    enum class Kind { AtLeast, AtMost, Exactly } kind;
    std::size_t n;
    template <detail::Sized C> void operator()(const C& c, const Node& node) const {
        const std::size_t have = c.size();
        const bool ok = kind == Kind::AtLeast ? have >= n : kind == Kind::AtMost ? have <= n : have == n;
        if (ok) return;
        const char* what = kind == Kind::AtLeast ? "at least " : kind == Kind::AtMost ? "at most " : "exactly ";
        node.Fail("has " + std::to_string(have) + (have == 1 ? " entry" : " entries") + ", must have " + what +
                  std::to_string(n));
    }
};

struct NotEmpty {
    void operator()(const std::string& s, const Node& n) const {
        if (s.empty()) n.Fail("must not be empty");
    }
    void operator()(const Text& t, const Node& n) const {
        (*this)(t.eng, n.Key("eng"));
        (*this)(t.kor, n.Key("kor"));
        (*this)(t.rom, n.Key("rom"));
        (*this)(t.chs, n.Key("chs"));
    }
    template <detail::Sized C> void operator()(const C& c, const Node& n) const {
        if (c.empty()) n.Fail("must not be empty");
    }
};

struct Ascending {
    template <detail::Sequence C> void operator()(const C& c, const Node& n) const {
        for (std::size_t i = 1; i < c.size(); ++i) {
            if (!(c[i - 1] < c[i])) {
                n.Index(i).Fail("must be greater than the previous entry (" + n.Index(i - 1).value().Text() + ")");
            }
        }
    }
};

struct OneOfNumbers {
    std::vector<double> allowed;
    template <detail::Numeric V> void operator()(const V& v, const Node& n) const {
        for (double a : allowed) {
            if (static_cast<double>(v) == a) return;
        }
        std::string list;
        for (double a : allowed) list += (list.empty() ? "" : ", ") + detail::NumberText(a);
        n.Fail("must be one of " + list);
    }
};

struct OneOfNames {
    std::vector<std::string> allowed;
    void operator()(const std::string& v, const Node& n) const {
        for (const auto& a : allowed) {
            if (v == a) return;
        }
        std::string list;
        for (const auto& a : allowed) list += (list.empty() ? "" : ", ") + detail::Quote(a);
        n.Fail("must be one of " + list);
    }
};

template <class R> struct Each {
    R inner;
    template <detail::Sequence C> void operator()(const C& c, const Node& n) const {
        std::size_t i = 0;
        for (const auto& e : c) detail::Apply(inner, e, n.Index(i++));
    }
    template <detail::StringMap M> void operator()(const M& m, const Node& n) const {
        for (const auto& [key, value] : m) detail::Apply(inner, value, n.Key(key));
    }
};

template <class Fn> struct Check {
    Fn fn;
    template <class V>
    requires std::is_invocable_v<const Fn&, const V&, const Node&>
    void operator()(const V& v, const Node& n) const { fn(v, n); }
    template <class V>
    requires(!std::is_invocable_v<const Fn&, const V&, const Node&> && std::is_invocable_v<const Fn&, const V&>) void
    operator()(const V& v, const Node& n) const {
        const std::string problem(fn(v));
        if (!problem.empty()) n.Fail(problem);
    }
};
}  // namespace rule

inline rule::Range Range(double lo, double hi) { return {lo, hi}; }
inline rule::Above Positive() { return {0.0, false}; }
inline rule::Above NonNegative() { return {0.0, true}; }
inline rule::SizeBound MinSize(std::size_t n) { return {rule::SizeBound::Kind::AtLeast, n}; }
inline rule::SizeBound MaxSize(std::size_t n) { return {rule::SizeBound::Kind::AtMost, n}; }
inline rule::SizeBound Size(std::size_t n) { return {rule::SizeBound::Kind::Exactly, n}; }
inline rule::NotEmpty NotEmpty() { return {}; }
inline rule::Ascending Ascending() { return {}; }
inline rule::OneOfNumbers OneOf(std::initializer_list<double> allowed) { return {allowed}; }
inline rule::OneOfNames OneOf(std::initializer_list<std::string_view> allowed) {
    rule::OneOfNames r;
    for (auto a : allowed) r.allowed.emplace_back(a);
    return r;
}
template <class R> rule::Each<R> Each(R inner) { return {std::move(inner)}; }
template <class Fn> rule::Check<Fn> Check(Fn fn) { return {std::move(fn)}; }

// ---- Reading -------------------------------------------------------------------------

template <class T> const Schema<T>& SchemaOf();

// Reads one JSON value into `out`, reporting its problems at `n`. False when the value
// could not be read; `out` may then hold a part of it.
template <class X> bool ReadValue(const Node& n, X& out) {
    if constexpr (Adapted<X>) {
        typename Adapter<X>::Source source{};
        if (!ReadValue(n, source)) return false;
        out = Adapter<X>::Convert(source);
        return true;
    } else if constexpr (std::is_same_v<X, bool>) {
        return detail::ReadBool(n, out);
    } else if constexpr (std::is_integral_v<X>) {
        if constexpr (std::is_signed_v<X>) {
            std::int64_t v = 0;
            if (!detail::ReadSigned(n, std::numeric_limits<X>::min(), std::numeric_limits<X>::max(),
                                    detail::IntegerName<X>(), v)) {
                return false;
            }
            out = static_cast<X>(v);
        } else {
            std::uint64_t v = 0;
            if (!detail::ReadUnsigned(n, std::numeric_limits<X>::max(), detail::IntegerName<X>(), v)) return false;
            out = static_cast<X>(v);
        }
        return true;
    } else if constexpr (std::is_same_v<X, float>) {
        return detail::ReadFloat(n, out);
    } else if constexpr (std::is_same_v<X, double>) {
        return detail::ReadDouble(n, out);
    } else if constexpr (std::is_same_v<X, std::string>) {
        return detail::ReadString(n, out);
    } else if constexpr (std::is_same_v<X, Vec2>) {
        float v[2] = {};
        if (!detail::ReadFloats(n, v, 2, "[x, y]")) return false;
        out = Vec2{v[0], v[1]};
        return true;
    } else if constexpr (std::is_same_v<X, Vec3>) {
        float v[3] = {};
        if (!detail::ReadFloats(n, v, 3, "[x, y, z]")) return false;
        out = Vec3{v[0], v[1], v[2]};
        return true;
    } else if constexpr (detail::kIsOptional<X>) {
        const auto kind = n.value().kind();
        if (kind == Value::Kind::Missing || kind == Value::Kind::Null) {
            out.reset();
            return true;
        }
        typename X::value_type v{};
        const bool ok = ReadValue(n, v);
        out = std::move(v);
        return ok;
    } else if constexpr (detail::IsVectorT<X>::value) {
        if (!detail::ExpectArray(n)) return false;
        out.clear();
        bool ok = true;
        const std::size_t size = n.value().Size();
        for (std::size_t i = 0; i < size; ++i) {
            typename X::value_type v{};
            ok = ReadValue(n.Index(i), v) && ok;
            out.push_back(std::move(v));
        }
        return ok;
    } else if constexpr (detail::IsArrayT<X>::value) {
        if (!detail::ExpectArray(n) || !detail::ExpectSize(n, out.size())) return false;
        bool ok = true;
        for (std::size_t i = 0; i < out.size(); ++i) ok = ReadValue(n.Index(i), out[i]) && ok;
        return ok;
    } else if constexpr (detail::IsMapT<X>::value) {
        if (!detail::ExpectObject(n)) return false;
        out.clear();
        bool ok = true;
        n.value().ForEachMember([&](const std::string& key, Value) {
            const Node child = n.Key(key);
            if (detail::IsCommentKey(key)) {
                ok = detail::CheckComment(child) && ok;
                return;
            }
            typename X::mapped_type v{};
            ok = ReadValue(child, v) && ok;
            out.emplace(key, std::move(v));
        });
        return ok;
    } else if constexpr (DescribedEnum<X>) {
        const auto& e = EnumOf<X>();
        std::size_t index = 0;
        if (!detail::ReadName(n, e.names(), index)) return false;
        out = e.values()[index];
        return true;
    } else if constexpr (Described<X>) {
        return SchemaOf<X>().Read(n, out);
    } else {
        static_assert(detail::kAlwaysFalse<X>,
                      "content: no binding for this type; give it Describe(content::Schema<T>&), "
                      "Describe(content::Enum<E>&) or a content::Adapter");
    }
}

// ---- Schemas ---------------------------------------------------------------------------

template <class T> class FieldBase {
public:
    FieldBase(std::string name, bool required) : name_(std::move(name)), required_(required) {}
    virtual ~FieldBase() = default;
    virtual void Read(const Node& n, T& out) const = 0;
    const std::string& name() const { return name_; }
    bool required() const { return required_; }

protected:
    std::string name_;
    bool required_;
};

// The rules of one field; returned by Schema::Field so rules chain.
template <class T, class F> class FieldRules final : public FieldBase<T> {
public:
    using Access = std::function<F&(T&)>;
    FieldRules(std::string name, Access access)
        : FieldBase<T>(std::move(name), !detail::kIsOptional<F>), access_(std::move(access)) {}

    FieldRules& Required() {
        this->required_ = true;
        return *this;
    }
    FieldRules& Optional() {
        this->required_ = false;
        return *this;
    }

    FieldRules& Range(double lo, double hi) { return Rule(content::Range(lo, hi)); }
    FieldRules& Positive() { return Rule(content::Positive()); }
    FieldRules& NonNegative() { return Rule(content::NonNegative()); }
    FieldRules& MinSize(std::size_t n) { return Rule(content::MinSize(n)); }
    FieldRules& MaxSize(std::size_t n) { return Rule(content::MaxSize(n)); }
    FieldRules& Size(std::size_t n) { return Rule(content::Size(n)); }
    FieldRules& NotEmpty() { return Rule(content::NotEmpty()); }
    FieldRules& Ascending() { return Rule(content::Ascending()); }
    FieldRules& OneOf(std::initializer_list<double> allowed) { return Rule(content::OneOf(allowed)); }
    FieldRules& OneOf(std::initializer_list<std::string_view> allowed) { return Rule(content::OneOf(allowed)); }
    template <class R> FieldRules& Each(R inner) { return Rule(content::Each(std::move(inner))); }
    template <class Fn> FieldRules& Check(Fn fn) { return Rule(content::Check(std::move(fn))); }

    // Any rule object: a callable (const F&, const content::Node&).
    template <class R> FieldRules& Rule(R r) {
        rules_.push_back([r = std::move(r)](const F& value, const Node& n) { detail::Apply(r, value, n); });
        return *this;
    }

    void Read(const Node& n, T& out) const override {
        const std::size_t before = n.problems();
        F& value = access_(out);
        if (!ReadValue(n, value) || n.problems() != before) return;
        for (const auto& r : rules_) r(value, n);
    }

private:
    Access access_;
    std::vector<std::function<void(const F&, const Node&)>> rules_;
};

// A field of a base part P of T, read through P's own schema.
template <class T, class P> class PartField final : public FieldBase<T> {
public:
    explicit PartField(const FieldBase<P>& inner) : FieldBase<T>(inner.name(), inner.required()), inner_(inner) {}
    void Read(const Node& n, T& out) const override { inner_.Read(n, static_cast<P&>(out)); }

private:
    const FieldBase<P>& inner_;
};

template <class T> class Schema {
public:
    // A member of T or of one of its bases.
    template <class F, class B>
    requires std::is_base_of_v<B, T> FieldRules<T, F>& Field(std::string name, F B::*member) {
        return Add<F>(std::move(name), [member](T& t) -> F& { return t.*member; });
    }
    // A field reached through `get(T&) -> F&`, for a key that is not one member: an entry
    // of an array of kinds, bound under the kind's name.
    template <class Get>
    requires(!std::is_member_pointer_v<Get> &&
             std::is_lvalue_reference_v<std::invoke_result_t<Get&, T&>>) auto& Field(std::string name, Get get) {
        using F = std::remove_reference_t<std::invoke_result_t<Get&, T&>>;
        return Add<F>(std::move(name), std::move(get));
    }

    // A rule across fields: fn(const T&) returning a problem text ("" when fine), or
    // fn(const T&, const content::Node&) reporting at any key below the struct.
    template <class Fn> Schema& Check(Fn fn) {
        if constexpr (std::is_invocable_v<const Fn&, const T&, const Node&>) {
            checks_.push_back(std::move(fn));
        } else {
            static_assert(std::is_invocable_v<const Fn&, const T&>,
                          "content: a struct check takes (const T&[, const Node&])");
            checks_.push_back([fn = std::move(fn)](const T& t, const Node& n) {
                const std::string problem(fn(t));
                if (!problem.empty()) n.Report(problem);
            });
        }
        return *this;
    }

    // Every field and check of P, a base of T, bound flat in T's object under P's keys and
    // with P's rules, here in T's order of fields. A component's numbers are described once
    // beside the component (which derives from them too) and bound so into each table that
    // holds them.
    template <class P>
    requires(std::is_base_of_v<P, T> && !std::is_same_v<P, T>) Schema& Part() {
        const Schema<P>& part = SchemaOf<P>();
        for (const auto& f : part.fields_) {
            NoteName(f->name());
            fields_.push_back(std::make_unique<PartField<T, P>>(*f));
        }
        for (const auto& check : part.checks_) checks_.push_back([&check](const T& t, const Node& n) { check(t, n); });
        return *this;
    }

    const std::vector<std::string>& keys() const { return names_; }

    bool Read(const Node& n, T& out) const {
        const std::size_t before = n.problems();
        if (!detail::ExpectObject(n)) return false;
        detail::CheckKeys(n, names_);
        for (const auto& f : fields_) {
            const Node child = n.Key(f->name());
            if (child.value().kind() == Value::Kind::Missing) {
                if (f->required()) child.Report("missing required field");
                continue;
            }
            f->Read(child, out);
        }
        if (n.problems() != before) return false;
        for (const auto& check : checks_) check(out, n);
        return n.problems() == before;
    }

private:
    template <class> friend class Schema;

    void NoteName(const std::string& name) {
        if (detail::IsCommentKey(name))
            detail::SchemaMistake(typeid(T).name(), "\"" + name + "\" is reserved for comments");
        for (const auto& known : names_) {
            if (known == name) detail::SchemaMistake(typeid(T).name(), "field \"" + name + "\" described twice");
        }
        names_.push_back(name);
    }

    template <class F> FieldRules<T, F>& Add(std::string name, typename FieldRules<T, F>::Access access) {
        NoteName(name);
        auto field = std::make_unique<FieldRules<T, F>>(std::move(name), std::move(access));
        FieldRules<T, F>& rules = *field;
        fields_.push_back(std::move(field));
        return rules;
    }

    std::vector<std::unique_ptr<FieldBase<T>>> fields_;
    std::vector<std::string> names_;
    std::vector<std::function<void(const T&, const Node&)>> checks_;
};

// The schema of T, described once on first use.
template <class T> const Schema<T>& SchemaOf() {
    static const Schema<T> described = [] {
        Schema<T> s;
        Describe(s);
        return s;
    }();
    return described;
}

}  // namespace content
