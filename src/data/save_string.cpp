/*
 * Turns a player record into one line of text with a '%' after each value, and reads such text
 * back. FieldsOf lists pointers to the record's fields in their fixed order, and both directions
 * walk that list, so a field's position is its only identity in the text. Reading checks each
 * piece strictly and stops at the first bad one, keeping what it has already stored. The cloud
 * functions carry the same text as bytes and check size and character range, not the fields.
 */
#include "data/save_string.h"

#include "engine/format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

enum class Kind { Double, Float, Int, Bool, Reserved };

// `kind` tells which type `value` really points to; a wrong pairing in FieldsOf would make the
// casts in the reader and writer touch memory as the wrong type. The pointers hold just as long as
// the record does.
struct Field {
    Kind kind;
    void* value;      // null for the reserved position
    const char* name;
    int index;        // array index, -1 for a single field
};

using Fields = std::array<Field, kSaveStringFields>;

// The table order of the save string; the reader and the writer both walk this list.
Fields FieldsOf(PlayerRecord& r) {
    // 12 single positions and 15 + 75 + 5 + 4 + 2 array entries make 113, which kSaveStringFields
    // has to equal: fewer would overrun the array, more would leave entries with null pointers.
    Fields f{};
    int n = 0;
    auto add = [&](Kind k, void* v, const char* name, int index = -1) { f[static_cast<size_t>(n++)] = {k, v, name, index}; };
    add(Kind::Double, &r.currentGold, "currentGold");
    add(Kind::Int, &r.wearHatNumber, "wearHatNumber");
    add(Kind::Float, &r.farthestDistance, "farthestDistance");
    add(Kind::Int, &r.gateLevel, "gateLevel");
    add(Kind::Bool, &r.bgmOff, "bgmOff");
    add(Kind::Bool, &r.sfxOff, "sfxOff");
    add(Kind::Float, &r.supplyAdsLeftTime, "supplyAdsLeftTime");
    add(Kind::Bool, &r.facebookReward, "facebookReward");
    add(Kind::Float, &r.sumOfPlayTime, "sumOfPlayTime");
    add(Kind::Int, &r.playNumber, "playNumber");
    // Holds position 10 open. Dropping it would shift all later fields by one and misread existing
    // saves.
    add(Kind::Reserved, nullptr, "reserved");
    add(Kind::Bool, &r.reviewPanelOpen, "reviewPanelOpen");
    // The arrays start at position 12: upgrades take 12 to 26, hats 27 to 101, consumables 102 to
    // 106, promotions 107 to 110 and tutorial stages 111 and 112.
    for (int i = 0; i < PlayerRecord::kUpgrades; ++i) add(Kind::Int, &r.upgradeLevel[static_cast<size_t>(i)], "upgradeLevel", i);
    for (int i = 0; i < PlayerRecord::kHats; ++i) add(Kind::Bool, &r.getNormalHat[static_cast<size_t>(i)], "getNormalHat", i);
    for (int i = 0; i < PlayerRecord::kConsumables; ++i)
        add(Kind::Int, &r.consumableItem[static_cast<size_t>(i)], "consumableItem", i);
    for (int i = 0; i < PlayerRecord::kPromotions; ++i)
        add(Kind::Bool, &r.inhouseInstalled[static_cast<size_t>(i)], "inhouseInstalled", i);
    for (int i = 0; i < PlayerRecord::kTutorialStages; ++i) add(Kind::Bool, &r.tutorial[static_cast<size_t>(i)], "tutorial", i);
    return f;
}

// Names a field for error texts: position 27 gives "position 27 (getNormalHat[0])", position 0
// gives "position 0 (currentGold)".
std::string FieldLabel(int position, const Field& f) {
    std::string s = "position " + std::to_string(position) + " (" + f.name;
    if (f.index >= 0) s += "[" + std::to_string(f.index) + "]";
    return s + ")";
}

// The piece as it may appear in a log line: cut short, control and non-ASCII bytes escaped.
std::string Quoted(std::string_view piece) {
    constexpr size_t kShown = 40;
    std::string s = "\"";
    for (size_t i = 0; i < piece.size() && i < kShown; ++i) {
        unsigned char c = static_cast<unsigned char>(piece[i]);
        // Quote and backslash are escaped too, so the shown piece can't seem to end early or
        // imitate an escape.
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            s += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789abcdef";
            s += "\\x";
            // High four bits first, then the low four: a line feed, byte 10, becomes \x0a.
            s += hex[c >> 4];
            s += hex[c & 15];
        }
    }
    // The limit counts bytes of the piece, not of the output, where an escaped byte takes four
    // characters.
    if (piece.size() > kShown) s += "...";
    return s + "\"";
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

template <class T>
bool ParseFloating(std::string_view s, T& out) {
    // These three words have to be matched before the character filter below, which lets no
    // letters but e and E through.
    if (s == "NaN") { out = std::numeric_limits<T>::quiet_NaN(); return true; }
    if (s == "Infinity") { out = std::numeric_limits<T>::infinity(); return true; }
    if (s == "-Infinity") { out = -std::numeric_limits<T>::infinity(); return true; }
    if (s.empty()) return false;
    // from_chars would also take "inf", "nan(...)" and the like; only the writer's forms count.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return false;
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // Both checks are needed: "1e999" is out of range, while "1.5-2" parses as 1.5 and leaves a
    // rest. `out` is set after them, so a bad piece doesn't change the field.
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

bool ParseInt(std::string_view s, int32_t& out) {
    if (s.empty()) return false;
    int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    // Rejects 2147483648 as out of range and "12.0" for its leftover; a leading '+' or space fails
    // as well.
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

bool ParseBool(std::string_view s, bool& out) {
    if (EqualsIgnoringCase(s, "True")) { out = true; return true; }
    if (EqualsIgnoringCase(s, "False")) { out = false; return true; }
    return false;
}

const char* KindWord(Kind k) {
    switch (k) {
    case Kind::Double:
    case Kind::Float: return "a number";
    case Kind::Int: return "a whole number";
    case Kind::Bool: return "True or False";
    case Kind::Reserved: break;
    }
    return "a value";
}

} // namespace

std::string WriteSaveString(const PlayerRecord& record) {
    PlayerRecord& r = const_cast<PlayerRecord&>(record);  // FieldsOf only reads here
    std::string out;
    out.reserve(640);
    for (const Field& f : FieldsOf(r)) {
        switch (f.kind) {
        case Kind::Double: out += engine::ShortestText(*static_cast<const double*>(f.value)); break;
        case Kind::Float: out += engine::ShortestText(*static_cast<const float*>(f.value)); break;
        case Kind::Int: out += std::to_string(*static_cast<const int32_t*>(f.value)); break;
        case Kind::Bool: out += *static_cast<const bool*>(f.value) ? "True" : "False"; break;
        // The reserved position gets a fixed word, which the reader skips without looking at it.
        case Kind::Reserved: out += "True"; break;
        }
        // The last value gets its '%' too, so the text ends with one.
        out += '%';
    }
    return out;
}

// Fills the record piece by piece. On failure `error` names the position, fields before it hold
// new values and later ones keep their old ones, so a caller needing all or nothing should read
// into a copy. Text after the last field is ignored.
SaveStringRead ReadSaveString(std::string_view text, PlayerRecord& record) {
    SaveStringRead result;
    if (text.empty()) {
        result.error = "load error";
        return result;
    }
    const Fields fields = FieldsOf(record);
    size_t pos = 0;
    for (int i = 0; i < kSaveStringFields; ++i) {
        const Field& f = fields[static_cast<size_t>(i)];
        // Tells a missing piece from an empty one: "5" fails at position 1 as missing, while "5%"
        // has an empty piece there, which fails as not a whole number.
        if (pos > text.size()) {
            result.error = FieldLabel(i, f) + ": missing";
            return result;
        }
        size_t cut = text.find('%', pos);
        std::string_view piece = text.substr(pos, cut == std::string_view::npos ? std::string_view::npos : cut - pos);
        // Without a further '%' the piece runs to the end, and pos moves past the size to mark
        // that nothing is left. The last field therefore reads with or without its closing '%'.
        pos = cut == std::string_view::npos ? text.size() + 1 : cut + 1;
        // Skipped before the count, so a complete read reports 112 fields out of 113 positions.
        if (f.kind == Kind::Reserved) continue;
        bool ok = false;
        switch (f.kind) {
        case Kind::Double: ok = ParseFloating(piece, *static_cast<double*>(f.value)); break;
        case Kind::Float: ok = ParseFloating(piece, *static_cast<float*>(f.value)); break;
        case Kind::Int: ok = ParseInt(piece, *static_cast<int32_t*>(f.value)); break;
        case Kind::Bool: ok = ParseBool(piece, *static_cast<bool*>(f.value)); break;
        case Kind::Reserved: break;
        }
        if (!ok) {
            result.error = FieldLabel(i, f) + ": " + Quoted(piece) + " is not " + KindWord(f.kind);
            return result;
        }
        ++result.fieldsRead;
    }
    result.complete = true;
    return result;
}

std::vector<uint8_t> EncodeCloudPayload(std::string_view saveString) {
    return std::vector<uint8_t>(saveString.begin(), saveString.end());
}

// Checks that the bytes can be a save string and returns them as text; whether the fields parse is
// left to ReadSaveString. `error` may be null and is written just on failure.
std::optional<std::string> DecodeCloudPayload(const std::vector<uint8_t>& bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Checked first, so an oversized payload is refused before it is scanned or copied.
    if (bytes.size() > kMaxCloudPayloadBytes)
        return fail("cloud payload of " + std::to_string(bytes.size()) + " bytes is larger than " +
                    std::to_string(kMaxCloudPayloadBytes));
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] >= 0x80) return fail("cloud payload byte " + std::to_string(i) + " is not ASCII");
    return std::string(bytes.begin(), bytes.end());
}
