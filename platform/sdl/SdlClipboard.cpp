#include "platform/sdl/SdlClipboard.h"

#include <SDL.h>

namespace quadlo::platform {

bool CopyToClipboard(const std::string& text)
{
    // Without the video subsystem SDL refuses, rather than reaching for a display of its own.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

} // namespace quadlo::platform
