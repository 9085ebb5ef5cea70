#pragma once
// 16-bit PCM conversion and WAV files, for the mixer (which loads a WAV from memory) and
// for listening to the synthesiser's output.
//
// - Float samples are scaled by 32767, rounded and clamped, so even an unlimited buffer
//   cannot wrap around.
// - The WAV is the plain 44-byte-header RIFF form: PCM, 16 bits, mono, little-endian.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace audio {

std::vector<std::int16_t> ToPcm16(std::span<const float> samples);

// A complete WAV file in memory.
std::vector<std::uint8_t> EncodeWav(std::span<const float> samples, int sampleRate);

// Writes the WAV to `path`; on failure returns false and says why in `error`.
bool WriteWav(const std::filesystem::path& path, std::span<const float> samples, int sampleRate,
              std::string& error);

}  // namespace audio
