/*
 * Converts saved games to bytes and back, and reads and writes whole files through POSIX calls.
 * Encoder and decoder share one fixed field order, so a change to one needs the same change in the
 * other. Decoding walks the bytes with a Cursor and stops at the first mismatch, giving the
 * reason. The file functions handle plain bytes and know nothing of the format.
 */
#include "platform/common/service_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kGameMagic = "quorvelle saved game 1\n";

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// A cursor over a file's bytes; every read checks the bounds.
class Cursor {
public:
    explicit Cursor(std::string_view s) : s_(s) {}
    bool Literal(std::string_view lit) {
        // substr shortens at the end of the data, so a cut file compares unequal instead of being
        // read past its end.
        if (s_.substr(pos_, lit.size()) != lit) return false;
        pos_ += lit.size();
        return true;
    }
    // "<word> <decimal>\n"
    template <class T>
    bool Number(std::string_view word, T& out) {
        // A failure further down leaves the cursor after the word, so a caller must give up rather
        // than try another field.
        if (!Literal(word) || !Literal(" ")) return false;
        size_t nl = s_.find('\n', pos_);
        if (nl == std::string_view::npos) return false;
        const char* b = s_.data() + pos_;
        const char* e = s_.data() + nl;
        auto [p, ec] = std::from_chars(b, e, out, 10);
        // The digits must fill the line: "payload 12" gives 12, while "payload 12x" stops early at
        // x and is refused. from_chars itself refuses a value that does not fit T, and a minus
        // sign when T is unsigned.
        if (ec != std::errc() || p != e || b == e) return false;
        pos_ = nl + 1;
        return true;
    }
    bool Block(size_t n, std::string_view& out) {
        // pos_ never passes the end, so the subtraction cannot wrap, whereas pos_ + n could for a
        // huge n.
        if (s_.size() - pos_ < n) return false;
        out = s_.substr(pos_, n);
        pos_ += n;
        return Literal("\n");
    }
    bool AtEnd() const { return pos_ == s_.size(); }
    size_t pos() const { return pos_; }

private:
    std::string_view s_;
    size_t pos_ = 0;
};

} // namespace

std::optional<std::string> ReadFileCapped(const fs::path& path, size_t cap, std::string& error, bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file leaves the error text empty, which sets it apart from one that could not
        // be opened.
        if (errno != ENOENT) error = Errno("open");
        return std::nullopt;
    }
    std::string out;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Errno("read");
            break;
        }
        if (n == 0) break;
        // Checked before appending, so out never grows past the cap. With a cap of 10, 8 bytes
        // held and 3 more read make 11 and are refused; exactly 10 pass.
        if (out.size() + static_cast<size_t>(n) > cap) {
            error = "larger than " + std::to_string(cap) + " bytes";
            if (tooLarge) *tooLarge = true;
            break;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    // The error text doubles as the failure flag, so it must come in empty: text left from an
    // earlier call would turn a good read into an empty result.
    if (!error.empty()) return std::string();
    return out;
}

bool SyncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// --- File formats ---------------------------------------------------------------------------

std::string EncodeSavedGameFile(const SavedGameFile& f) {
    std::string out(kGameMagic);
    out += "revision " + std::to_string(f.revision) + "\n";
    out += "played-ms " + std::to_string(f.playedTimeMillis) + "\n";
    out += "modified " + std::to_string(f.lastModifiedTicks) + "\n";
    // The length goes first because the description may itself hold newlines; "hi" is stored as
    // "description 2", then "hi" on its own line.
    out += "description " + std::to_string(f.description.size()) + "\n";
    out += f.description;
    out += "\npayload " + std::to_string(f.payload.size()) + "\n";
    out.append(f.payload.begin(), f.payload.end());
    out += "\n";
    return out;
}

std::optional<SavedGameFile> DecodeSavedGameFile(std::string_view bytes, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<SavedGameFile> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.size() > kMaxSavedGameFileBytes) return fail("file too large");
    Cursor c(bytes);
    SavedGameFile f;
    size_t descLen = 0, payloadLen = 0;
    std::string_view desc, payload;
    if (!c.Literal(kGameMagic)) return fail("not a saved game file");
    if (!c.Number("revision", f.revision)) return fail("bad revision line");
    if (!c.Number("played-ms", f.playedTimeMillis) || f.playedTimeMillis < 0) return fail("bad played-ms line");
    if (!c.Number("modified", f.lastModifiedTicks)) return fail("bad modified line");
    // Lengths are checked against their caps before the block is taken, and the copies into f wait
    // until the whole file has passed.
    if (!c.Number("description", descLen) || descLen > kMaxDescriptionBytes) return fail("bad description length");
    if (!c.Block(descLen, desc)) return fail("description cut short");
    if (!c.Number("payload", payloadLen) || payloadLen > engine::kMaxSavedGameBytes) return fail("bad payload length");
    if (!c.Block(payloadLen, payload)) return fail("payload cut short");
    if (!c.AtEnd()) return fail("bytes after the payload");
    f.description = std::string(desc);
    f.payload.assign(payload.begin(), payload.end());
    return f;
}

bool ValidServiceName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (char c : name) {
        // Explicit ranges keep the answer independent of the locale. With no slash allowed and no
        // leading dot, neither a separator nor ".." gets through, though "a..b" does.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
                  c == '-';
        if (!ok) return false;
    }
    return true;
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // The temporary file sits beside the target because rename cannot cross file systems; the
    // process id keeps two processes from sharing one.
    const fs::path tmp = path.string() + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(Errno("create"));
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from done until all are
        // written.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The reason is built before close and unlink, which may overwrite errno.
            std::string why = Errno("write");
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail(why);
        }
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    if (::fsync(fd) != 0) {
        std::string why = Errno("fsync");
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string why = Errno("rename");
        ::unlink(tmp.c_str());
        return fail(why);
    }
    SyncFolder(path.parent_path());
    return true;
}

} // namespace platform
