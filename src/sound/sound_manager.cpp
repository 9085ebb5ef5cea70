/*
 * Plays music and one-shot effects through two sources owned by a single surviving instance. Awake
 * settles which instance stays, then Start sets the volumes and begins the menu track. Track
 * changes can fade through a task that lowers the music volume, restores it and starts the next
 * track.
 */
#include "sound/sound_manager.h"

#include "data/settings.h"

#include "data/data_manager.h"

using namespace engine;

SoundManager* SoundManager::instance = nullptr;
float SoundManager::bgmVolumeScale = 0.65f;
float SoundManager::sfxVolumeScale = 1.0f;

void SoundManager::Awake() {
    if (instance && instance != this) {
        world().Destroy(&gameObject());
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(&gameObject());
}

void SoundManager::Start() {
    // A duplicate turned away in Awake must not restart the music.
    if (instance != this) return;
    ApplySwitches();
    PlayMainBGM();
}

float SoundManager::MusicLevel() { return bgmVolumeScale * Settings().musicVolume; }
float SoundManager::EffectsLevel() { return sfxVolumeScale * Settings().effectsVolume; }

void SoundManager::ApplySwitches() {
    // Without a player record both switches count as on, so both sources get their full level.
    const DataManager* d = DataManager::instance;
    bool bgmOff = d && d->bgmOff, sfxOff = d && d->sfxOff;
    BGMSource->SetVolume(bgmOff ? 0 : MusicLevel());
    SFXSource->SetVolume(sfxOff ? 0 : EffectsLevel());
}

void SoundManager::PlayMainBGM() {
    BGMSource->clip = mainBGM;
    BGMSource->Stop();
    BGMSource->PlayDelayed(1.0f);
}

void SoundManager::PlayIngameBGM() {
    BGMSource->clip = ingameBGM;
    BGMSource->Stop();
    BGMSource->PlayDelayed(1.0f);
}

void SoundManager::FadeOutAndPlayMusic(bool main) { StartTask(FadeOut(main)); }

Task SoundManager::FadeOut(bool main) {
    while (BGMSource->volume() > 0.01f) {
        // Falls by 0.5 a second: from 0.65 it takes about 1.3 seconds to reach 0.01.
        BGMSource->SetVolume(BGMSource->volume() - 0.5f * world().unscaledDeltaTime());
        co_await NextFrame();
    }
    BGMSource->Stop();
    const DataManager* d = DataManager::instance;
    // The fade left the source near silence, so the level must be restored before the next track.
    BGMSource->SetVolume(d && d->bgmOff ? 0 : MusicLevel());
    if (main) PlayMainBGM();
    else PlayIngameBGM();
}

void SoundManager::Play(const std::string& clip, float scale) {
    if (!clip.empty()) SFXSource->PlayOneShot(clip, scale);
}

void SoundManager::PlayRandom(const std::vector<std::string>& clips) {
    // An empty list has no valid index to draw.
    if (clips.empty()) return;
    // Which take of a sound plays is a look, not a rule: the cosmetic stream keeps runs apart from it.
    Play(clips[static_cast<size_t>(world().cosmeticRandom().Range(0, static_cast<int>(clips.size())))]);
}

void SoundManager::PlayAt(const std::vector<std::string>& clips, int i) {
    if (i >= 0 && static_cast<size_t>(i) < clips.size()) Play(clips[static_cast<size_t>(i)]);
}
