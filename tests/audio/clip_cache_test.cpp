// The sound cache on disk: what it trusts, what it refuses, where it lives.
#include "audio/clip_cache.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

// Writes sound cache files into temporary folders and reads them back whole, damaged or under
// another key, to pin down what is accepted and what counts as a miss. FreshDir empties its folder
// first and puts the process id in the name, so test processes running side by side do not meet.
// Sample supplies the entry to store, while ReadAll and WriteAll bypass the cache code to copy,
// damage or plant files byte for byte. The last tests turn to where the cache folder lies and to
// how the key follows the sound files.
fs::path FreshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("quorvelle-cache-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Covers the awkward shapes: an empty error text, a clip without bytes, and one of 70001 bytes,
// more than a 16-bit length could count. Only the key varies, so two samples with different keys
// hold the same clips.
audio::SoundCacheEntry Sample(std::uint64_t key) {
    audio::SoundCacheEntry e;
    e.key = key;
    e.errors = {"broken.json: clips.x: bad", ""};
    e.clips.push_back({"click_0", false, 0.04, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}});
    e.clips.push_back({"musicMenu_0", true, 12.5, std::vector<std::uint8_t>(70001, 0x5a)});
    e.clips.push_back({"empty_0", false, 0, {}});
    return e;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file, so writing shorter content leaves no tail of the old one behind. Zero
// bytes in the string are written like any others.
void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TEST(SoundCache, ReadsBackWhatWasWrittenUnderItsKey) {
    const fs::path dir = FreshDir("roundtrip") / "nested" / "quorvelle";  // created on write
    const audio::SoundCacheEntry in = Sample(0x1234abcd5678ef00ull);
    std::string why;
    ASSERT_TRUE(audio::WriteSoundCache(dir, in, why)) << why;
    // The name carries the key as 16 lower-case hex digits.
    EXPECT_EQ(audio::SoundCacheFile(dir, in.key).filename(), "sounds-1234abcd5678ef00.bin");

    audio::SoundCacheEntry out;
    ASSERT_TRUE(audio::ReadSoundCache(dir, in.key, out, why)) << why;
    EXPECT_EQ(out.key, in.key);
    EXPECT_EQ(out.errors, in.errors);
    // An ASSERT, because the loop indexes out.clips by the size of in.clips.
    ASSERT_EQ(out.clips.size(), in.clips.size());
    for (size_t i = 0; i < in.clips.size(); ++i) {
        EXPECT_EQ(out.clips[i].key, in.clips[i].key);
        EXPECT_EQ(out.clips[i].loop, in.clips[i].loop);
        // No tolerance: even 0.04, which has no exact binary form, must come back as the very same
        // value.
        EXPECT_EQ(out.clips[i].seconds, in.clips[i].seconds);
        EXPECT_EQ(out.clips[i].bytes, in.clips[i].bytes);
    }
    // Another key is a miss, never this file's clips.
    EXPECT_FALSE(audio::ReadSoundCache(dir, in.key + 1, out, why));
}

TEST(SoundCache, ADamagedFileIsAMissNeverTrusted) {
    const fs::path dir = FreshDir("damaged");
    const audio::SoundCacheEntry in = Sample(42);
    std::string why;
    ASSERT_TRUE(audio::WriteSoundCache(dir, in, why)) << why;
    const fs::path file = audio::SoundCacheFile(dir, 42);
    const std::string good = ReadAll(file);

    // Each lambda alters its own copy of the good bytes, so the damages do not add up. An xor with
    // a nonzero value changes the byte whatever it held before.
    const std::map<std::string, std::string> damages = {
        {"empty", ""},
        {"header only", good.substr(0, 32)},
        {"cut short", good.substr(0, good.size() - 1)},
        {"one byte more", good + "x"},
        {"a flipped sample", [&] { std::string b = good; b[b.size() - 100] ^= 0x01; return b; }()},
        {"a flipped name", [&] { std::string b = good; b[b.find("click")] = 'C'; return b; }()},
        {"another layout", [&] { std::string b = good; b[7] = 1; return b; }()},
        {"another key inside", [&] { std::string b = good; b[8] ^= 0xff; return b; }()},
    };
    for (const auto& [what, bytes] : damages) {
        // The file keeps the name that belongs to key 42, so the refusal has to come from its
        // content.
        WriteAll(file, bytes);
        audio::SoundCacheEntry out;
        // A marker that differs from the requested key 42, so a read that filled in the key before
        // refusing would show.
        out.key = 7;
        EXPECT_FALSE(audio::ReadSoundCache(dir, 42, out, why)) << what;
        EXPECT_FALSE(why.empty()) << what;
        EXPECT_EQ(out.key, 7u) << what << ": a refused file leaves the output alone";
    }
    // Written again over the damage, it is whole.
    ASSERT_TRUE(audio::WriteSoundCache(dir, in, why)) << why;
    audio::SoundCacheEntry out;
    EXPECT_TRUE(audio::ReadSoundCache(dir, 42, out, why)) << why;
}

TEST(SoundCache, WritingAKeyRemovesOtherKeysOnly) {
    const fs::path dir = FreshDir("sweep");
    std::string why;
    ASSERT_TRUE(audio::WriteSoundCache(dir, Sample(1), why));
    WriteAll(dir / "notes.txt", "mine");
    // Has the prefix and the ending of a cache file but no hex key between them, so a sweep that
    // looked only at the two ends would delete it.
    WriteAll(dir / "sounds-backup.bin", "mine too");
    const fs::path stale = dir / "sounds-00000000000000aa.bin.tmp123", fresh = dir / "sounds-00000000000000bb.bin.tmp456";
    WriteAll(stale, "a run that died mid-write");
    WriteAll(fresh, "another run writing now");
    // Set back after the write, which had just stamped the file with the present time. Age is what
    // separates the two temporary files: the hour-old one goes, the new one may belong to a
    // running writer.
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_TRUE(audio::WriteSoundCache(dir, Sample(2), why));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    // Taken away by hand so that it does not enter the count below.
    fs::remove(fresh);
    EXPECT_FALSE(fs::exists(audio::SoundCacheFile(dir, 1)));
    EXPECT_TRUE(fs::exists(audio::SoundCacheFile(dir, 2)));
    EXPECT_TRUE(fs::exists(dir / "notes.txt"));
    EXPECT_TRUE(fs::exists(dir / "sounds-backup.bin"));
    size_t files = 0;
    for ([[maybe_unused]] const auto& f : fs::directory_iterator(dir)) ++files;
    // The three are the file of key 2, notes.txt and sounds-backup.bin.
    EXPECT_EQ(files, 3u) << "no temporary file left behind";
}

TEST(SoundCache, AnUnwritableFolderIsReportedNotThrown) {
    const fs::path dir = FreshDir("blocked");
    // A regular file in the place of a parent folder blocks the creation even for root, whom
    // permission bits would not stop.
    WriteAll(dir / "file", "a file where the folder would be");
    std::string why;
    EXPECT_FALSE(audio::WriteSoundCache(dir / "file" / "quorvelle", Sample(3), why));
    EXPECT_NE(why.find("cannot create the cache folder"), std::string::npos) << why;
}

TEST(SoundCache, FolderFollowsTheXdgRules) {
    // A null pointer means that the variable is unset, and "" that it is set but empty.
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // A cache path that is unset, empty or relative falls back to .cache under the home folder. If
    // that is missing or relative as well, the result is an empty path.
    const Case cases[] = {
        {"/tmp/xdg", "/home/p", "/tmp/xdg/quorvelle"},
        {nullptr, "/home/p", "/home/p/.cache/quorvelle"},
        {"", "/home/p", "/home/p/.cache/quorvelle"},
        {"relative/cache", "/home/p", "/home/p/.cache/quorvelle"},
        {nullptr, nullptr, ""},
        {"relative", "also/relative", ""},
    };
    for (const Case& c : cases) {
        // The lookup is passed in as a function, so the test process's real environment stays
        // untouched. The string_view makes == compare characters, not pointers.
        auto env = [&](const char* k) -> const char* {
            if (std::string_view(k) == "XDG_CACHE_HOME") return c.xdg;
            if (std::string_view(k) == "HOME") return c.home;
            return nullptr;
        };
        EXPECT_EQ(audio::SoundCacheDir(env).string(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(SoundCache, TheKeyFollowsEverySoundFile) {
    const fs::path dir = FreshDir("fingerprint");
    WriteAll(dir / "a.json", "{\"clips\": {}}");
    WriteAll(dir / "b.json", "{\"tracks\": {}}");
    WriteAll(dir / "readme.md", "not sound");
    // Starts from a new Fingerprint on each call, so nothing carries over from the one before.
    auto key = [&] {
        audio::Fingerprint fp;
        EXPECT_TRUE(audio::FingerprintSoundDir(dir, fp));
        return fp.value();
    };
    const std::uint64_t first = key();
    EXPECT_EQ(key(), first);
    WriteAll(dir / "readme.md", "still not sound");
    EXPECT_EQ(key(), first);
    // One added space leaves the JSON's meaning as it was, yet the key has to change, since it
    // follows the bytes.
    WriteAll(dir / "b.json", "{\"tracks\": {} }");
    const std::uint64_t edited = key();
    EXPECT_NE(edited, first);
    // The content stays the same and c.json still sorts after a.json, so only the name itself can
    // change the key.
    fs::rename(dir / "b.json", dir / "c.json");
    EXPECT_NE(key(), edited) << "a renamed file is another key";
    audio::Fingerprint missing;
    EXPECT_FALSE(audio::FingerprintSoundDir(dir / "nowhere", missing));
    EXPECT_FALSE(audio::ProgramBuildId().empty());
}

}  // namespace
