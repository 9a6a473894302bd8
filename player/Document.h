#pragma once
#include "audio/Equalizer.h"
#include "audio/output/PlayerPCM.h"
#include "base/DirectoryVisitor.h"
#include "gui/skin/Properties.h"
#include "player/Bookmark.h"
#include "player/FileEntry.h"
#include "player/Playlist.h"
#include "player/Singleton.h"

#include <memory>
#include <string>
#include <vector>

class DocumentObserver;
class Form;
class Track;

// The player's model: the folder shown and its entries, the play list, the track being played
// with the output and equalizer it plays through, the audiobook bookmarks and the settings. Views
// reach it through Document::instance and learn of its changes as DocumentObserver. GUI thread only.
class Document : public DirectoryVisitor, public Singleton<Document> {
public:
    enum Event { FOLDER_READ = 0, STOPPED = 1, PLAYING = 2, PLAY_FAILED = 3 };

    Document();
    ~Document() override;

    void add_observer(DocumentObserver* observer);
    // Every registration of it.
    void remove_observer(DocumentObserver* observer);
    void notify(int event);

    // Plays one file from its bookmark (audiobook mode) or its start: events [0,] 1, 2 on success,
    // [0,] 1, 3 when no reader opens it and [0,] 1, 1, 3 when it cannot sound.
    bool play(const std::wstring& path);
    // Saves the bookmark of an audiobook track, releases the track; event 1 in every case.
    void stop();
    // +1 next, -1 previous, 0 the current entry again; goes on through the play list until a file
    // plays, at most once per entry, and stops when none does.
    void step(int direction);
    // A file named from outside (command line, a second start): played with its folder as the
    // play list when it is a supported audio file of that folder.
    void open(const std::wstring& path);
    // Moves the track held to a fraction of its length, [0, 1]; what was queued is not heard.
    void seek(double position);
    // The time of the track that is heard now, in seconds: the reader's position less what the
    // decoder stage, the equalizer and the output still hold. 0 without a track.
    double audible_seconds();
    bool is_playing() const { return track != nullptr; }
    Track* current_track() const { return track.get(); }
    // True when the folder shown is the device's top level.
    bool is_at_root() const;

    // Shows the directory part of the path: its up entry, folders and audio files; event 0.
    void read_folder(const std::wstring& path);
    const std::wstring& current_path() const { return path; }
    const std::vector<FileEntry>& folder_entries() const { return entries; }
    int on_file(const std::wstring& path) override;
    int on_folder(const std::wstring& path) override;
    int on_file_found(const std::wstring& path, DWORD size) override;

    void load_settings();
    // Writes the whole settings file anew.
    void save_settings();
    void set_equalizer(bool on);
    bool is_equalizer_on() const { return equalizer_on; }
    // Stores and saves the screen-off choice (0 never, 1 10 s, 2 30 s, 3 60 s, 4 120 s).
    void set_screen_off(int choice);
    int screen_off() const { return screen_off_choice; }
    // The display's idle time for the choice while a track is held; 0 (never) while stopped or
    // for a choice outside 0..4.
    int screen_off_interval() const;

    // Of the audiobook track held, at the position heard now.
    void save_bookmark();
    bool has_bookmark(const std::wstring& path) const;
    // The position to start the file at: 0 outside audiobook mode.
    int bookmark_position(const std::wstring& path) const;
    const std::vector<Bookmark>& bookmark_list() const { return bookmarks; }

    // Loads the dialogs skin at its first use and gives it the language in use; a skin that does not
    // load is said in a warning box owned by the form's window at every call.
    bool load_dialogs_skin(Form* form);
    Properties* dialogs() const { return dialogs_skin.get(); }
    // Runs the About form over the owner, then saves the settings.
    void show_about(Form& owner);

    // Read and set by the views directly.
    // The main skin and the language table.
    Properties skin;
    // The name of the language file in use.
    std::wstring language { L"English" };
    // Set by the play commands: bookmarks count only in audiobook mode; in single-file mode a
    // step tries one file only.
    bool audiobook { false };
    bool single_file { false };
    // Set by "Pause", cleared by "Resume" and by every start; while clear a phone call pauses.
    bool user_paused { false };
    Playlist playlist;
    Equalizer equalizer;
    PlayerPCM output;

private:
    // Steps 1-3 of set_equalizer: the flag and the parameters, without saving.
    void apply_equalizer(bool on);
    // A file that does not load is kept as "Settings.xml.bad" for its owner to look at.
    void keep_bad_settings();

    std::vector<DocumentObserver*> observers;
    // The file played, or a path whose directory part is the folder shown.
    std::wstring path;
    std::vector<FileEntry> entries;
    int screen_off_choice { 0 };
    bool equalizer_on { false };
    std::vector<Bookmark> bookmarks;
    // Released by stop, which the destructor runs before the output and the equalizer go.
    std::unique_ptr<Track> track;
    // The path and mode the track held started with: the play list may name another file by the
    // time its bookmark is saved.
    std::wstring track_path;
    bool track_audiobook { false };
    // Kept once made, loaded or not.
    std::unique_ptr<Properties> dialogs_skin;
};
