// A first screen until the title and main menu exist: the menu's set-up, then
// straight into the game setup screen, left with Escape or by closing the window.
#include "screens/screens.h"
#include "app/app.h"
#include "game/physics.h"
#include "persist/files.h"
#include "render/render.h"
#include "render/textures.h"

void main_menu()
{
    load_scores();
    load_settings();
    load_colours();
    if (!g_video.use_opengl) alloc_frame_buffers();
    build_textures();
    init_physics_tables();
    game_setup_screen();
    free_frame_buffers();
}
