// Fuzzes the hardware configuration reader: whatever hwconfig.cfg holds, the
// record is the defaults with the file's bytes over them, and the start-up
// check turns it into a mode that can be drawn.
#include "harness.h"
#include "app/app.h"

#include <string.h>

static const int32_t default_fields[7] = {640, 480, 16, 0, 1, 1, 1};

static void write_config(const char *name, int32_t version, const int32_t fields[7], size_t size)
{
    uint8_t bytes[32];
    for (int k = 0; k < 8; k++) {
        uint32_t v = (uint32_t)(k == 0 ? version : fields[k - 1]);
        for (int i = 0; i < 4; i++)
            bytes[4 * k + i] = (uint8_t)(v >> (8 * i));
    }
    fuzz_write_file(name, bytes, size);
}

void fuzz_write_seeds()
{
    const int32_t software_big[7] = {1024, 768, 32, 1, 0, 0, 0};
    const int32_t unusable[7] = {0, -5, 12, 1, 7, 0, 1};
    write_config("defaults", 1, default_fields, 32);
    write_config("software_1024x768", 1, software_big, 32);
    write_config("unusable_mode", 1, unusable, 32);
    write_config("width_and_half_height", 1, software_big, 10);
    write_config("version_2", 2, software_big, 32);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_write_file("hwconfig.cfg", data, size);
    memset(&g_hwconfig, 0x5A, sizeof g_hwconfig);
    load_hwconfig_from(fuzz_path("hwconfig.cfg"));

    // Version 1: the bytes present replace the defaults in file order.
    uint8_t want[sizeof g_hwconfig];
    memcpy(want, default_fields, sizeof want);
    if (fuzz_i32(data, size, 0, 0) == HWCONFIG_VERSION) {
        size_t held = size - 4 < sizeof want ? size - 4 : sizeof want;
        memcpy(want, data + 4, held);
    }
    FUZZ_CHECK(memcmp(&g_hwconfig, want, sizeof want) == 0);

    // The mode start-up asks for is always one that can be drawn.
    VideoMode mode = {g_hwconfig.width, g_hwconfig.height, g_hwconfig.depth, g_hwconfig.fullscreen,
                      g_hwconfig.use_opengl ? 1 : 0};
    sanitize_video_mode(&mode);
    FUZZ_CHECK(mode.width >= 64 && mode.width <= 8192);
    FUZZ_CHECK(mode.height >= 48 && mode.height <= 8192);
    FUZZ_CHECK(mode.depth == 15 || mode.depth == 16 || mode.depth == 24 || mode.depth == 32);
    return 0;
}
