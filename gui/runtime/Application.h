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
    // The class of every form window: "TavioClass_", then "TavioClass_" + the program name once
    // show_running_instance has run.
    const std::wstring& get_class_name() const { return class_name; }

    // The single-instance rule. Takes the program's named lock, waiting while another start holds
    // it, and looks for the running instance. True when it took the command line (an empty one as
    // "%CommandLineEmpty%") or a system dialog titled with the program name was brought to the front:
    // this start then ends. False when this start is the first; the lock is then held until
    // release_mutex, so a later start finds the main window this one is about to build. A program
    // name over 27 characters is fatal.
    bool show_running_instance(const std::wstring& command_line, const std::wstring& program_name);
    // Releases the lock when held.
    void release_mutex();

private:
    static BOOL CALLBACK EnumProc(HWND hwnd, LPARAM application);
    // Whether the running instance's window took the command line.
    bool hand_over(HWND hwnd);

    bool com_started { false };
    HINSTANCE instance_handle;
    HANDLE mutex { nullptr };
    std::wstring class_name { L"TavioClass_" };
    std::wstring program_name;
    std::unique_ptr<CActiveScheduler> scheduler;
    bool found { false };
    std::wstring command_line;
};
