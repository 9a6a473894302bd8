#pragma once
// What the scenarios share: the play order set as a user sets it, the sound sink sped up, the
// phone's call state, and the wav: sink's samples cut where the ramp frames jump.
#include <cstdint>
#include <string>
#include <vector>

class ControlFileList;

// Runs the player once with an empty command line and sets Shuffle and Repeat through its Menu
// (only those that differ); the settings keep them for the next start.
void set_play_order(bool random, bool repeat);

// The null and wav: sinks play 16 times faster than real time from the next device opened.
void fast_sound();

// A stretch of consecutive ramp frames (modulo the ramp's period): where it starts and how many.
struct Segment {
    int first;
    int length;
};
std::vector<Segment> segments(const std::vector<int16_t>& samples);

// The running player's file list.
ControlFileList& file_list();
// Names of the rows the list shows now, the up entry's included.
std::vector<std::wstring> rows_shown();
// Opens the row of that name as its user does: a tap on a Pocket PC, the keys to it and Enter on a
// Smartphone. A folder opens; a file shows its popup, answered by the next choose_popup_item.
void open_row(const std::wstring& name);
// Opens folders from the top level down to the device path ("\\My Documents\\Books"), going up
// first through the up entry; "" is the top level.
void browse_to(const std::wstring& folder);
