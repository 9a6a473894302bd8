#include "audio/output/PlayerPCM.h"

#include "audio/Equalizer.h"
#include "audio/Track.h"
#include "audio/output/PlayerPCMImpl.h"
#include "audio/readers/FileReader.h"
#include "base/Log.h"

#include <algorithm>

PlayerPCM::PlayerPCM()
    : impl(std::make_unique<PlayerPCMImpl>(*this))
{
}

PlayerPCM::~PlayerPCM()
{
    impl.reset();
}

bool PlayerPCM::play()
{
    impl->play_generation.fetch_add(1);
    impl->play_requested = true;
    impl->pause_requested = false;
    return impl->post_command() && impl->is_sounding();
}

bool PlayerPCM::stop()
{
    impl->play_requested = false;
    impl->pause_requested = false;
    impl->finished_generation = impl->play_generation.load();
    impl->stop_play_requested = true;
    return impl->post_command();
}

bool PlayerPCM::pause()
{
    impl->pause_requested = true;
    return impl->post_command();
}

bool PlayerPCM::restart(Track& track, int units, Equalizer* equalizer)
{
    {
        // The worker pulls under this lock: none of the new position is pulled into the old
        // device, and the stop request keeps the refills away until the command step starts the
        // device afresh. Requested after the seek, a refill could take up to a pull of the new
        // position into buffers that the restart then throws away.
        ScopedLock guard(lock());
        if (impl->is_finished())
            impl->play_requested = false;
        else
            impl->stop_play_requested = true;
        track.reset();
        if (FileReader* reader = track.reader())
            reader->seek(units);
        if (equalizer)
            equalizer->reset();
    }
    return impl->post_command();
}

bool PlayerPCM::is_paused()
{
    return impl->pause_requested.load();
}

bool PlayerPCM::is_finished()
{
    ScopedLock guard(lock());
    return impl->is_finished();
}

void PlayerPCM::set_volume(double volume)
{
    ScopedLock guard(lock());
    // Not a number counts as silence.
    impl->volume = volume >= 0 ? std::min(volume, 1.0) : 0.0;
    impl->apply_volume();
}

double PlayerPCM::get_volume()
{
    ScopedLock guard(lock());
    return impl->volume;
}

double PlayerPCM::get_level(int channel)
{
    ScopedLock guard(lock());
    return impl->peaks[std::clamp(channel, 0, 1)];
}

int PlayerPCM::get_queued_samples()
{
    ScopedLock guard(lock());
    if (!impl->device)
        return 0;
    MMTIME time {};
    time.wType = TIME_SAMPLES;
    if (waveOutGetPosition(impl->device, &time, sizeof(MMTIME)) != MMSYSERR_NOERROR)
        return 0;
    return static_cast<int>(std::max<int64_t>(0, int64_t { impl->written } - time.u.sample));
}

void PlayerPCM::on_data(const PCMBlock&)
{
    report_fatal(L"PlayerPCM::on_data", L"on_data unexpected - player is active object");
}
