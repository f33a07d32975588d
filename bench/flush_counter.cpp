// LD_PRELOAD=libflush_counter.so UCHIKOMI_FLUSH_COUNT=FILE PROGRAM
// Counts the paint passes a Qt program hands to the window system: every
// widget repaint reaches the screen through QBackingStore::flush, so a
// program that paints each frame once calls it once a frame. The count is
// an 8-byte number at the start of FILE, kept up to date while the program
// runs, so that a script can read it at both ends of the time it measures.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

using Flush = void (*)(void *store, const void *region, void *window, const void *offset);

// Itanium name of QBackingStore::flush(const QRegion &, QWindow *, const QPoint &).
#define UCHIKOMI_FLUSH_NAME "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint"

Flush realFlush = nullptr;
std::atomic<uint64_t> *counter = nullptr;

__attribute__((constructor)) void setUp()
{
    realFlush = reinterpret_cast<Flush>(dlsym(RTLD_NEXT, UCHIKOMI_FLUSH_NAME));
    const char *path = getenv("UCHIKOMI_FLUSH_COUNT");
    if (!path || !*path)
        return;
    const int fd = open(path, O_RDWR | O_CREAT, 0644);
    if (fd < 0)
        return;
    if (ftruncate(fd, sizeof(uint64_t)) == 0) {
        void *map = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED)
            counter = static_cast<std::atomic<uint64_t> *>(map);
    }
    close(fd);
}

} // namespace

// Stands in for Qt's own, which it calls after counting.
extern "C" __attribute__((visibility("default"))) void countedFlush(void *store, const void *region, void *window,
                                                                    const void *offset) __asm__(UCHIKOMI_FLUSH_NAME);

extern "C" void countedFlush(void *store, const void *region, void *window, const void *offset)
{
    if (counter)
        counter->fetch_add(1, std::memory_order_relaxed);
    if (!realFlush)
        abort(); // Nothing to hand the paint to: better to stop than to show nothing.
    realFlush(store, region, window, offset);
}
