#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace parlune {

// The texts of one register list, in insertion order, as UTF-8.
//
// All texts share one buffer and each item costs one offset, so a list of
// hundreds of thousands of items loads without an allocation per item and
// stays close to the size of the file it came from.
class ItemList {
public:
    ItemList() = default;

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t index) const;

    void append(std::string_view utf8);
    void removeAt(std::size_t index);
    void clear();
    void reserve(std::size_t items, std::size_t bytes);

    // Total bytes of all texts, which lets a writer size its buffer once.
    std::size_t textBytes() const { return text_.size(); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const ItemList* list, std::size_t index) : list_(list), index_(index) {}
        std::string_view operator*() const { return (*list_)[index_]; }
        const_iterator& operator++() { ++index_; return *this; }
        const_iterator operator++(int) { auto old = *this; ++index_; return old; }
        bool operator==(const const_iterator&) const = default;

    private:
        const ItemList* list_ = nullptr;
        std::size_t index_ = 0;
    };

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    friend bool operator==(const ItemList& a, const ItemList& b)
    {
        return a.ends_ == b.ends_ && a.text_ == b.text_;
    }

private:
    std::string text_;
    std::vector<std::size_t> ends_;  // ends_[i] is one past the last byte of item i
};

}  // namespace parlune
