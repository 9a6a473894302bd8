/*
 * Guards writing, flushing and closing with the stream's one lock, so that a close cannot fall in
 * the middle of another thread's write.
 */
#include "base/LogFileStream.h"

LogFileStream::LogFileStream(const std::wstring& path)
    : FileOutputStream(path, File::WRITE)
{
}

void LogFileStream::write(const wchar_t* begin, const wchar_t* end)
{
    ScopedLock hold(lock);
    FileOutputStream::write(begin, end);
}

void LogFileStream::flush()
{
    ScopedLock hold(lock);
    FileOutputStream::flush();
}

void LogFileStream::close()
{
    ScopedLock hold(lock);
    file.close();
}
