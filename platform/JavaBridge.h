// The app's Java side as the game reaches it: static methods looked up by class, name and signature,
// and the native callbacks the game registers for the Java side to call. Interface only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// One argument of a Java call: a text, an int or an array of texts.
struct JavaValue {
    enum class Kind { TEXT, INT, TEXT_ARRAY };

    static JavaValue text(std::string value) { return {Kind::TEXT, std::move(value), 0, {}}; }
    static JavaValue integer(int value) { return {Kind::INT, {}, value, {}}; }
    static JavaValue textArray(std::vector<std::string> values) {
        return {Kind::TEXT_ARRAY, {}, 0, std::move(values)};
    }

    Kind kind;
    std::string textValue;
    int intValue;
    std::vector<std::string> arrayValue;
};

class JavaBridge {
public:
    using ResultCallback = std::function<void(int result, const std::string& json)>;
    using ActivityCallback = std::function<void(void* activity)>;

    virtual ~JavaBridge() = default;

    virtual bool getStaticMethodInfo(const std::string& cls, const std::string& method,
                                     const std::string& signature) = 0;
    virtual void callStaticVoidMethod(const std::string& cls, const std::string& method,
                                      const std::string& signature, const std::vector<JavaValue>& args) = 0;
    virtual std::string callStaticStringMethod(const std::string& cls, const std::string& method,
                                               const std::string& signature,
                                               const std::vector<JavaValue>& args) = 0;

    // The game's native functions, by Java class and name; the Java side calls them on the main thread.
    void registerNative(const std::string& cls, const std::string& name, ResultCallback fn) {
        _resultNatives[{cls, name}] = std::move(fn);
    }
    void registerNative(const std::string& cls, const std::string& name, ActivityCallback fn) {
        _activityNatives[{cls, name}] = std::move(fn);
    }

protected:
    // Calls a registered native now; false when none is registered under that name.
    bool invokeNative(const std::string& cls, const std::string& name, int result, const std::string& json) {
        const auto found = _resultNatives.find({cls, name});
        if (found == _resultNatives.end() || !found->second) return false;
        const ResultCallback fn = found->second;  // the native may register again
        fn(result, json);
        return true;
    }
    bool invokeNative(const std::string& cls, const std::string& name, void* activity) {
        const auto found = _activityNatives.find({cls, name});
        if (found == _activityNatives.end() || !found->second) return false;
        const ActivityCallback fn = found->second;
        fn(activity);
        return true;
    }

private:
    std::map<std::pair<std::string, std::string>, ResultCallback> _resultNatives;
    std::map<std::pair<std::string, std::string>, ActivityCallback> _activityNatives;
};

}  // namespace platform
