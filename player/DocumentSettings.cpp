/*
 * Keeps the Document's lasting state in Settings.xml. load_settings reads the file over the
 * current values and then applies them; save_settings writes all of them anew from the members and
 * the output. The setters here and save_bookmark call save_settings at once, so each change
 * rewrites the whole file. Bookmarks are kept oldest first, and lookups search from the end so
 * that the newest counts.
 */
#include "player/Document.h"

#include "audio/Track.h"
#include "audio/readers/FileReader.h"
#include "base/FileInfo.h"
#include "base/Paths.h"
#include "base/XmlNode.h"

#include <windows.h>

#include <algorithm>

namespace {

const wchar_t settings_file[] = L"%app_path%/Settings.xml";
const wchar_t equalizer_file[] = L"%app_path%/Equalizer.xml";

// The getters write 0 into their output for a text that holds no number: a value is taken over
// only when it was read, so Volume="abc" leaves the volume as it was.
template <typename T>
void read_over(const XmlNode& node, const wchar_t* name, T& value,
               bool (*get)(const XmlNode&, const std::wstring&, T&))
{
    T read = value;
    if (get(node, name, read))
        value = read;
}

// These overloads choose the getter by the variable's type, so a caller names only the node, the
// attribute and the variable.
void read_over(const XmlNode& node, const wchar_t* name, std::wstring& value)
{
    read_over(node, name, value, xml_get_attribute_string);
}

void read_over(const XmlNode& node, const wchar_t* name, int& value)
{
    read_over(node, name, value, xml_get_attribute_int);
}

void read_over(const XmlNode& node, const wchar_t* name, double& value)
{
    read_over(node, name, value, xml_get_attribute_double);
}

void read_over(const XmlNode& node, const wchar_t* name, bool& value)
{
    read_over(node, name, value, xml_get_attribute_bool);
}

}

// There is no early return when the file is missing or bad: the equalizer, the folder list and the
// volume still have to be set up from the values held.
void Document::load_settings()
{
    XmlNode settings = xml_child(xml_load(settings_file), L"Settings");
    // A missing file is an ordinary first start. One that exists but yields no settings is moved
    // aside before the next save can overwrite it.
    if (!settings && FileInfo(settings_file).exists())
        keep_bad_settings();

    read_over(xml_child(settings, L"General"), L"Language", language);
    XmlNode filelist = xml_child(settings, L"Filelist");
    // A play folder or path that was set before loading wins over the stored one.
    if (playlist.folder.empty())
        read_over(filelist, L"PlayFolder", playlist.folder);
    if (path.empty())
        read_over(filelist, L"SelectedPath", path);
    XmlNode sound = xml_child(settings, L"Sound");
    double volume = 1.0;
    read_over(sound, L"Volume", volume);
    bool equalizer = equalizer_on;
    read_over(sound, L"EqualizerOn", equalizer);
    XmlNode playback = xml_child(settings, L"Playback");
    read_over(playback, L"ScreenOff", screen_off_choice);
    read_over(playback, L"Random", playlist.random);
    read_over(playback, L"Repeat", playlist.repeat);
    read_over(playback, L"Subfolder", playlist.subfolder);

    // Every child counts, whatever its name.
    XmlNode list = xml_child(settings, L"Bookmarks");
    for (int i = 0, count = xml_child_count(list); i < count; ++i) {
        XmlNode node = xml_child_at(list, i);
        Bookmark bookmark;
        // Both attributes must be present, and a position of 0 is dropped because it means the
        // same as having no bookmark.
        if (xml_get_attribute_string(node, L"Path", bookmark.path) && xml_get_attribute_int(node, L"Pos", bookmark.position)
            && bookmark.position > 0)
            bookmarks.push_back(bookmark);
    }

    // Not saved here: a start that ends at the skin check writes nothing, and the file keeps the
    // volume it holds until the volume has reached the output.
    apply_equalizer(equalizer);
    // Observers are told of the folder here, so the language and the play list flags have to be
    // loaded by now.
    read_folder(path);
    output.set_volume(volume);
}

void Document::keep_bad_settings()
{
    const std::wstring file = expand_path(settings_file);
    const std::wstring bad = file + L".bad";
    // MoveFileW does not replace an existing file, so the copy from an earlier failure is removed
    // first; only the latest bad file is kept.
    DeleteFileW(bad.c_str());
    MoveFileW(file.c_str(), bad.c_str());
}

void Document::save_settings()
{
    XmlNode document = xml_new_document();
    XmlNode settings = xml_append_child(document, L"Settings");
    xml_set_attribute_string(xml_append_child(settings, L"General"), L"Language", language);
    XmlNode filelist = xml_append_child(settings, L"Filelist");
    xml_set_attribute_string(filelist, L"PlayFolder", playlist.folder);
    xml_set_attribute_string(filelist, L"SelectedPath", path);
    XmlNode sound = xml_append_child(settings, L"Sound");
    // The volume has no member of its own; the output holds the current one.
    xml_set_attribute_double(sound, L"Volume", output.get_volume());
    xml_set_attribute_bool(sound, L"EqualizerOn", equalizer_on);
    XmlNode playback = xml_append_child(settings, L"Playback");
    xml_set_attribute_int(playback, L"ScreenOff", screen_off_choice);
    xml_set_attribute_bool(playback, L"Random", playlist.random);
    xml_set_attribute_bool(playback, L"Repeat", playlist.repeat);
    xml_set_attribute_bool(playback, L"Subfolder", playlist.subfolder);
    XmlNode list = xml_append_child(settings, L"Bookmarks");
    // Written in list order, which load_settings restores, so the newest bookmark is still last
    // after a restart.
    for (const Bookmark& bookmark : bookmarks) {
        XmlNode node = xml_append_child(list, L"Bookmark");
        xml_set_attribute_string(node, L"Path", bookmark.path);
        xml_set_attribute_int(node, L"Pos", bookmark.position);
    }
    xml_save(document, settings_file);
}

void Document::set_equalizer(bool on)
{
    apply_equalizer(on);
    save_settings();
}

// Off means an amplitude of 0, while the equalizer stays in the chain between track and output. On
// reads the parameter file again each time, so an edited file takes effect at the next switch-on;
// an attribute that is missing or unreadable keeps the default set here.
void Document::apply_equalizer(bool on)
{
    equalizer_on = on;
    if (!on) {
        equalizer.set_amplitude(0);
        return;
    }
    double frequency = 80;
    double width = 2;
    double amplitude = 8;
    XmlNode node = xml_child(xml_load(equalizer_file), L"Equalizer");
    read_over(node, L"Frequency", frequency);
    read_over(node, L"Width", width);
    read_over(node, L"Amplitude", amplitude);
    equalizer.set_frequency(frequency);
    equalizer.set_width(width);
    equalizer.set_amplitude(amplitude);
}

void Document::set_screen_off(int choice)
{
    screen_off_choice = choice;
    save_settings();
}

int Document::screen_off_interval() const
{
    static const int seconds[] = { 0, 10, 30, 60, 120 };
    // The range test also keeps a number read from the settings file from indexing outside the
    // table.
    if (!track || screen_off_choice < 0 || screen_off_choice > 4)
        return 0;
    return seconds[screen_off_choice];
}

void Document::save_bookmark()
{
    if (!track || !track_audiobook)
        return;
    FileReader* reader = track->reader();
    // Taken from what is heard, not from where the reader stands, since the reader is ahead by the
    // samples still held. The result is in the reader's own units, as its length and seek are.
    const int position = reader->seconds_to_units(audible_seconds());
    // A position at the very start or end stores nothing, and an earlier bookmark of the file is
    // left as it was.
    if (track_path.empty() || position == 0 || position >= reader->length())
        return;
    auto last = std::find_if(bookmarks.rbegin(), bookmarks.rend(),
                             [&](const Bookmark& b) { return b.path == track_path; });
    // A reverse iterator's base lies one element further on, so the next one's base is the element
    // found. Erasing it and appending the new bookmark moves the file to the end of the list.
    if (last != bookmarks.rend())
        bookmarks.erase(std::next(last).base());
    bookmarks.push_back(Bookmark { track_path, position });
    save_settings();
}

bool Document::has_bookmark(const std::wstring& file) const
{
    return std::any_of(bookmarks.begin(), bookmarks.end(), [&](const Bookmark& b) { return b.path == file; });
}

int Document::bookmark_position(const std::wstring& file) const
{
    if (!audiobook)
        return 0;
    // Should the settings file list a path twice, the later entry wins, the same one save_bookmark
    // replaces.
    auto last = std::find_if(bookmarks.rbegin(), bookmarks.rend(), [&](const Bookmark& b) { return b.path == file; });
    return last == bookmarks.rend() ? 0 : last->position;
}
