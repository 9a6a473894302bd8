// meloran-decode FILE [--out OUT.wav] [--eq DB[,HZ[,OCTAVES]]] [--seek SECONDS]
//
// Opens FILE as the player would (create_track), pulls it through the equalizer into OUT.wav or into
// nothing, and prints what the reader says about it, one "key: value" per line. FILE and OUT are
// host paths: FILE is linked into a device root of its own, so the device sees it at "\NAME".
#include "audio/Equalizer.h"
#include "audio/Track.h"
#include "audio/readers/FileReader.h"
#include "base/Utf8.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The defaults leave the gain at 0 dB, around 1000 Hz and one octave wide, so "--eq 6" changes the
// gain alone. The separate seek flag lets "--seek 0" count as a request.
struct Options {
    std::string file;
    std::string out;
    double gain { 0 };
    double frequency { 1000 };
    double octaves { 1 };
    bool seek { false };
    double seek_seconds { 0 };
};

int usage()
{
    std::fputs("usage: meloran-decode FILE [--out OUT.wav] [--eq DB[,HZ[,OCTAVES]]] [--seek SECONDS]\n", stderr);
    // Exit code 2 marks a wrong command line; failures to read, open or write return 1 from main.
    return 2;
}

bool parse_number(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    // A number must use at least one character and end at the text's end or at a comma, where
    // parse_eq goes on. strtod also reads "inf" and "nan", which the last test refuses.
    return end != text && (*end == '\0' || *end == ',') && std::isfinite(value);
}

// Reads one to three numbers and leaves the defaults for those not given. "6,250,2" gives 6 dB,
// 250 Hz and 2 octaves. "6," is refused, because nothing stands after the comma.
bool parse_eq(const char* text, Options& options)
{
    if (!parse_number(text, options.gain))
        return false;
    const char* comma = std::strchr(text, ',');
    if (!comma)
        return true;
    if (!parse_number(comma + 1, options.frequency))
        return false;
    comma = std::strchr(comma + 1, ',');
    return !comma || parse_number(comma + 1, options.octaves);
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option at the end without its value matches no branch above the last and is refused
        // there, as it starts with '-'. A second file name is refused too. A file whose own name
        // starts with '-' can be given as "./-name".
        const bool has_value = i + 1 < argc;
        if (arg == "--out" && has_value)
            options.out = argv[++i];
        else if (arg == "--eq" && has_value) {
            if (!parse_eq(argv[++i], options))
                return false;
        } else if (arg == "--seek" && has_value) {
            options.seek = true;
            if (!parse_number(argv[++i], options.seek_seconds))
                return false;
        } else if (options.file.empty() && !arg.empty() && arg[0] != '-')
            options.file = arg;
        else
            return false;
    }
    return !options.file.empty();
}

std::string narrow(const std::wstring& text)
{
    ByteBuffer bytes = to_utf8(text);
    return std::string(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(bytes.length()));
}

// The device root that holds FILE: a fresh temporary folder with a link to it, removed at exit.
class DeviceRoot {
public:
    // Returns false when FILE is no regular file or the folder cannot be made. On success the
    // environment points at the new root, so this must run before the track is opened.
    bool make(const std::string& file, std::wstring& device_path)
    {
        std::error_code error;
        std::filesystem::path source = std::filesystem::absolute(file, error);
        if (error || !std::filesystem::is_regular_file(source, error))
            return false;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "meloran-decode-XXXXXX").string();
        if (error || !mkdtemp(pattern.data()))
            return false;
        // Set as soon as the folder exists, so the destructor removes it even when a later step
        // fails.
        root = pattern;
        const std::filesystem::path link = root / source.filename();
        std::filesystem::create_symlink(source, link, error);
        // Where links cannot be made, the file is copied instead; the device path is the same
        // either way.
        if (error)
            std::filesystem::copy_file(source, link, error);
        if (error)
            return false;
        setenv("CEHOST_ROOT", root.c_str(), 1);
        const std::string name = source.filename().string();
        // Just the last part of the name is kept: /music/a.mp3 becomes \a.mp3.
        device_path = L"\\" + from_utf8(reinterpret_cast<const BYTE*>(name.data()), static_cast<int>(name.size()));
        return true;
    }

    ~DeviceRoot()
    {
        std::error_code ignored;
        // remove_all deletes a symbolic link itself and does not follow it, so the user's file
        // stays.
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }

private:
    std::filesystem::path root;
};

// A WAV file of the blocks written, its sizes filled in when it is closed.
class WavWriter {
public:
    bool open(const std::string& path)
    {
        file = std::fopen(path.c_str(), "wb");
        return file != nullptr;
    }

    // The first block fixes the format, and a header with a data size of 0 holds the place until
    // close() knows the real one. Later blocks are appended without a check of their format, so
    // the caller must stop at a change, as main does.
    void write(const PCMBlock& block)
    {
        if (!header_written) {
            channels = block.channels;
            bits = block.bits_per_sample;
            rate = block.sample_rate;
            write_header();
            header_written = true;
        }
        std::fwrite(block.data.data(), 1, static_cast<size_t>(block.data.length()), file);
        bytes += static_cast<uint32_t>(block.data.length());
    }

    bool close()
    {
        // Without --out no file was opened; that counts as success, so main can call this in both
        // cases.
        if (!file)
            return true;
        if (!header_written)
            write_header();
        write_header();
        // The error flag has to be read before fclose, after which the stream is gone. fclose
        // writes out what is still buffered, so it can fail on its own.
        const bool ok = std::ferror(file) == 0;
        return std::fclose(file) == 0 && ok;
    }

private:
    void put(uint32_t value, int size)
    {
        // Writes the low byte first whatever the host's own order, as WAV needs: 36 in four bytes
        // is 24 00 00 00 in hex.
        for (int i = 0; i < size; ++i)
            std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
    }

    void write_header()
    {
        // Bytes per frame, with samples rounded up to whole bytes. 16-bit stereo gives 4, and at
        // 44100 Hz a byte rate of 176400; a 12-bit sample would take 2 bytes.
        const int align = channels * ((bits + 7) / 8);
        std::fseek(file, 0, SEEK_SET);
        std::fputs("RIFF", file);
        // The header is 44 bytes and the RIFF size leaves out its own first 8, which gives 36 plus
        // the data.
        put(36 + bytes, 4);
        std::fputs("WAVEfmt ", file);
        put(16, 4);
        put(1, 2);
        put(static_cast<uint32_t>(channels), 2);
        put(static_cast<uint32_t>(rate), 4);
        put(static_cast<uint32_t>(rate * align), 4);
        put(static_cast<uint32_t>(align), 2);
        put(static_cast<uint32_t>(bits), 2);
        std::fputs("data", file);
        put(bytes, 4);
        // Back to the end, so the next block goes after the header and the data already written.
        std::fseek(file, 0, SEEK_END);
    }

    std::FILE* file {};
    bool header_written { false };
    int channels {}, bits {}, rate {};
    uint32_t bytes {};
};

}

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
        return usage();
    // Declared before the track, so it is destroyed after it: the folder goes when the reader is
    // gone.
    DeviceRoot root;
    std::wstring path;
    if (!root.make(options.file, path)) {
        std::fprintf(stderr, "meloran-decode: cannot read %s\n", options.file.c_str());
        return 1;
    }
    std::unique_ptr<Track> track = create_track(path);
    if (!track) {
        std::fprintf(stderr, "meloran-decode: no reader opens %s\n", options.file.c_str());
        return 1;
    }
    // The track keeps the reader, so this reference is good only as long as the track lives.
    FileReader& reader = *track->reader();
    std::printf("format: %s\nchannels: %d\nbits: %d\nrate: %d\nlength: %f\ntitle: %s\n",
                narrow(track->format_name()).c_str(), reader.channels(), reader.bits_per_sample(), reader.sample_rate(),
                reader.length_seconds(), narrow(track->title()).c_str());

    if (options.seek) {
        // Comes after the lines above are printed, so they describe the file as opened, before the
        // reader is reset and moved.
        track->reset();
        reader.seek_seconds(options.seek_seconds);
    }
    Equalizer eq;
    eq.set_frequency(options.frequency);
    eq.set_width(options.octaves);
    eq.set_amplitude(options.gain);
    eq.reset();
    // The cast picks the equalizer's side that takes blocks in; its other side is what the loop
    // pulls from.
    connect_nodes(track->output(), static_cast<DataSink<PCMBlock>*>(&eq));

    WavWriter wav;
    if (!options.out.empty() && !wav.open(options.out)) {
        std::fprintf(stderr, "meloran-decode: cannot write %s\n", options.out.c_str());
        return 1;
    }
    PCMBlock first;
    for (;;) {
        PCMBlock block;
        // Pulling drives the whole chain, track to equalizer, and happens even without --out, so
        // the file is still decoded to its end. An empty block means there is no more.
        eq.pull(block, 16384);
        if (block.empty())
            break;
        // The player ends a track where its format changes; so does the decode.
        if (first.empty())
            first = block;
        else if (!block.same_format(first))
            break;
        if (!options.out.empty())
            wav.write(block);
    }
    // Takes the equalizer off the track's output while both still exist; it was declared later and
    // so is destroyed first.
    connect_nodes<PCMBlock>(track->output(), nullptr);
    // The writes in the loop report nothing themselves; a full disk, for example, shows up here.
    if (!wav.close()) {
        std::fprintf(stderr, "meloran-decode: cannot write %s\n", options.out.c_str());
        return 1;
    }
    return 0;
}
