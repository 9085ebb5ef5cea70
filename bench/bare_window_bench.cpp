// The yardstick of the start-up figure: a bare SDL window and renderer, one cleared frame
// presented, exit. What any SDL game pays before it has done anything of its own.
//
//   bare_window_bench             the default renderer (GL where SDL finds it)
//   bare_window_bench --software  the software renderer on a plain window framebuffer
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const bool software = argc > 1 && std::strcmp(argv[1], "--software") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window_bench: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) {
        std::fprintf(stderr, "bare_window_bench: %s\n", SDL_GetError());
        return 1;
    }
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, software ? SDL_RENDERER_SOFTWARE : 0);
    if (!r) {
        std::fprintf(stderr, "bare_window_bench: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(r, 20, 18, 26, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    // Out at once, as the game's QUORVELLE_EXIT_AT_FIRST_PRESENT does.
    std::fflush(nullptr);
    std::_Exit(0);
}
