// A service a test gave, or the real one: windows and modes take their dialogs,
// message boxes and engine so.
#pragma once

#include <memory>
#include <utility>

template <class Made, class Service>
std::unique_ptr<Service> OrMade(std::unique_ptr<Service> given) {
    return given ? std::move(given) : std::make_unique<Made>();
}
