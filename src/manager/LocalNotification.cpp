/*
 * Passes notification requests to static methods of the app's Java activity. Both calls go through
 * one helper, which looks the method up first and drops the request when there is no Java bridge
 * or no such method.
 */
#include "manager/LocalNotification.h"

#include "platform/Services.h"

namespace {

constexpr const char* ACTIVITY_CLASS = "org/tamberlo/cpp/AppActivity";
constexpr const char* SHOW_METHOD = "showLocalNotification";
// In JNI notation a String and two ints, returning void; show must list message, delay and id in
// this order.
constexpr const char* SHOW_SIGNATURE = "(Ljava/lang/String;II)V";
constexpr const char* CANCEL_METHOD = "cancelLocalNotification";
constexpr const char* CANCEL_SIGNATURE = "(I)V";

void callActivity(const char* method, const char* signature, const std::vector<platform::JavaValue>& args) {
    platform::JavaBridge* java = platform::services().java();
    if (!java || !java->getStaticMethodInfo(ACTIVITY_CLASS, method, signature)) return;
    java->callStaticVoidMethod(ACTIVITY_CLASS, method, signature, args);
}

}  // namespace

void LocalNotification::show(std::string message, int delay, int id) {
    callActivity(SHOW_METHOD, SHOW_SIGNATURE,
                 {platform::JavaValue::text(std::move(message)), platform::JavaValue::integer(delay),
                  platform::JavaValue::integer(id)});
}

void LocalNotification::cancel(int id) {
    callActivity(CANCEL_METHOD, CANCEL_SIGNATURE, {platform::JavaValue::integer(id)});
}
