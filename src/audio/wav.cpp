/*
 * Converts float samples to 16-bit PCM and wraps them in a RIFF/WAVE image held in memory, which
 * WriteWav then saves. EncodeWav appends the header fields and then the samples from ToPcm16
 * through the Put helpers, which emit the low byte first, so the result does not depend on the
 * byte order of the host.
 */
#include "audio/wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace audio {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::int16_t> ToPcm16(std::span<const float> samples) {
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The clamp comes before the narrowing cast: 1.5 scales to 49150.5 and becomes 32767
        // instead of wrapping.
        const float v = std::clamp(samples[i] * 32767.0f, -32768.0f, 32767.0f);
        pcm[i] = static_cast<std::int16_t>(std::lround(v));
    }
    return pcm;
}

std::vector<std::uint8_t> EncodeWav(std::span<const float> samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the data.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);                                       // fmt chunk size
    Put16(out, 1);                                        // PCM
    Put16(out, 1);                                        // mono
    Put32(out, static_cast<std::uint32_t>(sampleRate));
    Put32(out, static_cast<std::uint32_t>(sampleRate) * 2);  // bytes per second
    Put16(out, 2);                                        // bytes per frame
    Put16(out, 16);                                       // bits per sample
    PutTag(out, "data");
    Put32(out, dataBytes);
    // The unsigned cast keeps the two's-complement bits: -2 becomes 0xFFFE and is written as FE
    // FF.
    for (std::int16_t s : ToPcm16(samples)) Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

bool WriteWav(const std::filesystem::path& path, std::span<const float> samples, int sampleRate,
              std::string& error) {
    const std::vector<std::uint8_t> bytes = EncodeWav(samples, sampleRate);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = path.string() + ": cannot be opened for writing";
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a late failure such as a full disk shows in the
    // stream state tested next; the destructor would hide it.
    out.close();
    if (!out) {
        error = path.string() + ": could not be written completely";
        return false;
    }
    return true;
}

}  // namespace audio
