#include "platform/audio/detail/SdlOutput.h"

#include "platform/audio/detail/Mixer.h"
#include "platform/audio/detail/Voice.h"

#include <SDL.h>

namespace audio {

namespace {

void renderCallback(void* mixer, Uint8* stream, int bytes) {
    static_cast<Mixer*>(mixer)->render(reinterpret_cast<float*>(stream),
                                       static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}

} // namespace

SdlOutput::~SdlOutput() {
    stop();
}

std::optional<std::string> SdlOutput::start(Mixer& mixer) {
    // SDL would otherwise take SIGINT and SIGTERM, and the app would no longer end on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Morvella");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "music");
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        return std::string("cannot start the sound system: ") + SDL_GetError();
    }
    SDL_AudioSpec wanted{};
    wanted.freq = Voice::engineRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 480;
    wanted.callback = renderCallback;
    wanted.userdata = &mixer;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device really takes, so the callback always
    // sees this exact format and buffer size.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        std::string error = std::string("cannot open the sound device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return error;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::nullopt;
}

void SdlOutput::stop() {
    if (device == 0) {
        return;
    }
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlOutput::isLost() const {
    return device != 0 && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
}

} // namespace audio
