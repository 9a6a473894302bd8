// The device this test program plays, set before anything asks for it.
#include <cstdlib>

namespace {

const bool device_set = [] {
#if defined(RUNTIME_TEST_DEVICE_smartphone)
    setenv("CEHOST_DEVICE", "smartphone", 1);
    setenv("CEHOST_OS_MAJOR", "4", 1);
#elif defined(RUNTIME_TEST_DEVICE_pocketpc5)
    setenv("CEHOST_DEVICE", "pocketpc", 1);
    setenv("CEHOST_OS_MAJOR", "5", 1);
    setenv("CEHOST_SCREEN", "480x640", 1);
    setenv("CEHOST_DPI", "192", 1);
#else
    setenv("CEHOST_DEVICE", "pocketpc", 1);
    setenv("CEHOST_OS_MAJOR", "4", 1);
#endif
    setenv("CEHOST_DISPLAY", "headless", 1);
    return true;
}();

}
