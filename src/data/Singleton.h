// The single lazily created instance of a manager or a state class that is not a list of one record
// type. The class derives from Singleton<T> as its first base; the instance is owned here.
#pragma once

template <class T>
class Singleton {
public:
    // Creates the instance on the first call.
    static T* getInstance() {
        if (!s_instance) s_instance = new T;
        return s_instance;
    }

    // Deletes the instance; the next getInstance() starts afresh.
    static void purge() {
        T* instance = s_instance;
        s_instance = nullptr;
        delete instance;
    }

protected:
    Singleton() = default;
    virtual ~Singleton() {
        // A class may also be deleted directly; the stale pointer must not survive it.
        if (s_instance == this) s_instance = nullptr;
    }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    // For constructors that install themselves as the instance.
    static void setInstance(T* instance) { s_instance = instance; }

private:
    inline static T* s_instance = nullptr;
};
