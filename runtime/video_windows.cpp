// The Windows form of setting the mode and presenting a frame
// (runtime/video.h). SDL 1.2's Windows drivers cannot give a 240 x 320
// fullscreen mode on today's monitors and fall back to a small window in the
// middle of the screen. Instead the demo takes a borderless window the size
// of the desktop, with no mode change at all, and each finished frame is
// shown at the largest whole-pixel scale that fits, centred on black. The
// frame itself stays the 240 x 320 RGB565 drawing surface.
//
// Nothing here waits on a pointer grab as SDL's X11 driver can, so unlike
// the POSIX form there are no interrupts to restore around the mode change.
#include "runtime/video.h"

#include <cstdlib>

#include "runtime/picture_fit.h"
#include "runtime/state.h"

namespace {

// The finished frame in the display's own pixel format, before scaling.
SDL_Surface *converted = nullptr;
PictureFit fit = {1, 0, 0};
bool wholeScreenShown = false;

void releaseConverted()
{
    if (converted)
        SDL_FreeSurface(converted);
    converted = nullptr;
}

} // namespace

SDL_Surface *setVideoMode(int width, int height, bool fullscreen)
{
    // Asked before the first mode is set, SDL gives the desktop's size.
    const SDL_VideoInfo *desktop = SDL_GetVideoInfo();
    int displayWidth = desktop ? desktop->current_w : 0;
    int displayHeight = desktop ? desktop->current_h : 0;
    Uint32 flags = SDL_SWSURFACE | SDL_ANYFORMAT;
    if (fullscreen && displayWidth >= width && displayHeight >= height) {
        static char topLeft[] = "SDL_VIDEO_WINDOW_POS=0,0";
        SDL_putenv(topLeft);
        flags |= SDL_NOFRAME;
    } else {
        displayWidth = width;
        displayHeight = height;
    }
    SDL_Surface *video = SDL_SetVideoMode(displayWidth, displayHeight, 0, flags);
    if (!video)
        return nullptr;
    fit = fitPicture(width, height, video->w, video->h);
    wholeScreenShown = false;
    releaseConverted();
    static bool releaseAtExit = false;
    if (!releaseAtExit)
        atexit(releaseConverted); // runs before the SDL_Quit registered earlier
    releaseAtExit = true;
    return video;
}

void presentFrame(SDL_Surface *video)
{
    if (screenSurface == video) {
        SDL_Flip(video);
        return;
    }
    if (!converted) {
        const SDL_PixelFormat *f = video->format;
        converted = SDL_CreateRGBSurface(SDL_SWSURFACE, screenSurface->w, screenSurface->h, f->BitsPerPixel,
                                         f->Rmask, f->Gmask, f->Bmask, f->Amask);
        if (!converted)
            return;
    }
    SDL_BlitSurface(screenSurface, nullptr, converted, nullptr);

    const int shownWidth = screenSurface->w * fit.scale;
    const int shownHeight = screenSurface->h * fit.scale;
    // A display smaller than the picture is a plain centred blit instead.
    if (fit.x < 0 || fit.y < 0 || shownWidth > video->w || shownHeight > video->h) {
        SDL_Rect at = {static_cast<Sint16>(fit.x), static_cast<Sint16>(fit.y), 0, 0};
        SDL_BlitSurface(converted, nullptr, video, &at);
        SDL_Flip(video);
        return;
    }
    if (!wholeScreenShown)
        SDL_FillRect(video, nullptr, SDL_MapRGB(video->format, 0, 0, 0));
    if (SDL_MUSTLOCK(video) && SDL_LockSurface(video) != 0)
        return;
    const int bytesPerPixel = video->format->BytesPerPixel;
    uint8_t *corner = static_cast<uint8_t *>(video->pixels) + static_cast<size_t>(fit.y) * video->pitch +
                      static_cast<size_t>(fit.x) * bytesPerPixel;
    scalePicture(static_cast<const uint8_t *>(converted->pixels), converted->pitch, converted->w, converted->h,
                 bytesPerPixel, corner, video->pitch, fit.scale);
    if (SDL_MUSTLOCK(video))
        SDL_UnlockSurface(video);
    // The black around the picture needs showing only once.
    if (wholeScreenShown)
        SDL_UpdateRect(video, fit.x, fit.y, shownWidth, shownHeight);
    else
        SDL_Flip(video);
    wholeScreenShown = true;
}
