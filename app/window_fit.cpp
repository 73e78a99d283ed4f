// The logical 640 x 480 screen on a window of any size: the rectangle it is
// drawn into, the mouse mapped back through it, and the size of a first
// window from the desktop's. Pure arithmetic, the same on every build.
#include "app/app.h"

ScreenFit fit_logical_screen(int32_t window_width, int32_t window_height)
{
    int64_t w = window_width > 0 ? window_width : 1;
    int64_t h = window_height > 0 ? window_height : 1;
    ScreenFit f;
    if (w * LOGICAL_HEIGHT >= h * LOGICAL_WIDTH) { // as wide as 4:3 or wider: bars left and right
        f.height = (int32_t)h;
        f.width = (int32_t)(h * LOGICAL_WIDTH / LOGICAL_HEIGHT);
    } else { // taller: bars above and below
        f.width = (int32_t)w;
        f.height = (int32_t)(w * LOGICAL_HEIGHT / LOGICAL_WIDTH);
    }
    if (f.width < 1) f.width = 1;
    if (f.height < 1) f.height = 1;
    f.x = (int32_t)((w - f.width) / 2);
    f.y = (int32_t)((h - f.height) / 2);
    return f;
}

// a / b rounded toward minus infinity, b > 0.
static int64_t floor_div(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int window_to_logical(int32_t window_width, int32_t window_height, int32_t px, int32_t py,
                      int32_t *x, int32_t *y)
{
    const ScreenFit f = fit_logical_screen(window_width, window_height);
    *x = (int32_t)floor_div(((int64_t)px - f.x) * LOGICAL_WIDTH, f.width);
    *y = (int32_t)floor_div(((int64_t)py - f.y) * LOGICAL_HEIGHT, f.height);
    return *x >= 0 && *x < LOGICAL_WIDTH && *y >= 0 && *y < LOGICAL_HEIGHT;
}

void first_window_size(int32_t desktop_width, int32_t desktop_height, int32_t *width,
                       int32_t *height)
{
    int64_t h = (int64_t)desktop_height * FIRST_WINDOW_PERCENT / 100;
    // A desktop turned on its side would get a window wider than itself.
    if (h * LOGICAL_WIDTH / LOGICAL_HEIGHT > desktop_width)
        h = (int64_t)desktop_width * LOGICAL_HEIGHT / LOGICAL_WIDTH;
    h -= h % FIRST_WINDOW_STEP;
    if (h < LOGICAL_HEIGHT) h = LOGICAL_HEIGHT;
    *height = (int32_t)h;
    *width = (int32_t)(h * LOGICAL_WIDTH / LOGICAL_HEIGHT);
}
