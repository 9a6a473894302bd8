// A second start of the program, in a process of its own, hands its command line to the running
// form, which answers that it took it and then delivers it to the form's logic.
#include "FormTestSupport.h"

#include "host/testing/ChildProcess.h"

#include <thread>

namespace {

namespace driver = cehost::testing;

constexpr const wchar_t* program = L"FormsTest";

TEST(SecondStart, ItsCommandLineReachesTheRunningForm)
{
    Application application { GetModuleHandleW(nullptr) };
    ASSERT_FALSE(application.show_running_instance(L"", program));
    auto properties = load_form_skin();
    ProbeForm form(nullptr, *properties, L"Running");
    application.release_mutex();
    int second_start = -2;
    std::thread second([&] {
        second_start = driver::run_test_in_new_process("SecondStartChild.HandsOver");
        PostMessageW(form.get_window(), WM_CLOSE, 0, 0);
    });
    form.do_modal();
    second.join();
    EXPECT_EQ(second_start, 0);
    EXPECT_EQ(form.command_lines, (std::vector<std::wstring> { L"\\My Music\\b.mp3" }));
}

TEST(SecondStartChild, HandsOver)
{
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    Application application(nullptr);
    EXPECT_TRUE(application.show_running_instance(L"\\My Music\\b.mp3", program));
}

}
