#pragma once

#include <windows.h>

#include <memory>
#include <string>

class CActiveScheduler;

// The process's one application: COM for the GUI thread, the instance handle, the scheduler, the
// window class that every form window shares, and the single-instance rule. Created first and
// destroyed last; GUI thread only.
class Application {
public:
    // A second application in one process is fatal.
    explicit Application(HINSTANCE instance_handle);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    virtual ~Application();

    // The live application, null before it is made and after it is gone.
    static Application* instance();

    HINSTANCE get_instance_handle() const { return instance_handle; }
    CActiveScheduler& get_scheduler() { return *scheduler; }
    // The class of every form window.
    const std::wstring& get_class_name() const { return class_name; }

private:
    bool com_started { false };
    HINSTANCE instance_handle;
    std::wstring class_name { L"TavioClass_" };
    std::unique_ptr<CActiveScheduler> scheduler;
};
