// raw_put PERIOD_MS
// The least an X program can do to show something new at every tick: a
// 502x502 window that puts a 175x10 image where the game draws the word's
// time bar, every PERIOD_MS, straight through xcb with nothing between.
// The processor time of it and the X server is the floor under any toolkit.

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

int main(int argc, char *argv[])
{
    const long period = argc > 1 ? std::max(1, atoi(argv[1])) : 25;
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        fprintf(stderr, "raw_put: no X display\n");
        return 1;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    if (screen->root_depth != 24) {
        fprintf(stderr, "raw_put: the screen's depth is %d, not 24\n", screen->root_depth);
        return 1;
    }
    const xcb_window_t window = xcb_generate_id(x);
    const uint32_t values[] = {screen->black_pixel};
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 502, 502, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const char title[] = "raw put loop";
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    xcb_map_window(x, window);
    const xcb_gcontext_t gc = xcb_generate_id(x);
    xcb_create_gc(x, gc, window, 0, nullptr);
    xcb_flush(x);

    // 32 bits a pixel at depth 24, as Xvfb's and every usual server's format is.
    constexpr int width = 175, height = 10;
    std::vector<uint32_t> bar(width * height);
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (unsigned tick = 0;; ++tick) {
        // As the game's bar: shorter every two ticks, pink to blue.
        const unsigned step = tick % 70;
        const uint32_t colour = (255 - step * 3) << 16 | (128 + step);
        const int filled = width - int(step) * 5 / 2;
        for (int y = 0; y < height; ++y)
            for (int i = 0; i < width; ++i)
                bar[y * width + i] = i < filled ? colour : 0;
        xcb_put_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, width, height, 164, 351, 0, 24,
                      uint32_t(bar.size() * sizeof bar[0]), reinterpret_cast<const uint8_t *>(bar.data()));
        xcb_flush(x);
        // Events are not asked for; whatever comes (errors) is let go.
        while (xcb_generic_event_t *event = xcb_poll_for_event(x))
            free(event);
        if (xcb_connection_has_error(x))
            return 0;
        next.tv_nsec += period * 1000000;
        while (next.tv_nsec >= 1000000000) {
            next.tv_nsec -= 1000000000;
            ++next.tv_sec;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
        }
    }
}
