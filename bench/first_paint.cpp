// first_paint LEFT TOP RIGHT BOTTOM PROGRAM [ARGS...]
// Starts PROGRAM on $DISPLAY and prints the microseconds from just before its
// start to the first moment its top-level window shows more than one colour
// inside (LEFT, TOP, RIGHT, BOTTOM), then ends it. Run on a server started
// with -br, so that an unpainted window is plain black.

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int64_t now()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Whether the area holds more than one pixel value; false when it cannot be read yet.
bool painted(xcb_connection_t *x, xcb_window_t window, int left, int top, int right, int bottom)
{
    xcb_get_image_cookie_t cookie = xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(left),
                                                  int16_t(top), uint16_t(right - left), uint16_t(bottom - top),
                                                  ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> reply(xcb_get_image_reply(x, cookie, nullptr), &free);
    if (!reply || reply->depth < 24)
        return false;
    const uint32_t *pixels = reinterpret_cast<const uint32_t *>(xcb_get_image_data(reply.get()));
    const int count = xcb_get_image_data_length(reply.get()) / 4;
    for (int i = 1; i < count; ++i)
        if ((pixels[i] & 0xffffff) != (pixels[0] & 0xffffff))
            return true;
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s LEFT TOP RIGHT BOTTOM PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const int left = std::atoi(argv[1]), top = std::atoi(argv[2]);
    const int right = std::atoi(argv[3]), bottom = std::atoi(argv[4]);
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "first_paint: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    const int64_t start = now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[5], argv + 5);
        _exit(127);
    }
    xcb_window_t window = XCB_NONE;
    int64_t shown = -1;
    const int64_t deadline = start + 30 * 1000000;
    while (shown < 0 && now() < deadline) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && window == XCB_NONE)
                window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            free(event);
        }
        if (window != XCB_NONE && painted(x, window, left, top, right, bottom))
            shown = now() - start;
        else
            usleep(200);
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "first_paint: %s ended before it painted\n", argv[5]);
            return 1;
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (shown < 0) {
        std::fprintf(stderr, "first_paint: %s painted nothing within 30 s\n", argv[5]);
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(shown));
    return 0;
}
