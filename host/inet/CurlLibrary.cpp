// The libcurl functions the host's HTTP calls, each forwarding to the library loaded when the
// first session is opened (LazyLibrary). A new call into libcurl needs its line here.
#include "host/kernel/LazyLibrary.h"

#include <curl/curl.h>

#include <cstdarg>

namespace {

cehost::LazyLibrary& curl()
{
    static cehost::LazyLibrary library(CEHOST_CURL_LIBRARY);
    return library;
}

}

CEHOST_LAZY(curl, CURLE_FAILED_INIT, CURLcode, curl_global_init, (long flags), (flags))
CEHOST_LAZY(curl, nullptr, CURL*, curl_easy_init, (void), ())
CEHOST_LAZY(curl, , void, curl_easy_cleanup, (CURL* handle), (handle))
CEHOST_LAZY(curl, CURLE_FAILED_INIT, CURLcode, curl_easy_pause, (CURL* handle, int bits), (handle, bits))
CEHOST_LAZY(curl, nullptr, CURLM*, curl_multi_init, (void), ())
CEHOST_LAZY(curl, CURLM_BAD_HANDLE, CURLMcode, curl_multi_cleanup, (CURLM* multi), (multi))
CEHOST_LAZY(curl, CURLM_BAD_HANDLE, CURLMcode, curl_multi_add_handle, (CURLM* multi, CURL* handle), (multi, handle))
CEHOST_LAZY(curl, CURLM_BAD_HANDLE, CURLMcode, curl_multi_remove_handle, (CURLM* multi, CURL* handle),
            (multi, handle))
CEHOST_LAZY(curl, CURLM_BAD_HANDLE, CURLMcode, curl_multi_perform, (CURLM* multi, int* running), (multi, running))
CEHOST_LAZY(curl, CURLM_BAD_HANDLE, CURLMcode, curl_multi_poll,
            (CURLM* multi, curl_waitfd extra[], unsigned int count, int timeout_ms, int* ready),
            (multi, extra, count, timeout_ms, ready))
CEHOST_LAZY(curl, CURLM_BAD_HANDLE, CURLMcode, curl_multi_wakeup, (CURLM* multi), (multi))
CEHOST_LAZY(curl, nullptr, CURLMsg*, curl_multi_info_read, (CURLM* multi, int* left), (multi, left))
CEHOST_LAZY(curl, nullptr, curl_slist*, curl_slist_append, (curl_slist* list, const char* text), (list, text))
CEHOST_LAZY(curl, , void, curl_slist_free_all, (curl_slist* list), (list))

// An option's value is a long, an object or function pointer, or a curl_off_t, by the option's
// number range, as libcurl itself reads it.
extern "C" CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...)
{
    using Function = CURLcode (*)(CURL*, CURLoption, ...);
    static const auto function = reinterpret_cast<Function>(curl().find("curl_easy_setopt"));
    if (!function)
        return CURLE_FAILED_INIT;
    va_list values;
    // The declaration is libcurl's, whose last named parameter is an enum, and libcurl's own
    // definition starts its list after it just so; clang warns of the enum's promotion.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
    va_start(values, option);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = function(handle, option, va_arg(values, long));
    else if (option < CURLOPTTYPE_OFF_T)
        result = function(handle, option, va_arg(values, void*));
    else if (option < CURLOPTTYPE_BLOB)
        result = function(handle, option, va_arg(values, curl_off_t));
    else
        result = function(handle, option, va_arg(values, void*));
    va_end(values);
    return result;
}
