#include "base/Log.h"
#include "gui/forms/WaitCursor.h"
#include "gui/runtime/Application.h"
#include "gui/runtime/DeviceFacts.h"
#include "player/Document.h"
#include "player/FormMain.h"
#include "player/Language.h"

#include <windows.h>

#include <memory>
#include <new>
#include <string>

namespace {

// Takes the single-instance lock again once the main form has closed, so that no later start
// reads the settings while this one writes them. A later start that holds the lock meanwhile is
// sending its command line to our closed window, which refuses it; the sent message is taken
// between the waits, and that start then runs on its own and lets the lock go.
class ShutdownLock {
public:
    explicit ShutdownLock(const std::wstring& name)
        : mutex(CreateMutexW(nullptr, FALSE, name.c_str()))
    {
        if (!mutex)
            return;
        MSG msg;
        while (WaitForSingleObject(mutex, 50) == WAIT_TIMEOUT)
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    ~ShutdownLock()
    {
        if (!mutex)
            return;
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
    ShutdownLock(const ShutdownLock&) = delete;
    ShutdownLock& operator=(const ShutdownLock&) = delete;

private:
    HANDLE mutex;
};

}

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line_text, int)
{
    WaitCursor* wait_cursor = new (std::nothrow) WaitCursor;
    auto application = std::make_unique<Application>(instance);
    auto command_line = std::make_unique<std::wstring>(command_line_text ? command_line_text : L"");
    get_log() << L"Cmd={" << *command_line << L"}\n";
    if (application->show_running_instance(*command_line, L"Meloran")) {
        delete wait_cursor;
        return 0;
    }

    // Declared before the Document, so that it is held until the Document has gone: its stop may
    // still write a bookmark.
    std::unique_ptr<ShutdownLock> shutdown_lock;
    auto document = std::make_unique<Document>();
    document->load_settings();
    const Point screen = get_screen_size();
    document->skin.load_skin(L"%app_path%/skins/default/default.skin", screen, Point {});
    if (!document->skin.check_version(L"Meloran_1.00", screen)) {
        delete wait_cursor;
        application->release_mutex();
        MessageBoxW(nullptr, L"Skin failed to load, because memory is low", L"Meloran", MB_ICONWARNING);
    } else {
        apply_language(document->skin, document->language);
        auto form = std::make_unique<FormMain>(nullptr, document->skin);
        delete wait_cursor;
        application->release_mutex();
        document->notify(Document::FOLDER_READ);
        document->open(*command_line);
        form->do_modal();
        shutdown_lock = std::make_unique<ShutdownLock>(application->get_class_name());
        document->save_settings();
    }
    document.reset();
    command_line.reset();
    return 0;
}
