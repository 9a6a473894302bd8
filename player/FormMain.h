#pragma once
#include "gui/controls/ControlFrame.h"
#include "gui/forms/Form.h"
#include "gui/menus/ControlMenuItem.h"
#include "gui/menus/ControlMenuMain.h"
#include "gui/runtime/PowerManager.h"
#include "player/ControlFileList.h"
#include "player/DocumentObserver.h"
#include "player/PanelPlay.h"

#include <memory>
#include <string>

class Properties;

// The player's main form: the folder caption, the status line, the file list, the display panel
// and the soft keys. It turns every command that reaches it into Document operations, shows the
// Document's state every 0.2 s, moves on at the end of a file and switches between the stopped
// and the playing layout on the Document's events. GUI thread only.
class FormMain : public Form, public DocumentObserver {
public:
    FormMain(Form* owner, Properties& skin);

    void on_command(std::wstring& command) override;
    void on_slider_drag(Control* sender, double position) override;
    void on_changed(Control* sender) override;
    void on_selection_changed(Control* sender) override;
    void on_menu_popup(MenuItem& item) override;
    ~FormMain() override;
    void reload() override;
    void on_timer(int id) override;
    void on_other_instance_started(const std::wstring& command_line) override;
    void on_document_event(const int& event) override;

    // Refreshes what changes while a file plays; true when the output has played the file to its
    // end, false also without a track.
    bool update_status();
    void on_started();
    void on_stopped();
    // Stores and saves the choice (0 never, 1 10 s, 2 30 s, 3 60 s, 4 120 s); the display's idle
    // time follows it only while a track is held.
    void set_screen_off(int choice);
    void select_current_in_list();

private:
    void play_selected(const std::wstring& command);
    void pause_or_resume(bool pause);
    void show_folder_caption();
    void append_language_menu(MenuItem& menu);
    void append_association_entry(MenuItem& menu);

    ControlMenuMain menu_main;
    ControlMenuItemPopup menu_key;
    ControlMenuItem play_key;
    ControlMenuItem pause_key;
    ControlMenuItem resume_key;
    ControlFrame folder_caption;
    ControlFrame status_line;
    ControlFrame list_size_playing;
    ControlFrame list_size_stopped;
    ControlFileList file_list;
    PanelPlay panel;
    std::unique_ptr<PowerManager> power_manager;
    int timer_id { 0 };
};
