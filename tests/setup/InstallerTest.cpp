// Plays the device's installer: loads the built setup library and calls its entry points in the
// installer's order, against a registry where the player took the four audio types.
#include "setup/SetupEntryPoints.h"

#include "base/FileAssociation.h"
#include "base/Paths.h"
#include "base/Registry.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

// The tests that loop over this list seed and check one handler per entry.
// RemovalChangesNothingWhenMp3BelongsToAnotherProgram names the last three again by hand, so a new
// type has to be added there too.
const wchar_t* const audio_types[] = { L"mp3", L"wav", L"ogg", L"mpc" };

// What one file type shows and runs. install_handler writes these three values and current_handler
// reads them back, so a test can compare before and after.
struct Handler {
    std::wstring command;
    std::wstring icon;
    std::wstring description;
};

const std::wstring root = L"HKEY_CLASSES_ROOT\\";

// Writes the two-step lookup of a file type: the extension key names the type, and the type key
// holds the command, icon and description. For mp3 with type mp3file, ".mp3" leads to "mp3file",
// and the command lies under "mp3file\Shell\Open\Command".
void install_handler(const std::wstring& ext, const std::wstring& type, const Handler& handler)
{
    registry_write_string(root + L"." + ext, L"", type);
    registry_write_string(root + type + L"\\Shell\\Open\\Command", L"", handler.command);
    registry_write_string(root + type + L"\\DefaultIcon", L"", handler.icon);
    registry_write_string(root + type, L"", handler.description);
}

// Puts the extension into all three values, so a value given back to the wrong type fails the
// comparison. For mp3 the command is \Windows\wmplayer.exe "%1" /mp3 and the icon is
// wmplayer.exe,-mp3.
Handler previous_handler(const std::wstring& ext)
{
    return { L"\\Windows\\wmplayer.exe \"%1\" /" + ext, L"wmplayer.exe,-" + ext, ext + L" audio" };
}

// What the player's menu does when the user takes the types.
void player_takes_types()
{
    // The command is passed with its placeholder still in it, while the icon is expanded here. The
    // removal tests expect the command to read back as app_full_name() followed by "%1" in quotes.
    for (const wchar_t* ext : audio_types)
        set_file_association(ext, L"%app_full_name% \"%1\"", expand_path(L"%app_full_name%,-0"), L"Meloran audio",
                             std::wstring(L"Meloran.") + ext);
}

Handler current_handler(const std::wstring& ext)
{
    Handler handler;
    // The result of the query is not looked at: a value it does not fill stays an empty string and
    // fails the caller's comparison.
    query_file_association(ext, handler.command, &handler.icon, &handler.description);
    return handler;
}

bool has_backup(const std::wstring& ext)
{
    // Follows the extension to the type it names now and looks for a saved command under that
    // type's Previous key. The saved icon and description are not looked at.
    std::wstring type, command;
    registry_read_string(root + L"." + ext, L"", type);
    return registry_read_string(root + type + L"\\Previous\\Shell\\Open\\Command", L"", command);
}

// The installer runs in a process of its own: the registry it sees is the one the player left
// in the device's store. Seeding in a child process puts it there.
template<typename Seed>
void seed_registry(Seed seed)
{
    // The child leaves through std::exit, which runs exit handlers and static destructors before
    // the process ends. What the seed changes in the child's memory is lost to the test process;
    // only what reached the store counts. The empty pattern accepts whatever the child prints.
    EXPECT_EXIT(
        {
            seed();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// The library stays mapped after dlclose, as in an installer that ends soon after: the values it
// keeps for its whole life stay reachable.
class SetupLibrary {
public:
    // RTLD_NOW makes a missing symbol fail here instead of in the middle of a call, and RTLD_LOCAL
    // keeps the library's names out of other lookups. As the library stays mapped, a second
    // SetupLibrary in one process meets the same globals, not fresh ones.
    SetupLibrary()
        : handle(dlopen(SETUP_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
    {
    }
    ~SetupLibrary()
    {
        if (handle)
            dlclose(handle);
    }

    // Gives null for a name the library does not export. Check handle first: with glibc a null
    // handle makes dlsym search the whole process instead of this library.
    template<typename Function>
    Function* entry(const char* name)
    {
        return reinterpret_cast<Function*>(dlsym(handle, name));
    }

    void* handle;
};

// Looks up the entry points by their plain names. The decltype uses take just the signatures from
// the header, so the test program need not link the functions themselves.
struct EntryPoints {
    explicit EntryPoints(SetupLibrary& library)
        : install_init(library.entry<decltype(Install_Init)>("Install_Init"))
        , install_exit(library.entry<decltype(Install_Exit)>("Install_Exit"))
        , uninstall_init(library.entry<decltype(Uninstall_Init)>("Uninstall_Init"))
        , uninstall_exit(library.entry<decltype(Uninstall_Exit)>("Uninstall_Exit"))
        , dll_main(library.entry<decltype(DllMain)>("DllMain"))
    {
    }

    bool complete() const { return install_init && install_exit && uninstall_init && uninstall_exit && dll_main; }

    decltype(Install_Init)* install_init;
    decltype(Install_Exit)* install_exit;
    decltype(Uninstall_Init)* uninstall_init;
    decltype(Uninstall_Exit)* uninstall_exit;
    decltype(DllMain)* dll_main;
};

const wchar_t install_folder[] = L"\\Program Files\\Meloran";

// Runs the two removal calls in the installer's order, init before exit. The ASSERT lines need a
// function returning void, and a failing one leaves just this function: the calling test goes on
// to its own checks.
void run_removal()
{
    SetupLibrary library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    EntryPoints entries(library);
    ASSERT_TRUE(entries.complete());
    EXPECT_EQ(entries.uninstall_init(nullptr, install_folder), codeUNINSTALL_INIT_CONTINUE);
    EXPECT_EQ(entries.uninstall_exit(nullptr), codeUNINSTALL_EXIT_DONE);
}

TEST(Installer, FindsOnlyTheEntryPoints)
{
    SetupLibrary library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    EXPECT_TRUE(EntryPoints(library).complete());
    // These are the mangled names of two internal functions that take a const std::wstring&. They
    // must follow a change of name or signature, since an outdated name is not found either and
    // the check would then prove nothing.
    EXPECT_EQ(library.entry<void>("_Z24restore_file_associationRKNSt7__cxx1112basic_stringIwSt11char_traitsIwESaIwEEE"),
              nullptr);
    EXPECT_EQ(library.entry<void>("_Z11expand_pathRKNSt7__cxx1112basic_stringIwSt11char_traitsIwESaIwEEE"), nullptr);
}

TEST(Installer, InstallingChangesNothing)
{
    // The types have handlers here but the player has not taken them, so a backup found afterwards
    // could come only from the install calls.
    seed_registry([] {
        for (const wchar_t* ext : audio_types)
            install_handler(ext, std::wstring(ext) + L"file", previous_handler(ext));
    });
    SetupLibrary library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    EntryPoints entries(library);
    ASSERT_TRUE(entries.complete());
    EXPECT_EQ(entries.dll_main(nullptr, 1, nullptr), TRUE);
    EXPECT_EQ(entries.install_init(nullptr, TRUE, FALSE, install_folder), codeINSTALL_INIT_CONTINUE);
    EXPECT_EQ(entries.install_exit(nullptr, install_folder, 0, 0, 0, 0, 0), codeINSTALL_EXIT_DONE);
    for (const wchar_t* ext : audio_types) {
        Handler handler = current_handler(ext);
        EXPECT_EQ(handler.command, previous_handler(ext).command);
        EXPECT_FALSE(has_backup(ext));
    }
}

TEST(Installer, RemovalGivesEveryTypeBack)
{
    seed_registry([] {
        for (const wchar_t* ext : audio_types)
            install_handler(ext, std::wstring(ext) + L"file", previous_handler(ext));
        // Must follow the handlers above: the player's take has to find a previous handler for
        // there to be something to give back.
        player_takes_types();
    });
    run_removal();
    for (const wchar_t* ext : audio_types) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(ext)));
        Handler handler = current_handler(ext);
        Handler previous = previous_handler(ext);
        EXPECT_EQ(handler.command, previous.command);
        EXPECT_EQ(handler.icon, previous.icon);
        EXPECT_EQ(handler.description, previous.description);
        EXPECT_FALSE(has_backup(ext));
    }
}

TEST(Installer, RemovalLeavesTypesThePlayerTookWithoutHandler)
{
    // mp3 alone has a handler before the take. The other three have nothing to return to, and ogg
    // stands for them in the check below.
    seed_registry([] {
        install_handler(L"mp3", L"mp3file", previous_handler(L"mp3"));
        player_takes_types();
    });
    run_removal();
    EXPECT_EQ(current_handler(L"mp3").command, previous_handler(L"mp3").command);
    EXPECT_EQ(current_handler(L"ogg").command, app_full_name() + L" \"%1\"");
}

TEST(Installer, RemovalChangesNothingWhenMp3BelongsToAnotherProgram)
{
    // The program's name is looked for case-sensitively.
    for (const wchar_t* other : { L"\\Other\\player.exe \"%1\"", L"\\Program Files\\meloran\\meloran.exe \"%1\"" }) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(other)));
        seed_registry([other] {
            for (const wchar_t* ext : audio_types)
                install_handler(ext, std::wstring(ext) + L"file", previous_handler(ext));
            player_takes_types();
            // Another program takes mp3 after the player did. The test reads this command back
            // through .mp3, so it relies on .mp3 still naming mp3file after the take.
            registry_write_string(root + L"mp3file\\Shell\\Open\\Command", L"", other);
        });
        run_removal();
        EXPECT_EQ(current_handler(L"mp3").command, other);
        // The handler of mp3 decides for the whole removal: these three still run the player, yet
        // they keep its command and their backups.
        for (const wchar_t* ext : { L"wav", L"ogg", L"mpc" }) {
            EXPECT_EQ(current_handler(ext).command, app_full_name() + L" \"%1\"") << "still the player's";
            EXPECT_TRUE(has_backup(ext));
        }
    }
}

}
