/*
 * Keeps one set of rendered clips in a binary file per key, and hands it back only once every
 * check on that file has held. The payload carries no tags or offsets, so WriteCacheFile and
 * ReadSoundCache must name the same fields in the same order; a change to one needs the same
 * change to the other and a new magic. Both sides run the payload through Checksum, cut into
 * whatever pieces suit them. Numbers are stored as they lie in memory, so a file suits the kind of
 * machine that wrote it. The fingerprint functions supply material for the key, and a write that
 * succeeds also clears out files of other keys.
 */
#include "audio/clip_cache.h"

#include <link.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace audio {

namespace {

// Bumped whenever the layout below changes, so an older file reads as a miss.
constexpr char kMagic[8] = {'Q', 'V', 'S', 'N', 'D', 0, 0, 2};
// The fields start at offsets 0, 8, 16 and 24, which makes 32 bytes. The reader and the writer use
// these offsets as plain numbers, so a new field has to be added in both.
constexpr std::size_t kHeaderSize = 8 + 8 + 8 + 8;  // magic, key, payload length, checksum

// A checksum that reads words, not bytes: the file is megabytes long and is checked on
// every start, so byte-wise FNV would cost more than reading it. Fed in pieces of any size,
// it gives what it gives for the whole at once.
class Checksum {
public:
    // Bytes that do not fill a word wait in carry_ for the next call. Adding 5 bytes and then 12
    // holds 5, completes a word with the next 3, takes 8 as a second word and holds the last 1,
    // just as 17 bytes at once would.
    void Add(const std::uint8_t* p, std::size_t n) {
        total_ += n;
        while (n > 0 && held_ > 0) {
            carry_[held_++] = *p++;
            --n;
            if (held_ == 8) {
                Word(carry_);
                held_ = 0;
            }
        }
        for (; n >= 8; p += 8, n -= 8) Word(p);
        // If bytes are left here, carry_ is empty: the first loop stops only when it has emptied
        // carry_ or run out of input. So at most 7 bytes are added and the array cannot overflow.
        for (; n > 0; --n) carry_[held_++] = *p++;
    }
    // Mixes in the total length and the bytes still held, without changing the state. The length
    // tells apart inputs that would otherwise differ only in how many bytes they have.
    std::uint64_t Finish() const {
        std::uint64_t h = h_ ^ total_;
        for (std::size_t i = 0; i < held_; ++i) h = (h ^ carry_[i]) * 0x100000001b3ull;
        h ^= h >> 33;
        return h * 0xc4ceb9fe1a85ec53ull;
    }

private:
    void Word(const std::uint8_t* p) {
        std::uint64_t w;
        // Copied rather than cast, because p may have any alignment after a partial word.
        std::memcpy(&w, p, 8);
        h_ = (h_ ^ w) * 0xff51afd7ed558ccdull;
        h_ ^= h_ >> 29;
    }
    std::uint64_t h_ = 0x9e3779b97f4a7c15ull, total_ = 0;
    std::uint8_t carry_[8] = {};
    std::size_t held_ = 0;
};

void PutU64(std::string& out, std::uint64_t v) {
    char b[8];
    std::memcpy(b, &v, 8);
    out.append(b, 8);
}
void PutU32(std::string& out, std::uint32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}
void PutBytes(std::string& out, const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }

// Reads what was written, piece by piece straight into its place (the file is never held
// whole beside the clips), refusing to run past the payload's stated length.
class Reader {
public:
    Reader(std::istream& in, std::uint64_t length) : in_(in), left_(length) {}
    // The length is tested before reading, so a damaged size fails here instead of running on.
    // After a failure the destination may be partly filled, so the caller must drop it.
    bool Get(void* out, std::size_t n) {
        if (left_ < n || !in_.read(static_cast<char*>(out), static_cast<std::streamsize>(n))) return false;
        sum_.Add(static_cast<const std::uint8_t*>(out), n);
        left_ -= n;
        return true;
    }
    bool U32(std::uint32_t& v) { return Get(&v, 4); }
    bool U64(std::uint64_t& v) { return Get(&v, 8); }
    bool Text(std::string& s) {
        std::uint32_t n = 0;
        // The count is compared with the bytes left before resizing: a damaged count can never ask
        // for more memory than the payload has bytes.
        if (!U32(n) || left_ < n) return false;
        s.resize(n);
        return Get(s.data(), n);
    }
    bool Bytes(std::vector<std::uint8_t>& v) {
        std::uint64_t n = 0;
        if (!U64(n) || left_ < n) return false;
        v.resize(n);
        return Get(v.data(), n);
    }
    // Every stated byte read, nothing after it, and the checksum holds.
    bool Whole(std::uint64_t sum) { return left_ == 0 && in_.peek() == std::char_traits<char>::eof() && sum_.Finish() == sum; }

private:
    std::istream& in_;
    std::uint64_t left_;
    Checksum sum_;
};

// A callback for dl_iterate_phdr, where a nonzero result ends the walk; both paths return 1, so no
// shared library is looked at. When there is no build id, the string stays empty and the caller
// falls back.
int FindBuildId(dl_phdr_info* info, size_t, void* data) {
    // The first object is the program itself.
    auto* out = static_cast<std::string*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const auto* p = reinterpret_cast<const std::uint8_t*>(info->dlpi_addr + ph.p_vaddr);
        std::size_t left = ph.p_memsz;
        while (left >= sizeof(ElfW(Nhdr))) {
            ElfW(Nhdr) nh;
            std::memcpy(&nh, p, sizeof nh);
            // Name and descriptor are each padded to a multiple of 4. A 4-byte name and a 20-byte
            // descriptor after the 12-byte header make a note of 36 bytes; a 5-byte name would
            // take 8.
            const std::size_t name = (nh.n_namesz + 3u) & ~3u, desc = (nh.n_descsz + 3u) & ~3u;
            const std::size_t whole = sizeof nh + name + desc;
            // A note that claims more than the segment holds ends this segment only; later ones
            // are still searched.
            if (whole > left) break;
            if (nh.n_type == NT_GNU_BUILD_ID && nh.n_namesz == 4 && std::memcmp(p + sizeof nh, "GNU", 4) == 0) {
                static const char* kHex = "0123456789abcdef";
                const std::uint8_t* d = p + sizeof nh + name;
                for (std::size_t k = 0; k < nh.n_descsz; ++k) {
                    out->push_back(kHex[d[k] >> 4]);
                    out->push_back(kHex[d[k] & 15]);
                }
                return 1;
            }
            p += whole;
            left -= whole;
        }
    }
    return 1;
}

} // namespace

void Fingerprint::Add(std::string_view bytes) {
    // The length goes in first, so that "ab" then "c" gives another value than "a" then "bc".
    Add(static_cast<std::uint64_t>(bytes.size()));
    for (unsigned char c : bytes) h_ = (h_ ^ c) * 0x100000001b3ull;
}

void Fingerprint::Add(std::uint64_t value) {
    // Bytes are taken by shifting, lowest first, so the result does not depend on the machine's
    // byte order.
    for (int i = 0; i < 8; ++i) h_ = (h_ ^ ((value >> (8 * i)) & 0xff)) * 0x100000001b3ull;
}

bool FingerprintSoundDir(const std::filesystem::path& dir, Fingerprint& fp) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    if (ec) return false;
    // Directory order is unspecified; without sorting, the same folder could give different keys.
    std::sort(files.begin(), files.end());
    fp.Add(static_cast<std::uint64_t>(files.size()));
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return false;
        // Only the file name counts, not its folder, so moving the sounds elsewhere keeps the key.
        fp.Add(path.filename().string());
        fp.Add(text);
    }
    return true;
}

std::string ProgramBuildId() {
    // Worked out on the first call and kept for the rest of the run.
    static const std::string id = [] {
        std::string out;
        dl_iterate_phdr(FindBuildId, &out);
        if (out.empty()) out = std::string("compiled ") + __DATE__ + " " + __TIME__;
        return out;
    }();
    return id;
}

std::filesystem::path SoundCacheDir(const std::function<const char*(const char*)>& getenv) {
    const char* xdg = getenv("XDG_CACHE_HOME");
    // This one test turns down an unset, an empty and a relative value, and each of them falls
    // through to HOME.
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "quorvelle";
    const char* home = getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home) / ".cache" / "quorvelle";
    return {};
}

std::filesystem::path SoundCacheFile(const std::filesystem::path& dir, std::uint64_t key) {
    char name[40];
    // Key 0x2a gives sounds-000000000000002a.bin. RemoveOtherCaches knows these files by the fixed
    // lengths 7, 16 and 4, so the pattern must change in both places.
    std::snprintf(name, sizeof name, "sounds-%016llx.bin", static_cast<unsigned long long>(key));
    return dir / name;
}

bool ReadSoundCache(const std::filesystem::path& dir, std::uint64_t key, SoundCacheEntry& out, std::string& why) {
    const std::filesystem::path file = SoundCacheFile(dir, key);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "no cached sound yet";
        return false;
    }
    char header[kHeaderSize];
    std::uint64_t fileKey = 0, length = 0, sum = 0;
    if (!in.read(header, kHeaderSize) || std::memcmp(header, kMagic, 8) != 0) {
        why = file.string() + ": not a sound cache of this version";
        return false;
    }
    std::memcpy(&fileKey, header + 8, 8);
    std::memcpy(&length, header + 16, 8);
    std::memcpy(&sum, header + 24, 8);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // The header was read in full, so the size is at least 32 and the subtraction does not wrap. A
    // file of 1000 bytes must state a payload of 968.
    if (ec || fileKey != key || length != size - kHeaderSize) {
        why = file.string() + ": damaged (its key or length do not match)";
        return false;
    }
    // Filled apart from `out`, because the checksum is known only after everything has been
    // parsed; on any failure `out` stays as it was.
    SoundCacheEntry e;
    e.key = key;
    Reader r(in, length);
    std::uint32_t errors = 0, clips = 0;
    bool ok = r.U32(errors);
    // A count that is too large does not run its full length: the first read past the payload
    // clears ok and ends the loop.
    for (std::uint32_t i = 0; ok && i < errors; ++i) ok = r.Text(e.errors.emplace_back());
    ok = ok && r.U32(clips);
    for (std::uint32_t i = 0; ok && i < clips; ++i) {
        CachedClip& c = e.clips.emplace_back();
        std::uint32_t loop = 0;
        ok = r.Text(c.key) && r.U32(loop) && r.Get(&c.seconds, sizeof c.seconds) && r.Bytes(c.bytes);
        c.loop = loop != 0;
    }
    if (!ok || !r.Whole(sum)) {
        why = file.string() + ": damaged (its contents do not add up)";
        return false;
    }
    out = std::move(e);
    return true;
}

namespace {

// Writes `entry` to `temp` piece by piece (the clips are not copied into one buffer first);
// the header goes in last, once the length and checksum are known.
bool WriteCacheFile(const std::filesystem::path& temp, const SoundCacheEntry& entry) {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    Checksum sum;
    std::uint64_t length = 0;
    std::string piece;
    // Every payload byte passes through here, so sum and length cover exactly what follows the
    // header. The header itself is written to the stream directly.
    auto put = [&](const void* p, std::size_t n) {
        sum.Add(static_cast<const std::uint8_t*>(p), n);
        out.write(static_cast<const char*>(p), static_cast<std::streamsize>(n));
        length += n;
    };
    auto flushPiece = [&] {
        put(piece.data(), piece.size());
        piece.clear();
    };
    out.write(kMagic, 8);
    // Zeros hold the place of key, length and checksum until they are known.
    out.write(std::string(kHeaderSize - 8, '\0').data(), kHeaderSize - 8);
    PutU32(piece, static_cast<std::uint32_t>(entry.errors.size()));
    for (const std::string& e : entry.errors) {
        PutU32(piece, static_cast<std::uint32_t>(e.size()));
        piece += e;
    }
    PutU32(piece, static_cast<std::uint32_t>(entry.clips.size()));
    for (const CachedClip& c : entry.clips) {
        PutU32(piece, static_cast<std::uint32_t>(c.key.size()));
        piece += c.key;
        PutU32(piece, c.loop ? 1 : 0);
        PutBytes(piece, &c.seconds, sizeof c.seconds);
        PutU64(piece, c.bytes.size());
        // The small fields gathered so far must go out before the clip's bytes, or the reader
        // would meet them in the wrong order.
        flushPiece();
        put(c.bytes.data(), c.bytes.size());
    }
    // Needed when there are no clips: the errors and the counts are then still waiting in piece.
    flushPiece();
    std::string header;
    PutU64(header, entry.key);
    PutU64(header, length);
    PutU64(header, sum.Finish());
    // Steps past the magic to overwrite the 24 zero bytes.
    out.seekp(8);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    // Flushed before the state is tested, so that a failure to write buffered data, such as on a
    // full disk, is reported too.
    out.flush();
    return static_cast<bool>(out);
}

// Other keys are other builds or older sound files: nothing will read them again. A
// temporary file left by a run that ended mid-write goes too, once it is old enough not to
// be another run's write in progress.
void RemoveOtherCaches(const std::filesystem::path& dir, const std::filesystem::path& kept) {
    std::error_code ec;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->path() == kept || name.rfind("sounds-", 0) != 0) continue;
        // Kept apart from ec, so that a file which cannot be removed does not end the loop.
        std::error_code rm;
        const bool oldKey = name.size() == 7 + 16 + 4 && name.ends_with(".bin");
        // A temporary name has ".bin.tmp" at position 23, followed by a process id.
        const bool leftover = name.find(".bin.tmp") == 7 + 16;
        if (leftover) {
            const auto written = std::filesystem::last_write_time(it->path(), rm);
            if (rm || now - written < std::chrono::minutes(10)) continue;
        }
        if (oldKey || leftover) std::filesystem::remove(it->path(), rm);
    }
}

} // namespace

bool WriteSoundCache(const std::filesystem::path& dir, const SoundCacheEntry& entry, std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        why = dir.string() + ": cannot create the cache folder: " + ec.message();
        return false;
    }
    const std::filesystem::path file = SoundCacheFile(dir, entry.key);
    // The process id keeps two runs from writing to one temporary file, and the shared folder lets
    // the rename replace the old file in one step.
    const std::filesystem::path temp = file.string() + ".tmp" + std::to_string(getpid());
    if (!WriteCacheFile(temp, entry)) {
        std::filesystem::remove(temp, ec);
        why = temp.string() + ": cannot be written";
        return false;
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        why = file.string() + ": cannot be put in place";
        return false;
    }
    // Comes last, so a failed write leaves the older caches where they are.
    RemoveOtherCaches(dir, file);
    return true;
}

}  // namespace audio
