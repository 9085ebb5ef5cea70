// SdlRenderer::PrepareAhead: a frame's texts and sizes made before the frame.
#include "platform/sdl/renderer.h"

#include "engine/world.h"
#include "platform/sdl/fonts.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace platform {

void SdlRenderer::PrepareAhead(const engine::World& world) {
    std::vector<AheadText> texts;
    std::vector<SpriteCache::SizeAsk> sizes;
    aheadTexts_ = &texts;
    aheadSizes_ = &sizes;
    // A walk that draws nothing, as DrawIfChanged's: what it would make is noted instead.
    dry_ = true;
    Pass(world);
    dry_ = false;
    aheadTexts_ = nullptr;
    aheadSizes_ = nullptr;
    LayOutAhead(texts);
    sprites_.PreloadSizes(sizes);
}

void SdlRenderer::LayOutAhead(std::vector<AheadText>& texts) {
    if (texts.empty()) return;
    // One task per opened font size: a size's fonts are its own, so no two threads share a font.
    for (AheadText& t : texts) t.px = FontLibrary::OpenedSize(t.px);
    std::sort(texts.begin(), texts.end(), [](const AheadText& a, const AheadText& b) { return a.px > b.px; });
    std::vector<std::pair<size_t, size_t>> groups;
    for (size_t i = 0; i < texts.size();) {
        size_t j = i;
        while (j < texts.size() && texts[j].px == texts[i].px) ++j;
        groups.push_back({i, j});
        i = j;
    }
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The largest sizes first: they take the longest.
        for (size_t g; (g = next.fetch_add(1)) < groups.size();)
            for (size_t i = groups[g].first; i < groups[g].second; ++i) texts[i].bitmap = RenderPlan(texts[i].plan);
    };
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < n && i < groups.size(); ++i) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    // Textures are made on the renderer's thread.
    for (AheadText& t : texts) {
        const int advance = t.entry->advance;
        *t.entry = EntryOf(t.bitmap);
        t.entry->advance = advance;
        t.entry->lastUsed = frame_;
        ++textTextures_;
    }
}

} // namespace platform
