#pragma once
#include "base/CriticalSection.h"

#include <atomic>

template <typename Block>
class DataSink;

// The giving face of a pipeline node: asked for blocks by pulls, or pushing them downstream.
template <typename Block>
class DataSource {
public:
    virtual ~DataSource() = default;

    // The next block for about `units` units; an empty block means no more data will come.
    virtual void pull(Block& out, int units) = 0;

    // The push path: hands the block to the downstream sink under that sink's lock.
    void forward(const Block& block);

    // Changed only under the downstream sink's lock; read without it by the push path and the link.
    std::atomic<DataSink<Block>*> downstream {};
};

// The receiving face: pulls from its upstream and guards the link and its node with its lock.
template <typename Block>
class DataSink {
public:
    DataSink() = default;
    DataSink(const DataSink&) = delete;
    DataSink& operator=(const DataSink&) = delete;

    virtual void on_data(const Block&) {}
    // A pull or push that holds the lock finishes before the node goes.
    virtual ~DataSink()
    {
        sink_lock.lock();
        sink_lock.unlock();
    }

    // Takes no lock: a caller that must not see the link change holds its own lock.
    Block pull_upstream(int units)
    {
        Block block {};
        if (upstream)
            upstream->pull(block, units);
        return block;
    }

    CriticalSection& lock() { return sink_lock; }

    DataSource<Block>* upstream {};

private:
    CriticalSection sink_lock;
};

template <typename Block>
void DataSource<Block>::forward(const Block& block)
{
    DataSink<Block>* sink = downstream.load();
    if (!sink)
        return;
    ScopedLock guard(sink->lock());
    // Only the sink whose lock is held takes the block: one linked in the meantime is not locked.
    if (downstream.load() == sink)
        sink->on_data(block);
}

// Links source to sink; a null sink only unlinks the source. The sink's previous upstream is not
// unlinked: owners unlink a source before they link another one to the same sink.
template <typename Block>
void connect_nodes(DataSource<Block>* source, DataSink<Block>* sink)
{
    if (DataSink<Block>* old = source->downstream.load()) {
        ScopedLock guard(old->lock());
        old->upstream = nullptr;
        source->downstream = nullptr;
    }
    if (sink) {
        ScopedLock guard(sink->lock());
        sink->upstream = source;
        source->downstream = sink;
    }
}
