// SPDX-License-Identifier: GPL-3.0-or-later
// libcurl, loaded when the first download needs it: a start of the program does not pay for
// linking it and the thirty libraries it brings along. The calls are libcurl's own; nothing
// here adds to them.
#pragma once

#include <curl/curl.h>

struct TCurl {
    decltype(&curl_easy_init) EasyInit;
    decltype(&curl_easy_cleanup) EasyCleanup;
    decltype(&curl_easy_setopt) EasySetopt;
    decltype(&curl_easy_perform) EasyPerform;
    decltype(&curl_easy_strerror) EasyStrerror;
};

// Loads and initialises libcurl on the first call, from any thread; raises EError with the
// reason when it cannot, and tries again on the next call.
const TCurl& Curl();
