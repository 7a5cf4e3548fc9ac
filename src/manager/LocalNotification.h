// The device's local notifications, scheduled and cancelled through the app's Java activity by id.
// Static only; the device owns what is scheduled.
#pragma once

#include <string>

class LocalNotification {
public:
    // Shows the message after `delay` seconds under `id`; nothing when the Java method is missing.
    static void show(std::string message, int delay, int id);
    // Nothing when the Java method is missing.
    static void cancel(int id);
};
