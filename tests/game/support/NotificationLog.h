// What the game asked of the device's local notifications, read from the desktop Java side's call log.
#pragma once

#include <string>

#include "platform/DesktopJavaBridge.h"
#include "platform/Services.h"

namespace notificationlog {

constexpr const char* SHOW = "showLocalNotification";
constexpr const char* CANCEL = "cancelLocalNotification";

// Calls of `method` for notification `id` (the call's last argument) since the services were reset.
inline int count(const std::string& method, int id) {
    int calls = 0;
    for (const platform::Call& call : platform::services().desktopJava()->calls())
        calls += call.name == method && !call.args.empty() && call.args.back() == std::to_string(id);
    return calls;
}

}  // namespace notificationlog
