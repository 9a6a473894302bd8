/*
 * Turns the main form's commands into calls on the Document and builds the popup menu that offers
 * them. The action strings tie the two halves together: what on_menu_popup and its helpers put
 * into an item is what on_command compares, with the argument after the prefix for ScreenOff_,
 * Language_ and Association_. The play commands go through play_selected, which settles the mode
 * flags and the play list before Document::step starts a track. Checked states are read from the
 * Document when the menu is filled, so the form keeps no copies of them.
 */
#include "player/FormMain.h"

#include "base/DirectoryVisitor.h"
#include "base/FileAssociation.h"
#include "base/Paths.h"
#include "base/Shell.h"
#include "gui/forms/WaitCursor.h"
#include "gui/menus/MenuItem.h"
#include "gui/runtime/DeviceFacts.h"
#include "gui/skin/Properties.h"
#include "player/Document.h"
#include "player/Language.h"

#include <algorithm>
#include <vector>

namespace {

Document& document() { return *Document::instance; }

MenuItem menu_item(const Properties& skin, const std::wstring& action, const std::wstring& key, bool checked = false)
{
    MenuItem item(action, skin.translate_key(key));
    item.checked = checked;
    return item;
}

// One file type the program can take over. Restoring needs only the extension; the other two texts
// are used when the association is set.
struct Association {
    const wchar_t* extension;
    const wchar_t* description;
    const wchar_t* default_type;
};

const Association associations[] = {
    { L"mp3", L"MP3 sound", L"mp3sound" },
    { L"wav", L"Voice Recording", L"wavfile" },
    { L"ogg", L"Ogg Vorbis sound", L"oggfile" },
    { L"mpc", L"MPC sound", L"mpcfile" },
};

// The index is the choice the Document stores in its settings, and the name is part of both the
// command and the translation key. Reordering the names would change the meaning of saved
// settings.
const wchar_t* const screen_off_names[] = { L"never", L"10sec", L"30sec", L"1min", L"2min" };

// A text shorter than the prefix is compared as far as it goes and simply does not match.
bool starts_with(const std::wstring& text, const std::wstring& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The titles of the language files beside the program.
class LanguageFiles : public DirectoryVisitor {
public:
    int on_file(const std::wstring& path) override
    {
        names.push_back(get_file_title(path));
        return 1;
    }

    std::vector<std::wstring> names;
};

}

FormMain::FormMain(Form* owner, Properties& skin)
    : Form(owner, skin, L"FormMain", nullptr)
    , menu_main(*this, L"MenuMain", SKIN_CONTROL)
    , menu_key(*this, L"Menu", L":)", 0, L"#smartphone_menu#")
    , play_key(*this, L"Play", L":)", 0, L"#smartphone_ok#")
    , pause_key(*this, L"Pause", L":)", 0, L"#smartphone_ok#")
    , resume_key(*this, L"Resume", L":)", 0, L"#smartphone_ok#")
    , folder_caption(this, L"frmFolder", SKIN_CONTROL)
    , status_line(this, L"frmStatus", SKIN_CONTROL)
    , list_size_playing(this, L"lstFiles_playsize", SKIN_CONTROL)
    , list_size_stopped(this, L"lstFiles_bigsize", SKIN_CONTROL)
    , file_list(this, L"lstFiles", SKIN_CONTROL)
    , panel(this, L"panelPlay", SKIN_CONTROL)
{
    create_power_manager(power_manager, *this);
    // Play, Pause and Resume are given the same key, so the last two start hidden.
    pause_key.set_visible(false);
    resume_key.set_visible(false);
    panel.set_visible(false);
    timer_id = set_timer(0.2);
}

FormMain::~FormMain() = default;

void FormMain::on_command(std::wstring& command)
{
    Document& doc = document();
    Properties& skin = *get_properties();
    if (command == L"Play" || command == L"PlayFolder" || command == L"PlaySubfolder" || command == L"PlayAudiobook"
        || command == L"PlaySingle") {
        play_selected(command);
    } else if (command == L"Pause" || command == L"Resume") {
        pause_or_resume(command == L"Pause");
    } else if (command == L"Stop") {
        doc.save_bookmark();
        doc.stop();
    } else if (command == L"DisplayLeft" || command == L"DisplayRight") {
        if (doc.is_playing())
            doc.step(command == L"DisplayLeft" ? -1 : 1);
    } else if (command == L"DisplayEnter") {
        if (doc.is_playing())
            panel.display().toggle_time_mode();
        update_status();
    } else if (command == L"PickUp") {
        // Off the top level the first row is the up entry. With \Music\Rock shown its path is
        // "\Music\Rock\"; without the last separator it reads as a name inside \Music, so that
        // folder is read.
        if (!doc.is_at_root() && !doc.folder_entries().empty())
            doc.read_folder(strip_trailing_slash(doc.folder_entries().front().path));
    } else if (command == L"PickFolder") {
        // read_folder shows the directory part of its argument; the added separator makes that the
        // selected folder itself rather than its parent.
        doc.read_folder(file_list.selected_entry().path + L"\\");
    } else if (command == L"RefreshList") {
        doc.read_folder(doc.current_path());
        doc.playlist.build(doc.playlist.folder);
        doc.playlist.select(file_list.selected_path());
    } else if (command == L"Random") {
        WaitCursor wait;
        // Reordering may give the current file another index. Selecting it again by path lets the
        // next step go on from there.
        const std::wstring current = doc.playlist.current_path();
        doc.playlist.random = !doc.playlist.random;
        doc.playlist.order();
        doc.playlist.select(current);
        doc.save_settings();
    } else if (command == L"Repeat") {
        doc.playlist.repeat = !doc.playlist.repeat;
        doc.save_settings();
    } else if (command == L"Equalizer") {
        doc.set_equalizer(!doc.is_equalizer_on());
    } else if (starts_with(command, L"ScreenOff_")) {
        // "ScreenOff_30sec" leaves "30sec", which is choice 2; a name not in the table changes
        // nothing.
        const std::wstring value = command.substr(10);
        for (int choice = 0; choice < 5; ++choice) {
            if (value == screen_off_names[choice])
                set_screen_off(choice);
        }
    } else if (starts_with(command, L"Language_")) {
        doc.language = command.substr(9);
        apply_language(skin, doc.language);
        doc.save_settings();
    } else if (starts_with(command, L"Association_")) {
        // The suffix tells the state when the menu was built, not the wish: "yes" means the files
        // are already ours, so choosing the entry gives them back.
        if (command.compare(12, 3, L"yes") == 0) {
            for (const Association& type : associations)
                restore_file_association(type.extension);
        } else {
            const std::wstring open_command = L"\"" + expand_path(L"%app_full_name%") + L"\" %1";
            const std::wstring icon = expand_path(L"%app_full_name%,-0");
            for (const Association& type : associations)
                set_file_association(type.extension, open_command, icon, type.description, type.default_type);
        }
    } else if (command == L"Help") {
        execute_file(L"%app_path%/" + skin.translate_key(L"Help_link"), L"");
    } else if (command == L"About") {
        doc.show_about(*this);
    } else if (command == L"Exit") {
        doc.save_bookmark();
        close();
    }
}

// Plays the selected row. The mode flags and the play list must be complete before the last line,
// since step and the play it calls read them.
void FormMain::play_selected(const std::wstring& command)
{
    WaitCursor wait;
    Document& doc = document();
    Playlist& list = doc.playlist;
    // A copy, so that the row stays the same while the play list is rebuilt below.
    const FileEntry entry = file_list.selected_entry();
    const bool audio_file = entry.kind == FileEntry::AUDIO_FILE;
    // play reads this flag to find the start position and stores it with the track for saving the
    // bookmark later.
    doc.audiobook = command == L"PlayAudiobook";
    bool kept = false;
    // Plain Play on a file that the present play list covers keeps that list's folder and
    // subfolder setting, so a list made from \Music can go on beyond \Music\Rock. It is built
    // again to take in changes on disk, and if the file is not in it after all, a new list is made
    // below.
    if (command == L"Play" && !list.folder.empty() && audio_file && list.covers(entry.path)) {
        list.build(list.folder);
        kept = list.contains(entry.path);
    }
    if (!kept) {
        if (audio_file) {
            list.subfolder = command == L"PlaySubfolder";
            list.build(get_directory(entry.path));
        } else {
            // For a folder row plain Play includes the subfolders as well, while for a file only
            // PlaySubfolder does. PlayFolder stays within the one folder in both cases.
            list.subfolder = command == L"Play" || command == L"PlaySubfolder";
            list.build(entry.path);
        }
    }
    if (audio_file) {
        doc.single_file = command == L"PlaySingle";
        list.select(entry.path);
    } else {
        doc.single_file = false;
        list.set_index(0);
    }
    // step is used rather than play so that a file which does not open is passed over for the next
    // one, unless single-file mode is on.
    doc.step(0);
}

void FormMain::pause_or_resume(bool pause)
{
    Document& doc = document();
    // A paused track is still held and counts as playing, so Resume gets past this test.
    if (!doc.is_playing())
        return;
    // Recorded before the output changes, so that a pause by the user can be told from any other.
    doc.user_paused = pause;
    pause_key.set_visible(!pause);
    resume_key.set_visible(pause);
    if (pause)
        doc.output.pause();
    else
        doc.output.play();
}

void FormMain::on_menu_popup(MenuItem& item)
{
    // Only the main menu is filled here; other items keep the children they have.
    if (item.action != L"Menu")
        return;
    Document& doc = document();
    const Properties& skin = *get_properties();
    VBCollection& menu = item.children;
    // The first place depends on the state: refreshing the list is offered only while no track is
    // held.
    if (doc.is_playing())
        menu.append(menu_item(skin, L"Stop", L"Menu_Stop"));
    else
        menu.append(menu_item(skin, L"RefreshList", L"Menu_RefreshList"));
    menu.mark_last_separator();
    menu.append(menu_item(skin, L"Random", L"Menu_Random", doc.playlist.random));
    menu.append(menu_item(skin, L"Repeat", L"Menu_Repeat", doc.playlist.repeat));
    menu.append(menu_item(skin, L"Equalizer", L"Menu_Equalizer", doc.is_equalizer_on()));
    menu.mark_last_separator();
    if (!is_smartphone()) {
        MenuItem screen_off = menu_item(skin, L"ScreenOff", L"Menu_ScreenOff");
        for (int choice = 0; choice < 5; ++choice) {
            const std::wstring name = screen_off_names[choice];
            screen_off.children.append(
                menu_item(skin, L"ScreenOff_" + name, L"Menu_ScreenOff_" + name, doc.screen_off() == choice));
        }
        menu.append(screen_off);
    }
    append_language_menu(item);
    append_association_entry(item);
    menu.mark_last_separator();
    menu.append(menu_item(skin, L"Help", L"Menu_Help"));
    menu.append(menu_item(skin, L"About", L"Menu_About"));
    menu.append(menu_item(skin, L"Exit", L"Menu_Exit"));
}

// Offers one entry for each language file found beside the program. The file's title serves as
// both the label, untranslated, and the argument of the command, so a new language needs only its
// file.
void FormMain::append_language_menu(MenuItem& menu)
{
    LanguageFiles files;
    walk_directory(files, L"%app_path%", L"*.lng", L"*", false);
    // With no language file the submenu is left out rather than shown empty.
    if (files.names.empty())
        return;
    MenuItem languages = menu_item(*get_properties(), L"Language", L"Menu_Language");
    std::stable_sort(files.names.begin(), files.names.end());
    for (const std::wstring& name : files.names) {
        MenuItem language(L"Language_" + name, name);
        language.checked = name == document().language;
        languages.children.append(language);
    }
    menu.children.append(languages);
}

void FormMain::append_association_entry(MenuItem& menu)
{
    std::wstring command;
    // The answer for mp3 stands for all four types, which the command switches together. When the
    // query fails, the entry is left out.
    if (!query_file_association(L"mp3", command, nullptr, nullptr))
        return;
    // The files are ours when the registered command contains the program's folder; that decides
    // both the check mark and which way the command will switch.
    const bool ours = command.find(expand_path(L"%app_path%")) != std::wstring::npos;
    menu.children.append(
        menu_item(*get_properties(), ours ? L"Association_yes" : L"Association_no", L"Menu_Association", ours));
}
