// SPDX-License-Identifier: GPL-3.0-or-later
// The one exception type of the system: evaluation failures and exhausted resources.
// Bad input is never an exception; the front end records messages instead.
#pragma once

#include <stdexcept>
#include <string>

class EError : public std::runtime_error {
public:
    explicit EError(const std::string& Message) : std::runtime_error(Message) {}
};
