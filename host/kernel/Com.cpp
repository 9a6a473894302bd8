// COM start-up is counted per thread; the host has no objects of its own to offer.
#include <objbase.h>

#include <cstdlib>

namespace {

thread_local int initialisations = 0;
thread_local DWORD apartment = 0;

}

HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit)
{
    if (initialisations > 0 && dwCoInit != apartment)
        return RPC_E_CHANGED_MODE;
    apartment = dwCoInit;
    return ++initialisations == 1 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (initialisations > 0)
        --initialisations;
}

LPVOID CoTaskMemAlloc(SIZE_T cb)
{
    return std::malloc(cb ? cb : 1);
}

void CoTaskMemFree(LPVOID pv)
{
    std::free(pv);
}
