/*
 * Wraps std::vector so that each stored slot owns one reference to its object. T is a pointer type
 * whose target has retain and release. Adding retains, removing releases, and copies retain again,
 * while moves and swaps pass the references along without touching the counts. Null is never
 * added, and an object added twice is retained twice.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace eng {

// A list of Ref objects that retains what it holds (like a node's children list).
template <typename T>
class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    Vector(std::initializer_list<T> list) {
        for (T object : list) pushBack(object);
    }
    Vector(const Vector& other) : data_(other.data_) { retainAll(); }
    Vector(Vector&& other) noexcept : data_(std::move(other.data_)) { other.data_.clear(); }
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            // The copy retains the new objects before the old ones are released, so an object in
            // both lists cannot die in between.
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            clear();
            data_.swap(other.data_);
        }
        return *this;
    }
    ~Vector() { clear(); }

    void swap(Vector& other) noexcept { data_.swap(other.data_); }
    void reserve(size_t n) { data_.reserve(n); }
    size_t size() const { return data_.size(); }
    bool empty() const { return data_.empty(); }
    // Accessors answer the bare pointer without retaining it. This one throws on a bad index;
    // operator[] does not check.
    T at(size_t i) const { return data_.at(i); }
    T operator[](size_t i) const { return data_[i]; }
    T front() const { return data_.front(); }
    T back() const { return data_.back(); }
    bool contains(T object) const { return std::find(data_.begin(), data_.end(), object) != data_.end(); }
    long getIndex(T object) const {
        auto it = std::find(data_.begin(), data_.end(), object);
        return it == data_.end() ? -1 : static_cast<long>(it - data_.begin());
    }

    void pushBack(T object) {
        if (!object) return;
        object->retain();
        data_.push_back(object);
    }
    void insert(size_t index, T object) {
        if (!object) return;
        object->retain();
        // An index past the end appends.
        data_.insert(data_.begin() + static_cast<long>(std::min(index, data_.size())), object);
    }
    void popBack() {
        if (data_.empty()) return;
        T last = data_.back();
        data_.pop_back();
        // Released only after leaving the list, because release may destroy the object and its
        // destructor may reach this list. The other removals keep the same order.
        last->release();
    }
    // Removes the first occurrence of the object.
    void eraseObject(T object) {
        auto it = std::find(data_.begin(), data_.end(), object);
        if (it == data_.end()) return;
        data_.erase(it);
        object->release();
    }
    void erase(size_t index) {
        if (index >= data_.size()) return;
        T object = data_[index];
        data_.erase(data_.begin() + static_cast<long>(index));
        object->release();
    }
    void clear() {
        std::vector<T> old;
        // Empties the list first, so code run by the releases below sees it empty and cannot
        // disturb the loop.
        old.swap(data_);
        for (T object : old) object->release();
    }

    // Reordering through these iterators is fine, but overwriting a slot bypasses retain and
    // release and breaks the counts.
    iterator begin() { return data_.begin(); }
    iterator end() { return data_.end(); }
    const_iterator begin() const { return data_.begin(); }
    const_iterator end() const { return data_.end(); }
    const std::vector<T>& data() const { return data_; }

private:
    void retainAll() {
        for (T object : data_) object->retain();
    }
    std::vector<T> data_;
};

}  // namespace eng
