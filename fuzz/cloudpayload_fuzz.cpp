// Fuzzes what a cloud slot can hand the game: the payload decoder (size cap, ASCII only) and
// the save string behind it, and the local services' saved-game file that carries it.
#include "fuzz_record.h"
#include "platform/common/service_files.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);

    std::string why;
    std::optional<std::string> text = DecodeCloudPayload(bytes, &why);
    bool ascii = true;
    for (uint8_t b : bytes) ascii = ascii && b < 0x80;
    const bool acceptable = ascii && size <= kMaxCloudPayloadBytes;
    if (static_cast<bool>(text) != acceptable || (!text && why.empty())) std::abort();
    if (text) {
        if (text->size() != size) std::abort();
        PlayerRecord r;
        ReadSaveString(*text, r);
        fuzz_record::CheckRoundTrip(r);
    }

    const std::string_view file(reinterpret_cast<const char*>(data), size);
    if (std::optional<platform::SavedGameFile> f = platform::DecodeSavedGameFile(file)) {
        if (f->payload.size() > engine::kMaxSavedGameBytes || f->description.size() > platform::kMaxDescriptionBytes)
            std::abort();
        std::optional<platform::SavedGameFile> again = platform::DecodeSavedGameFile(platform::EncodeSavedGameFile(*f));
        if (!again || again->revision != f->revision || again->playedTimeMillis != f->playedTimeMillis ||
            again->lastModifiedTicks != f->lastModifiedTicks || again->description != f->description ||
            again->payload != f->payload)
            std::abort();
        // What the game does with the slot's bytes.
        if (std::optional<std::string> t = DecodeCloudPayload(f->payload)) {
            PlayerRecord r;
            ReadSaveString(*t, r);
            fuzz_record::CheckRoundTrip(r);
        }
    }
    return 0;
}
