#include "player/Document.h"

#include "audio/Track.h"
#include "audio/readers/FileReader.h"
#include "base/FileInfo.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "gui/forms/WaitCursor.h"
#include "player/DocumentObserver.h"
#include "player/PathOrder.h"

#include <algorithm>

namespace {

DataSource<PCMBlock>* source_of(Equalizer& equalizer)
{
    return &equalizer;
}

DataSink<PCMBlock>* sink_of(Equalizer& equalizer)
{
    return &equalizer;
}

}

// Every track plays through the equalizer, which is linked to the output for the whole run.
Document::Document()
    : Singleton(this)
{
    connect_nodes(source_of(equalizer), &output);
}

Document::~Document()
{
    get_log() << L"~Document\n";
    stop();
    connect_nodes(source_of(equalizer), static_cast<DataSink<PCMBlock>*>(nullptr));
}

void Document::add_observer(DocumentObserver* observer)
{
    observers.push_back(observer);
}

void Document::remove_observer(DocumentObserver* observer)
{
    std::erase(observers, observer);
}

void Document::notify(int event)
{
    // By index: an observer may leave the list while it is told.
    for (size_t i = 0; i < observers.size(); ++i)
        observers[i]->on_document_event(event);
}

bool Document::play(const std::wstring& file)
{
    get_log() << L"play " << file << L"\n";
    if (get_directory(file) != get_directory(path))
        read_folder(file);
    path = file;
    std::unique_ptr<Track> opened = create_track(file);
    if (opened) {
        get_log() << L"Document::play stop1\n";
        stop();
        track = std::move(opened);
        track_path = file;
        track_audiobook = audiobook;
        connect_nodes(track->output(), sink_of(equalizer));
        track->reader()->seek(bookmark_position(file));
        equalizer.reset();
        user_paused = false;
        if (output.play()) {
            notify(PLAYING);
            return true;
        }
        // It was never heard: its bookmark stays where it was.
        track_audiobook = false;
    }
    get_log() << L"Document::play stop2\n";
    stop();
    notify(PLAY_FAILED);
    return false;
}

void Document::stop()
{
    get_log() << L"Document::stop\n";
    if (track) {
        // Before the output stops: the position heard counts what it still holds.
        save_bookmark();
        output.stop();
        connect_nodes(track->output(), static_cast<DataSink<PCMBlock>*>(nullptr));
        track.reset();
        track_path.clear();
        track_audiobook = false;
    }
    notify(STOPPED);
}

void Document::step(int direction)
{
    save_bookmark();
    for (int tries = 0; tries < playlist.count(); ++tries) {
        // A replay that failed goes on with the next entry.
        if (direction == 0 && tries > 0)
            direction = 1;
        if (!playlist.step(direction))
            break;
        if (play(playlist.current_path()))
            return;
        if (single_file)
            break;
    }
    stop();
}

void Document::open(const std::wstring& file)
{
    if (file.empty() || !is_supported_audio(file))
        return;
    FileInfo info(file);
    if (!info.exists() || (info.attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    // Built aside: a path spelled otherwise than its folder lists it names no entry, and the list
    // of what plays now is kept.
    Playlist list = playlist;
    list.build(get_directory(file));
    if (!list.select(file))
        return;
    playlist = std::move(list);
    play(playlist.current_path());
}

void Document::seek(double position)
{
    if (!track)
        return;
    // Not a number counts as the start.
    const double fraction = position > 0 ? std::min(position, 1.0) : 0.0;
    output.restart(*track, truncate_to_int(track->reader()->length() * fraction), &equalizer);
}

double Document::audible_seconds()
{
    if (!track)
        return 0;
    // Under the output's lock no pull moves the reader while the parts are added up.
    ScopedLock guard(output.lock());
    FileReader* reader = track->reader();
    const double position = reader->position_seconds();
    const int rate = reader->sample_rate();
    if (rate == 0)
        return position;
    const double held = double(output.get_queued_samples()) + track->pending_frames() + equalizer.delay_frames();
    return std::max(0.0, position - held / rate);
}

bool Document::is_at_root() const
{
    return get_directory(path).size() < 2;
}

void Document::read_folder(const std::wstring& from)
{
    WaitCursor wait;
    path = from;
    entries.clear();
    if (is_at_root()) {
        walk_directory(*this, L"\\", L"*", L"*", false);
    } else {
        const std::wstring folder = get_directory(path);
        entries.emplace_back(folder, FileEntry::UP);
        walk_directory(*this, folder, L"*", L"*", false);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FileEntry& a, const FileEntry& b) { return a.kind < b.kind; });
    for (auto run = entries.begin(); run != entries.end();) {
        auto end = std::find_if(run, entries.end(), [&](const FileEntry& e) { return e.kind != run->kind; });
        sort_by_path_order(run, end, [](const FileEntry& e) -> const std::wstring& { return e.name; });
        run = end;
    }
    notify(FOLDER_READ);
}

int Document::on_file(const std::wstring& file)
{
    if (is_supported_audio(file))
        entries.emplace_back(file, FileEntry::AUDIO_FILE);
    return 1;
}

// A large folder is looked up once: its listing's sizes serve the entries.
int Document::on_file_found(const std::wstring& file, DWORD size)
{
    if (is_supported_audio(file))
        entries.emplace_back(file, FileEntry::AUDIO_FILE, size);
    return 1;
}

int Document::on_folder(const std::wstring& folder)
{
    entries.emplace_back(folder, FileEntry::FOLDER);
    return 1;
}
