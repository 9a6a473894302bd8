/*
 * Numbers each object for its messages and passes arming and cancelling to the live application's
 * scheduler, so an Application must exist by then.
 */
#include "gui/runtime/CActive.h"

#include "base/Log.h"
#include "base/Text.h"
#include "gui/runtime/Application.h"
#include "gui/runtime/CActiveScheduler.h"

namespace {

int next_active_id = 1;

}

CActive::CActive(int)
    : object_id(next_active_id++)
{
}

CActive::~CActive()
{
    if (is_active()) {
        std::wstring text;
        text << L"Active object " << object_id << L" is already active";
        report_fatal(L"CActive::~CActive()", text);
    }
}

void CActive::set_active()
{
    Application::instance()->get_scheduler().set_active(*this);
}

void CActive::cancel()
{
    // For an inactive object this does nothing, and DoCancel is not called.
    if (is_active())
        Application::instance()->get_scheduler().cancel(*this);
}
