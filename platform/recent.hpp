#pragma once
// A record that stays small over a long play: the last `capacity` items of an
// endless sequence, each known by its place in the sequence (0 for the first
// item ever added), and how many items were ever added. The stand-ins keep
// what the game asked of them in these, so that a test can look at the recent
// calls while a game left running for hours holds no more than the last few.
#include <cassert>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace platform {

template <class T> class RecentHistory {
public:
    explicit RecentHistory(size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

    void add(T item)
    {
        if (items_.size() < capacity_) {
            items_.push_back(std::move(item));
        } else {
            items_[total_ % capacity_] = std::move(item);
        }
        ++total_;
    }
    // How many items were ever added (the place the next one takes).
    size_t total() const { return total_; }
    // The place of the oldest item kept (`total` when none is).
    size_t oldest() const { return total_ - items_.size(); }
    bool empty() const { return total_ == 0; }
    size_t capacity() const { return capacity_; }
    // Whether the item at `place` is still kept.
    bool kept(size_t place) const { return place >= oldest() && place < total_; }
    // The item at `place`, which must be kept.
    const T& operator[](size_t place) const
    {
        assert(kept(place));
        return items_[place % capacity_];
    }
    const T& back() const { return (*this)[total_ - 1]; }
    void clear()
    {
        items_.clear();
        total_ = 0;
    }

    // The kept items, oldest first.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        const_iterator() = default;
        const_iterator(const RecentHistory* h, size_t place) : h_(h), place_(place) {}
        const T& operator*() const { return (*h_)[place_]; }
        const T* operator->() const { return &(*h_)[place_]; }
        const_iterator& operator++()
        {
            ++place_;
            return *this;
        }
        const_iterator operator++(int)
        {
            auto was = *this;
            ++place_;
            return was;
        }
        bool operator==(const const_iterator& o) const { return place_ == o.place_; }

    private:
        const RecentHistory* h_ = nullptr;
        size_t place_ = 0;
    };
    const_iterator begin() const { return {this, oldest()}; }
    const_iterator end() const { return {this, total_}; }

private:
    size_t capacity_;
    size_t total_ = 0;
    std::vector<T> items_; // the item at place p is at p % capacity_
};

} // namespace platform
