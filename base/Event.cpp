/*
 * Wraps an unnamed platform event that starts unset; wait blocks without a time limit until it is
 * signalled.
 */
#include "base/Event.h"

Event::Event(bool manual_reset)
    : cell(new HANDLE(CreateEventW(nullptr, manual_reset ? TRUE : FALSE, FALSE, nullptr)))
{
}

Event::~Event()
{
    CloseHandle(*cell);
    delete cell;
}

void Event::wait()
{
    WaitForSingleObject(*cell, INFINITE);
}

void Event::set()
{
    EventModify(*cell, EVENT_SET);
}

void Event::reset()
{
    EventModify(*cell, EVENT_RESET);
}
