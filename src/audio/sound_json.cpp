/*
 * Reads the JSON text of a sound file into clip and track descriptions, checking fields on the
 * way. A problem is added to the caller's error list and reading goes on, usually with a default
 * value, so one pass can report many mistakes; the result is complete only if no error was added.
 * ParseSoundFile parses the text, ReadNamed walks its two groups, and ReadClip and ReadTrack build
 * the entries. Each JSON object gets its own Reader, which remembers the keys it was asked for, so
 * Finish must come after the last read.
 */
#include "audio/sound_json.h"

#include <cstdio>
#include <initializer_list>
#include <nlohmann/json.hpp>

namespace audio {
namespace {

using nlohmann::json;

// Bounds that keep a typo from asking for minutes of audio or thousands of voices.
constexpr float kMaxClipSeconds = 20.0f;
constexpr double kMaxTrackSeconds = 120.0;
constexpr std::size_t kMaxLayers = 16;
constexpr std::size_t kMaxVariants = 16;
constexpr std::size_t kMaxArpeggio = 16;

// Six significant digits without trailing zeros: 20.0 prints as "20".
std::string Fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string Show(const json& v) {
    std::string s = v.dump();
    // Keeps an error to one readable line: 45 characters and the dots make at most 48.
    if (s.size() > 48) s = s.substr(0, 45) + "...";
    return s;
}

// The top level has an empty path, so its keys stand alone: "clips", then "clips.click".
std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Index(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// Clip and track names become file names of rendered WAVs and keys in code: keep them to
// lowerCamelCase identifiers.
bool IsClipName(std::string_view s) {
    // The underscore is refused here, which keeps variant keys such as "pistol_2" unambiguous.
    if (s.empty() || s.size() > 64 || s[0] < 'a' || s[0] > 'z') return false;
    for (char ch : s) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (!ok) return false;
    }
    return true;
}

// Lives for one ParseSoundFile call and passes its file name and error list to all the readers.
struct Context {
    std::string file;
    std::vector<std::string>& errors;

    // Gives lines such as "fx.json: clips.click.gain: 9 must be in [0, 8]". Pass a null `value`
    // when the rule concerns something absent or the object as a whole.
    void Fail(const std::string& path, const json* value, const std::string& rule) {
        std::string line = file + ": " + (path.empty() ? "(top level)" : path) + ": ";
        if (value) line += Show(*value) + " ";
        errors.push_back(line + rule);
    }
};

// Reads the fields of one JSON object, checking each, and reports the keys nobody asked for.
class Reader {
public:
    // Keeps a reference to `obj`, so the JSON document must outlive the reader. A value that is
    // not an object is reported once here; after that the getters return their defaults without
    // further errors.
    Reader(Context& ctx, const json& obj, std::string path, std::string what)
        : ctx_(ctx), obj_(obj), path_(std::move(path)), what_(std::move(what)) {
        if (!obj_.is_object()) {
            ctx_.Fail(path_, &obj_, "must be an object (" + what_ + ")");
            ok_ = false;
            return;
        }
        // Asking for "comment" here makes it a known key of every object read this way.
        if (const json* c = Get("comment"); c && !c->is_string())
            ctx_.Fail(Join(path_, "comment"), c, "must be a string");
    }

    bool Ok() const { return ok_; }
    const std::string& Path() const { return path_; }

    // Notes the key even when it is absent, because Finish compares the object with this list and
    // prints it. The pointer refers into the JSON document.
    const json* Get(const char* key) {
        known_.emplace_back(key);
        if (!ok_) return nullptr;
        const auto it = obj_.find(key);
        return it == obj_.end() ? nullptr : &*it;
    }

    // A missing key silently gives `def`. A wrong type or range is reported and also gives `def`;
    // the value is not clamped.
    float Number(const char* key, float def, float lo, float hi) {
        const json* v = Get(key);
        if (!v) return def;
        if (!v->is_number()) {
            ctx_.Fail(Join(path_, key), v, "must be a number");
            return def;
        }
        const double d = v->get<double>();
        // Negating the in-range test makes a NaN fail too, which testing d < lo || d > hi would
        // not.
        if (!(d >= lo && d <= hi)) {
            ctx_.Fail(Join(path_, key), v, "must be in [" + Fmt(lo) + ", " + Fmt(hi) + "]");
            return def;
        }
        return static_cast<float>(d);
    }

    long long Integer(const char* key, long long def, long long lo, long long hi) {
        const json* v = Get(key);
        if (!v) return def;
        // 4.0 is refused as well, since the JSON library stores it as a floating-point number.
        if (!v->is_number_integer()) {
            ctx_.Fail(Join(path_, key), v, "must be a whole number");
            return def;
        }
        // Unsigned values beyond the signed range read as huge, which the range rejects.
        const long long n = v->is_number_unsigned() && v->get<unsigned long long>() > 9e18
                                ? hi + 1
                                : v->get<long long>();
        if (n < lo || n > hi) {
            ctx_.Fail(Join(path_, key), v,
                      "must be a whole number in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
            return def;
        }
        return n;
    }

    // Numbers and strings are not converted: 1 and "true" are both errors.
    bool Bool(const char* key, bool def) {
        const json* v = Get(key);
        if (!v) return def;
        if (!v->is_boolean()) {
            ctx_.Fail(Join(path_, key), v, "must be true or false");
            return def;
        }
        return v->get<bool>();
    }

    // Matches the exact spelling. The names collected on the way form the error text, so "Sine" as
    // a wave reports "must be one of square, triangle, saw, sine, noise".
    template <class E>
    E Enum(const char* key, E def, std::initializer_list<std::pair<const char*, E>> names) {
        const json* v = Get(key);
        if (!v) return def;
        std::string list;
        for (const auto& [name, value] : names) {
            if (v->is_string() && v->get<std::string>() == name) return value;
            list += list.empty() ? "" : ", ";
            list += name;
        }
        ctx_.Fail(Join(path_, key), v, "must be one of " + list);
        return def;
    }

    // A child that must be an object or array, or nullptr (reported) when it is not.
    const json* Container(const char* key, bool object, bool required) {
        const json* v = Get(key);
        if (!v) {
            // The path is the parent's, since the missing key has no value to show. Testing ok_
            // avoids a second error for a parent already reported as not an object.
            if (required && ok_) ctx_.Fail(path_, nullptr, std::string("needs \"") + key + "\"");
            return nullptr;
        }
        if (object ? !v->is_object() : !v->is_array()) {
            ctx_.Fail(Join(path_, key), v, object ? "must be an object" : "must be an array");
            return nullptr;
        }
        return v;
    }

    // Call it last: a key not asked for yet would count as unknown. A clip with "gian" gets "is
    // not a key of a clip (known keys: comment, layers, gain, loop)".
    void Finish() {
        if (!ok_) return;
        for (const auto& [key, value] : obj_.items()) {
            bool known = false;
            for (const std::string& k : known_) known = known || k == key;
            if (known) continue;
            std::string list;
            for (const std::string& k : known_) list += (list.empty() ? "" : ", ") + k;
            ctx_.Fail(Join(path_, key), &value,
                      "is not a key of " + what_ + " (known keys: " + list + ")");
        }
    }

private:
    Context& ctx_;
    const json& obj_;
    std::string path_;
    std::string what_;
    // Keys in the order they were asked for, which is also their order in the message.
    std::vector<std::string> known_;
    // False only when the value is not an object; errors in single fields leave it true.
    bool ok_ = true;
};

// The presence of the object switches the filter on, so an empty {} enables it with the defaults
// below. Without the key the default Filter is returned.
Filter ReadFilter(Context& ctx, Reader& parent, const char* key) {
    Filter f;
    const json* v = parent.Get(key);
    if (!v) return f;
    Reader r(ctx, *v, Join(parent.Path(), key), "a filter");
    if (!r.Ok()) return f;
    f.enabled = true;
    f.cutoff = r.Number("cutoff", 1000.0f, 10.0f, 20000.0f);
    // Falls back to the cutoff just read, so a filter without "cutoffEnd" keeps one cutoff.
    f.cutoffEnd = r.Number("cutoffEnd", f.cutoff, 10.0f, 20000.0f);
    f.resonance = r.Number("resonance", 0.707f, 0.5f, 20.0f);
    r.Finish();
    return f;
}

// The order of reads matters, because some defaults depend on fields read earlier: freq on wave,
// dutyEnd on duty, freqEnd on freq.
Layer ReadLayer(Context& ctx, const json& j, const std::string& path) {
    Layer l;
    Reader r(ctx, j, path, "a layer");
    if (!r.Ok()) return l;
    l.wave = r.Enum("wave", Wave::Square,
                    {{"square", Wave::Square}, {"triangle", Wave::Triangle}, {"saw", Wave::Saw},
                     {"sine", Wave::Sine}, {"noise", Wave::Noise}});
    l.duty = r.Number("duty", 0.5f, 0.01f, 0.99f);
    l.dutyEnd = r.Number("dutyEnd", l.duty, 0.01f, 0.99f);
    // Noise by default hisses: a fresh value on almost every sample.
    l.freq = r.Number("freq", l.wave == Wave::Noise ? 22050.0f : 440.0f, 1.0f, 48000.0f);
    // Without "freqEnd" the pitch ends where it starts.
    l.freqEnd = r.Number("freqEnd", l.freq, 1.0f, 48000.0f);
    l.slide = r.Enum("slide", Slide::Exponential,
                     {{"exp", Slide::Exponential}, {"linear", Slide::Linear}});
    l.slideTime = r.Number("slideTime", 0.0f, 0.0f, 10.0f);
    l.vibratoRate = r.Number("vibratoRate", 0.0f, 0.0f, 50.0f);
    l.vibratoDepth = r.Number("vibratoDepth", 0.0f, 0.0f, 12.0f);
    l.vibratoDelay = r.Number("vibratoDelay", 0.0f, 0.0f, 10.0f);
    l.tremoloRate = r.Number("tremoloRate", 0.0f, 0.0f, 50.0f);
    l.tremoloDepth = r.Number("tremoloDepth", 0.0f, 0.0f, 1.0f);
    if (const json* a = r.Container("arpeggio", false, false)) {
        if (a->size() > kMaxArpeggio)
            ctx.Fail(Join(path, "arpeggio"), a, "must have at most " + std::to_string(kMaxArpeggio) + " steps");
        // Steps beyond the limit are not examined, but the first 16 still are, so their own errors
        // appear in the same pass.
        for (std::size_t i = 0; i < a->size() && i < kMaxArpeggio; ++i) {
            const json& e = (*a)[i];
            // The type test must come first, since get<double>() throws on a string.
            if (!e.is_number() || !(e.get<double>() >= -48.0 && e.get<double>() <= 48.0)) {
                ctx.Fail(Index(Join(path, "arpeggio"), i), &e, "must be a number of semitones in [-48, 48]");
                continue;
            }
            l.arpeggio.push_back(e.get<float>());
        }
    }
    l.arpeggioRate = r.Number("arpeggioRate", 20.0f, 0.1f, 100.0f);
    l.arpeggioLoop = r.Bool("arpeggioLoop", true);
    l.attack = r.Number("attack", 0.002f, 0.0f, 10.0f);
    l.decay = r.Number("decay", 0.1f, 0.0f, 10.0f);
    l.sustain = r.Number("sustain", 0.5f, 0.0f, 1.0f);
    l.duration = r.Number("duration", 0.1f, 0.0f, 10.0f);
    l.release = r.Number("release", 0.05f, 0.0f, 10.0f);
    l.lowpass = ReadFilter(ctx, r, "lowpass");
    l.highpass = ReadFilter(ctx, r, "highpass");
    l.gain = r.Number("gain", 1.0f, 0.0f, 4.0f);
    l.offset = r.Number("offset", 0.0f, 0.0f, 10.0f);
    // The range is exactly that of 32 unsigned bits, so the cast loses nothing.
    l.seed = static_cast<std::uint32_t>(r.Integer("seed", 1, 0, 4294967295LL));
    // Neither can be negative here, so this catches the case where both are zero.
    if (l.duration + l.release <= 0.0f)
        ctx.Fail(path, nullptr, "duration + release must be > 0 (the layer would be silent)");
    r.Finish();
    return l;
}

// Shared by clips and instruments. It takes the parent's Reader so that "layers" counts as a known
// key there.
std::vector<Layer> ReadLayers(Context& ctx, Reader& r) {
    std::vector<Layer> layers;
    const json* a = r.Container("layers", false, true);
    if (!a) return layers;
    const std::string path = Join(r.Path(), "layers");
    // An empty array is reported here and gives an empty list.
    if (a->empty() || a->size() > kMaxLayers)
        ctx.Fail(path, a, "must have 1 to " + std::to_string(kMaxLayers) + " layers");
    for (std::size_t i = 0; i < a->size() && i < kMaxLayers; ++i)
        layers.push_back(ReadLayer(ctx, (*a)[i], Index(path, i)));
    return layers;
}

ClipDesc ReadClip(Context& ctx, const json& j, const std::string& path) {
    ClipDesc c;
    Reader r(ctx, j, path, "a clip");
    if (!r.Ok()) return c;
    c.layers = ReadLayers(ctx, r);
    c.gain = r.Number("gain", 1.0f, 0.0f, 8.0f);
    c.loop = r.Bool("loop", false);
    r.Finish();
    // The fields have only their own bounds: offset, duration and release may each be 10 s, so the
    // total needs its own check.
    if (ClipLength(c) > kMaxClipSeconds)
        ctx.Fail(path, nullptr, "lasts " + Fmt(ClipLength(c)) + " s; a clip must last at most " +
                                    Fmt(kMaxClipSeconds) + " s");
    return c;
}

Instrument ReadInstrument(Context& ctx, const json& j, const std::string& path) {
    Instrument inst;
    Reader r(ctx, j, path, "an instrument");
    if (!r.Ok()) return inst;
    // Without "baseNote" the instrument keeps its initial 440 Hz.
    if (const json* b = r.Get("baseNote")) {
        // The type is tested first because get<std::string>() throws on other types.
        const auto hz = b->is_string() ? ParseNoteName(b->get<std::string>()) : std::nullopt;
        if (hz) inst.baseFreq = *hz;
        else ctx.Fail(Join(path, "baseNote"), b, "must be a note name such as \"A4\" or \"C#3\"");
    }
    inst.oneShot = r.Bool("oneShot", false);
    inst.layers = ReadLayers(ctx, r);
    r.Finish();
    return inst;
}

// Needs the instruments, bars and step counts of `t` filled in already, since channels are checked
// against them. `patterns` holds only those that passed their own checks.
void ReadChannels(Context& ctx, Reader& r, TrackDesc& t,
                  const std::map<std::string, std::vector<Step>, std::less<>>& patterns) {
    const json* a = r.Container("channels", false, true);
    if (!a) return;
    const std::string path = Join(r.Path(), "channels");
    if (a->empty() || a->size() > 16) ctx.Fail(path, a, "must have 1 to 16 channels");
    for (std::size_t i = 0; i < a->size() && i < 16; ++i) {
        const std::string cpath = Index(path, i);
        Reader cr(ctx, (*a)[i], cpath, "a channel");
        // Skips an element that is not an object; other channels are added even when they have
        // errors.
        if (!cr.Ok()) continue;
        Channel ch;
        if (const json* inst = cr.Get("instrument"); !inst) {
            ctx.Fail(cpath, nullptr, "needs \"instrument\"");
        } else if (!inst->is_string() || !t.instruments.contains(inst->get<std::string>())) {
            ctx.Fail(Join(cpath, "instrument"), inst, "must name one of the track's instruments");
        } else {
            ch.instrument = inst->get<std::string>();
        }
        ch.gain = cr.Number("gain", 1.0f, 0.0f, 4.0f);
        ch.transpose = static_cast<int>(cr.Integer("transpose", 0, -48, 48));
        std::vector<Step> steps;
        // Cleared by an unknown pattern. The step count would then be wrong anyway, so the checks
        // below stay quiet and do not repeat the same mistake.
        bool sequenceOk = true;
        if (const json* seq = cr.Container("sequence", false, true)) {
            for (std::size_t k = 0; k < seq->size(); ++k) {
                const json& name = (*seq)[k];
                // A pattern that was refused earlier is absent from the map, so each use of it is
                // reported here too.
                const auto it = name.is_string() ? patterns.find(name.get<std::string>()) : patterns.end();
                if (it == patterns.end()) {
                    ctx.Fail(Index(Join(cpath, "sequence"), k), &name, "must name one of the track's patterns");
                    sequenceOk = false;
                    continue;
                }
                // Joining the patterns end to end makes an index in `steps` the step within the
                // track, and lets a tie at the start of one pattern hold the last note of the one
                // before.
                steps.insert(steps.end(), it->second.begin(), it->second.end());
            }
            // With 8 bars of 16 steps the total is 128, so four patterns of 2 bars fit. An empty
            // sequence fails too, since a track has at least one step.
            if (sequenceOk && static_cast<int>(steps.size()) != t.TotalSteps()) {
                ctx.Fail(Join(cpath, "sequence"), nullptr,
                         "plays " + std::to_string(steps.size()) + " steps; the track is " +
                             std::to_string(t.bars) + " bars of " + std::to_string(t.StepsPerBar()) +
                             " steps = " + std::to_string(t.TotalSteps()));
            }
            std::string error;
            // Step numbers in this message count over the whole sequence, not within one pattern.
            if (sequenceOk && !StepsToNotes(steps, ch.notes, error))
                ctx.Fail(Join(cpath, "sequence"), nullptr, error);
        }
        cr.Finish();
        t.channels.push_back(std::move(ch));
    }
}

// Tempo and meter come first, because the length check, the patterns and the channels use them;
// instruments and patterns must precede the channels that name them.
TrackDesc ReadTrack(Context& ctx, const json& j, const std::string& path) {
    TrackDesc t;
    Reader r(ctx, j, path, "a track");
    if (!r.Ok()) return t;
    t.tempo = r.Number("tempo", 120.0f, 30.0f, 300.0f);
    t.stepsPerBeat = static_cast<int>(r.Integer("stepsPerBeat", 4, 1, 12));
    t.beatsPerBar = static_cast<int>(r.Integer("beatsPerBar", 4, 1, 16));
    t.bars = static_cast<int>(r.Integer("bars", 8, 1, 128));
    t.swing = r.Number("swing", 0.0f, 0.0f, 0.5f);
    t.gain = r.Number("gain", 1.0f, 0.0f, 8.0f);
    // The single bounds allow far more: 128 bars of 16 beats at 30 beats per minute last 4096 s.
    if (t.LengthSeconds() > kMaxTrackSeconds)
        ctx.Fail(path, nullptr, "lasts " + Fmt(t.LengthSeconds()) + " s; a track must last at most " +
                                    Fmt(kMaxTrackSeconds) + " s");

    if (const json* insts = r.Container("instruments", true, true)) {
        // An instrument with errors is stored as well, so channels that name it do not add errors
        // of their own.
        for (const auto& [name, value] : insts->items())
            t.instruments[name] = ReadInstrument(ctx, value, Join(Join(path, "instruments"), name));
    }
    // Needed only while reading: the track keeps the notes made from the patterns, not the
    // patterns.
    std::map<std::string, std::vector<Step>, std::less<>> patterns;
    if (const json* pats = r.Container("patterns", true, true)) {
        for (const auto& [name, value] : pats->items()) {
            const std::string ppath = Join(Join(path, "patterns"), name);
            if (!value.is_string()) {
                ctx.Fail(ppath, &value, "must be a string of steps");
                continue;
            }
            std::vector<Step> steps;
            std::string error;
            if (!ParsePattern(value.get<std::string>(), steps, error)) {
                ctx.Fail(ppath, nullptr, error);
                continue;
            }
            // An empty pattern needs its own test because 0 % n is 0. With 16 steps per bar, 32
            // steps pass and 24 do not. The divisor is at least 1 by the ranges above.
            if (steps.empty() || steps.size() % t.StepsPerBar() != 0) {
                ctx.Fail(ppath, nullptr,
                         "has " + std::to_string(steps.size()) + " steps; a pattern must be whole bars of " +
                             std::to_string(t.StepsPerBar()) + " steps");
                continue;
            }
            patterns[name] = std::move(steps);
        }
    }
    ReadChannels(ctx, r, t, patterns);
    r.Finish();
    return t;
}

// Calls `read` with the name, value and path of each entry in the group whose name is valid. The
// group is optional, so a file may hold only clips or only tracks.
template <class Fn>
void ReadNamed(Context& ctx, Reader& root, const char* key, Fn&& read) {
    const json* group = root.Container(key, true, false);
    if (!group) return;
    for (const auto& [name, value] : group->items()) {
        const std::string path = Join(key, name);
        if (!IsClipName(name)) {
            ctx.Fail(path, nullptr, "a name must be lowerCamelCase letters and digits, at most 64");
            continue;
        }
        read(name, value, path);
    }
}

}  // namespace

// Adds to `errors` without clearing it and returns whatever was read even after errors, so a
// caller has to check whether the list grew.
SoundFile ParseSoundFile(std::string_view text, std::string_view fileName,
                         std::vector<std::string>& errors) {
    Context ctx{std::string(fileName), errors};
    SoundFile out;
    try {
        // Owns the values that the readers refer to, so it must live until root.Finish() returns.
        const json doc = json::parse(text.begin(), text.end());
        Reader root(ctx, doc, "", "a sound file");
        if (!root.Ok()) return out;
        ReadNamed(ctx, root, "clips", [&](const std::string& name, const json& value, const std::string& path) {
            std::vector<ClipDesc> variants;
            // A single object is a clip with one variant, and its path has no index; in an array
            // the second variant is "clips.pistol[1]".
            if (value.is_array()) {
                if (value.empty() || value.size() > kMaxVariants)
                    ctx.Fail(path, &value, "must have 1 to " + std::to_string(kMaxVariants) + " variants");
                for (std::size_t i = 0; i < value.size() && i < kMaxVariants; ++i)
                    variants.push_back(ReadClip(ctx, value[i], Index(path, i)));
            } else {
                variants.push_back(ReadClip(ctx, value, path));
            }
            out.clips.emplace_back(name, std::move(variants));
        });
        ReadNamed(ctx, root, "tracks", [&](const std::string& name, const json& value, const std::string& path) {
            out.tracks.emplace_back(name, ReadTrack(ctx, value, path));
        });
        // Both groups have been asked for by now, so any other key except "comment" is reported.
        root.Finish();
    } catch (const json::parse_error& e) {
        // This handler must precede the next one, since parse_error derives from std::exception
        // and would be caught there.
        ctx.Fail("", nullptr, std::string("is not valid JSON: ") + e.what());
    } catch (const std::exception& e) {
        // Turns other standard exceptions into an error line too; entries finished before the
        // throw stay in `out`.
        ctx.Fail("", nullptr, std::string("could not be read: ") + e.what());
    }
    return out;
}

}  // namespace audio
