#include "gui/runtime/Application.h"

#include "base/Log.h"
#include "gui/runtime/CActiveScheduler.h"

#include <objbase.h>

namespace {

Application* live_application = nullptr;

}

Application::Application(HINSTANCE instance_handle)
    : com_started(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
    , instance_handle(instance_handle)
{
    if (live_application)
        report_fatal(L"Application::Application", L"instance != 0");
    live_application = this;
    scheduler = std::make_unique<CActiveScheduler>(instance_handle, class_name);
}

Application::~Application()
{
    scheduler.reset();
    live_application = nullptr;
    if (com_started)
        CoUninitialize();
}

Application* Application::instance()
{
    return live_application;
}
