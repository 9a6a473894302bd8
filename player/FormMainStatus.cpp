/*
 * Keeps the form and the player in step. Control enters by two paths: the timer polls the output
 * through update_status and moves on once a file has played out, and the Document's events switch
 * between the two layouts through on_started and on_stopped. Slider requests go the other way,
 * from the controls to the output or the Document. All of it works on the single Document behind
 * the instance pointer, which must exist before these methods run.
 */
#include "player/FormMain.h"

#include "audio/Track.h"
#include "audio/readers/FileReader.h"
#include "base/FileInfo.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "base/Text.h"
#include "gui/skin/Properties.h"
#include "player/Document.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

Document& document() { return *Document::instance; }

std::wstring decimal(int value)
{
    std::wstring text;
    return text << value;
}

}

bool FormMain::update_status()
{
    Document& doc = document();
    Track* track = doc.current_track();
    if (!track)
        return false;
    // Holds off the system's automatic suspend. It runs at each tick while a track is held, paused
    // or not.
    SystemIdleTimerReset();
    PlayerPCM& output = doc.output;
    // A pause made by the user is left alone, so the end of a call does not resume it. Testing
    // is_paused() as well makes each switch happen once instead of at every tick.
    if (!doc.user_paused) {
        const bool call = is_phone_call_active();
        if (call && !output.is_paused()) {
            pause_key.set_visible(false);
            resume_key.set_visible(true);
            output.pause();
        } else if (!call && output.is_paused()) {
            resume_key.set_visible(false);
            pause_key.set_visible(true);
            output.play();
        }
    }

    const Properties& skin = *get_properties();
    const Playlist& list = doc.playlist;
    std::wstring status = skin.translate(L"Status_Play", L"");
    // With Random and more than one entry, the word replaces both Repeat and the position, and
    // only the total follows. A list of one file still shows "1" with Random on.
    if (list.random && list.count() > 1) {
        status += L" " + skin.translate_key(L"Status_Random");
    } else {
        if (list.repeat)
            status += L" " + skin.translate_key(L"Status_Repeat");
        status += L" " + decimal(list.current_index() + 1);
    }
    status += L" " + skin.translate_key(L"Status_From") + L" " + decimal(list.count());
    status_line.set_text(status);

    FileReader& reader = *track->reader();
    PanelDisplay& display = panel.display();
    const double heard = doc.audible_seconds();
    double time = heard;
    // A reader whose length falls short of what it has read would show a negative remaining time.
    if (display.shows_remaining())
        time = std::max(0.0, reader.length_seconds() - time);
    display.set_time(time);
    display.title().set_text(track->title());
    // The divisions drop the fraction: 44100 shows as 44kHz.
    display.info().set_text(decimal(reader.sample_rate() / 1000) + L"kHz " + decimal(reader.bits_per_sample()) + L"bit "
                             + decimal(reader.bitrate() / 1000) + L"kbps");

    PanelLevels& levels = panel.levels();
    levels.volume().set_position(output.get_volume());
    levels.level_left().set_position(output.get_level(0));
    levels.level_right().set_position(output.get_level(1));
    // The bar shows what is heard, as the clock does: the reader runs ahead by all the output holds.
    panel.position_panel().position_bar().set_value(0, reader.length_seconds(), heard);
    return output.is_finished();
}

// The id is tested first, so other timers cause no refresh and go straight to the base form.
void FormMain::on_timer(int id)
{
    if (id == timer_id && update_status()) {
        Document& doc = document();
        // The played file may have vanished meanwhile. The refresh has to come before the move
        // below, which depends on the playlist.
        if (!FileInfo(doc.current_path()).exists()) {
            std::wstring refresh = L"RefreshList";
            on_command(refresh);
        }
        if (!doc.single_file)
            doc.step(1);
        else if (doc.playlist.repeat)
            doc.play(doc.playlist.current_path());
        else
            doc.stop();
    }
    Form::on_timer(id);
}

void FormMain::on_document_event(const int& event)
{
    switch (event) {
    case Document::FOLDER_READ:
        show_folder_caption();
        break;
    case Document::STOPPED:
        on_stopped();
        break;
    case Document::PLAYING:
        on_started();
        break;
    case Document::PLAY_FAILED:
        status_line.set_text(get_properties()->translate_key(L"Can't_play"));
        break;
    }
}

void FormMain::show_folder_caption()
{
    Document& doc = document();
    if (doc.is_at_root()) {
        folder_caption.set_text(get_properties()->translate_key(L"My_device"));
        return;
    }
    std::wstring rest = strip_trailing_slash(get_directory(doc.current_path()));
    // BorderMin doubles as the fallback for BorderMax, so one skin property can serve both sides.
    // A caption 100 wide with borders of 4 leaves 92 for the text.
    const Point border_min = folder_caption.property_point(L"BorderMin", {});
    const Point border_max = folder_caption.property_point(L"BorderMax", border_min);
    const int width = folder_caption.get_size().x - border_min.x - border_max.x;
    const Font& font = folder_caption.get_font();
    if (font.text_extent(rest).x < width) {
        folder_caption.set_text(rest);
        return;
    }
    // The end of the path tells the folder; its head gives way.
    do
        rest.erase(0, 1);
    while (!rest.empty() && font.text_extent(L"..." + rest).x >= width);
    // If not even one character fits beside them, the three dots stand alone.
    folder_caption.set_text(L"..." + rest);
}

void FormMain::on_started()
{
    file_list.set_enabled(false);
    file_list.set_design_rect(list_size_playing.get_design_position(), list_size_playing.get_design_size());
    panel.set_visible(true);
    // Fills the panel at once instead of leaving it stale until the next tick.
    update_status();
    play_key.set_visible(false);
    resume_key.set_visible(false);
    pause_key.set_visible(true);
    // Applies the stored choice again, because on_stopped has set the interval to 0.
    set_screen_off(document().screen_off());
}

void FormMain::on_stopped()
{
    power_manager->set_interval(0);
    file_list.set_enabled(true);
    file_list.set_design_rect(list_size_stopped.get_design_position(), list_size_stopped.get_design_size());
    panel.set_visible(false);
    pause_key.set_visible(false);
    resume_key.set_visible(false);
    play_key.set_visible(true);
    document().save_settings();
}

void FormMain::set_screen_off(int choice)
{
    Document& doc = document();
    doc.set_screen_off(choice);
    // The interval is read back from the Document because it depends on the held track as well as
    // on the choice.
    power_manager->set_interval(doc.screen_off_interval());
    power_manager->restart();
}

void FormMain::on_selection_changed(Control* sender)
{
    // While the panel is visible, the status line belongs to update_status, and a selection must
    // not overwrite it.
    if (sender != &file_list || panel.get_visible())
        return;
    const FileEntry entry = file_list.selected_entry();
    status_line.set_text(entry.kind == FileEntry::AUDIO_FILE ? entry.size_text : std::wstring());
}

void FormMain::on_changed(Control* sender)
{
    // The slider is known by its id, so the check depends on the name PanelLevels gives its volume
    // bar.
    if (!sender || sender->get_id() != L"pbVolume")
        return;
    PanelLevels& levels = panel.levels();
    const double volume = levels.volume().get_slider_position();
    document().output.set_volume(volume);
    levels.volume_indicator().set_checked(volume != 0);
}

void FormMain::on_slider_drag(Control* sender, double position)
{
    if (!sender || sender->get_id() != L"pbPosition")
        return;
    document().seek(position);
    // Moves the bar without waiting for the timer, so a held step button continues from the new
    // position.
    panel.position_panel().position_bar().set_position(position);
}

void FormMain::reload()
{
    Form::reload();
    // Follows the base's reload so that the playing rectangle and the selection are set last.
    select_current_in_list();
}

void FormMain::select_current_in_list()
{
    Document& doc = document();
    if (!doc.is_playing())
        return;
    file_list.set_design_rect(list_size_playing.get_design_position(), list_size_playing.get_design_size());
    file_list.select_path(doc.playlist.current_path());
}

void FormMain::on_other_instance_started(const std::wstring& command_line)
{
    get_log() << L"on_other_instance_started " << command_line << L" " << static_cast<unsigned long>(GetTickCount())
              << L"\n";
    document().open(command_line);
    Form::on_other_instance_started(command_line);
}
