// The values the program fixes at start, in one file so that their order holds: the program's
// path values, then the program stopwatch. Each is built on first use and never destroyed, so
// that any static initialiser, and report_fatal during start-up, finds it ready.
#include "base/StartupValues.h"

#include "base/Paths.h"
#include "base/Stopwatch.h"

namespace {

struct AppValues {
    std::wstring full_name;
    std::wstring path;
    std::wstring name;
};

thread_local bool building_app_values = false;

const AppValues& app_values()
{
    static const AppValues* values = [] {
        building_app_values = true;
        auto* built = new AppValues;
        built->full_name = get_app_path();
        built->path = strip_trailing_slash(get_directory(built->full_name));
        built->name = get_file_name(built->full_name);
        building_app_values = false;
        return built;
    }();
    return *values;
}

// Start the stopwatch with the program, after the path values.
[[maybe_unused]] const bool started = (app_values(), program_stopwatch(), true);

}

bool app_values_available()
{
    return !building_app_values;
}

const std::wstring& app_full_name()
{
    return app_values().full_name;
}

const std::wstring& app_path()
{
    return app_values().path;
}

const std::wstring& app_name()
{
    return app_values().name;
}

Stopwatch& program_stopwatch()
{
    static Stopwatch* stopwatch = new Stopwatch;
    return *stopwatch;
}
