#pragma once

#include <cstdint>

// Receives a stream of bytes one at a time: begin, every byte, end. A put_byte that returns false
// stops the producer.
class ByteSink {
public:
    virtual ~ByteSink() = default;

    virtual bool begin() = 0;
    virtual bool put_byte(uint8_t byte) = 0;
    virtual bool end() = 0;
};
