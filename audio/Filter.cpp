/*
 * Runs process() on pushed or pulled blocks while holding the sink's lock.
 */
#include "audio/Filter.h"

void Filter::on_data(const PCMBlock& block)
{
    ScopedLock guard(lock());
    forward(process(block));
}

void Filter::pull(PCMBlock& out, int units)
{
    ScopedLock guard(lock());
    out = process(pull_upstream(units));
}
