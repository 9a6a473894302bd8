#pragma once

// Elapsed seconds from the millisecond tick. The tick wraps after about 49.7 days.
class Stopwatch {
public:
    Stopwatch();

    void restart();
    double elapsed() const;

private:
    double start { 0 };
};

// Started when the program starts; built on first use and never destroyed.
Stopwatch& program_stopwatch();
double seconds_since_start();
