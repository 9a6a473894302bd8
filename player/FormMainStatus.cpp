#include "player/FormMain.h"

#include "audio/Track.h"
#include "base/FileInfo.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "gui/skin/Properties.h"
#include "player/Document.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

Document& document() { return *Document::instance; }

std::wstring decimal(int value) { return std::to_wstring(value); }

}

bool FormMain::update_status()
{
    Document& doc = document();
    Track* track = doc.current_track();
    if (!track)
        return false;
    SystemIdleTimerReset();
    PlayerPCM& output = doc.output;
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
    if (list.random && list.count() > 1) {
        status += L" " + skin.translate_key(L"Status_Random");
    } else {
        if (list.repeat)
            status += L" " + skin.translate_key(L"Status_Repeat");
        status += L" " + decimal(list.current_index() + 1);
    }
    status += L" " + skin.translate_key(L"Status_From") + L" " + decimal(list.count());
    status_line.set_text(status);

    return output.is_finished();
}

void FormMain::on_timer(int id)
{
    if (id == timer_id && update_status()) {
        Document& doc = document();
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
    folder_caption.set_text(L"..." + rest);
}

void FormMain::on_started()
{
    update_status();
    play_key.set_visible(false);
    resume_key.set_visible(false);
    pause_key.set_visible(true);
    set_screen_off(document().screen_off());
}

void FormMain::on_stopped()
{
    power_manager->set_interval(0);
    pause_key.set_visible(false);
    resume_key.set_visible(false);
    play_key.set_visible(true);
    document().save_settings();
}

void FormMain::set_screen_off(int choice)
{
    Document& doc = document();
    doc.set_screen_off(choice);
    power_manager->set_interval(doc.screen_off_interval());
    power_manager->restart();
}

void FormMain::on_other_instance_started(const std::wstring& command_line)
{
    get_log() << L"on_other_instance_started " << command_line << L" " << static_cast<unsigned long>(GetTickCount())
              << L"\n";
    document().open(command_line);
    Form::on_other_instance_started(command_line);
}
