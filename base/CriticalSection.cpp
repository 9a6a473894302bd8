/*
 * Creates, enters, leaves and deletes one platform critical section; no thread may still hold it
 * at destruction.
 */
#include "base/CriticalSection.h"

CriticalSection::CriticalSection()
    : section(new CRITICAL_SECTION)
{
    InitializeCriticalSection(section);
}

CriticalSection::~CriticalSection()
{
    DeleteCriticalSection(section);
    delete section;
}

void CriticalSection::lock()
{
    EnterCriticalSection(section);
}

void CriticalSection::unlock()
{
    LeaveCriticalSection(section);
}
