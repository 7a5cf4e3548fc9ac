// An ordered container of Ref-derived pointers: Vector<Node*>. It retains what it holds and releases
// what it drops, so an element lives at least as long as it is in the container.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Each slot of _data accounts for one retain, so an object stored twice is retained twice. No slot
// is null, which lets the other methods call retain and release without checking.
template <class T>
class Vector {
    static_assert(std::is_pointer<T>::value, "Vector holds pointers to Ref-derived objects");

public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    Vector(std::initializer_list<T> items) {
        for (T item : items)
            pushBack(item);
    }
    // The pointers are copied first, then each gets a retain for its new slot.
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    // The retains travel with the pointers, so no count changes; the source is left empty and its
    // destructor releases nothing.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            // The copy retains the new elements before the old ones are released, so an object
            // held by both containers does not drop to zero in between.
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            // Own elements are released first; the swap then leaves the source empty.
            clear();
            _data.swap(other._data);
        }
        return *this;
    }
    ~Vector() { clear(); }

    // Null pointers are not stored.
    void pushBack(T object) {
        if (!object) return;
        object->retain();
        _data.push_back(object);
    }
    void pushBack(const Vector& other) {
        for (T object : other)
            pushBack(object);
    }
    // Index clamped to [0, size].
    void insert(std::ptrdiff_t index, T object) {
        if (!object) return;
        object->retain();
        // A negative index inserts at the front; 99 in a container of 3 appends.
        _data.insert(_data.begin() + clampIndex(index), object);
    }
    void erase(std::ptrdiff_t index) {
        if (index < 0 || static_cast<std::size_t>(index) >= _data.size()) return;
        T object = _data[index];
        // Taken out before the release, because a release can run a destructor that looks at this
        // container.
        _data.erase(_data.begin() + index);
        object->release();
    }
    // Removes the first occurrence (or every one).
    void eraseObject(T object, bool removeAll = false) {
        for (std::size_t i = 0; i < _data.size();) {
            if (_data[i] == object) {
                // The index stays put, as the next element slides into this slot: removing all a
                // from [a, b, a] erases at 0, steps over b, then erases at 1.
                erase(static_cast<std::ptrdiff_t>(i));
                if (!removeAll) return;
            } else {
                ++i;
            }
        }
    }
    void popBack() {
        if (!_data.empty()) erase(static_cast<std::ptrdiff_t>(_data.size()) - 1);
    }
    void replace(std::ptrdiff_t index, T object) {
        if (!object || index < 0 || static_cast<std::size_t>(index) >= _data.size()) return;
        // Retain comes before release so that replacing an object with itself cannot destroy it.
        object->retain();
        _data[index]->release();
        _data[index] = object;
    }
    void clear() {
        std::vector<T> dropped;
        // The elements move to a local list first, so code run by a release sees an empty
        // container and cannot disturb this loop.
        dropped.swap(_data);
        for (T object : dropped)
            object->release();
    }
    void reserve(std::size_t n) { _data.reserve(n); }
    // Retains belong to the slots and change sides with them, so no counts are touched.
    void swap(Vector& other) noexcept { _data.swap(other._data); }

    // Null when the index is out of range.
    T at(std::ptrdiff_t index) const {
        return index >= 0 && static_cast<std::size_t>(index) < _data.size() ? _data[index] : nullptr;
    }
    T front() const { return _data.empty() ? nullptr : _data.front(); }
    T back() const { return _data.empty() ? nullptr : _data.back(); }
    std::size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    bool contains(T object) const { return std::find(_data.begin(), _data.end(), object) != _data.end(); }
    // -1 when absent.
    std::ptrdiff_t getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : it - _data.begin();
    }

    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }
    // Mutable iteration reorders elements only; their retain counts stay as they are.
    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }

    const std::vector<T>& raw() const { return _data; }

private:
    void retainAll() {
        for (T object : _data)
            object->retain();
    }
    std::size_t clampIndex(std::ptrdiff_t index) const {
        // Tested before the cast, which would turn -1 into a huge unsigned number.
        if (index < 0) return 0;
        return std::min(static_cast<std::size_t>(index), _data.size());
    }

    std::vector<T> _data;
};

}  // namespace engine
