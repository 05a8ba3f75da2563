#pragma once

#include <functional>
#include <type_traits>

/// Calls a copy of action with args, so that an action may replace itself while it runs; an
/// empty one does nothing.
template <typename... Args>
void InvokeAction(const std::function<void(Args...)>& action, std::type_identity_t<Args>... args) {
    const auto copy = action;
    if (copy) {
        copy(args...);
    }
}
