// The line list of a configuration file.
//
// A cfg file of 100,000 lines must not cost 100,000 heap blocks: the lines
// are parts of one text buffer (the file's bytes as read, followed by the
// texts of lines changed or added since), and the list holds only where
// each line starts and how long it is. Reading a line gives a view of it;
// changing a line adds its new text to the buffer.
//
// A view from operator[], front(), back() or an iterator stays valid until
// the list is next changed (Set, push_back, clear, assignment), like a
// reference into a std::vector.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mOptimize {

class CfgLines {
public:
    // Where a line's bytes are in the buffer.
    struct Span {
        std::size_t offset;
        std::size_t size;
    };

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        std::string_view operator*() const { return lines_->operator[](index_); }
        std::string_view operator[](difference_type n) const { return lines_->operator[](index_ + n); }
        const_iterator& operator++() { ++index_; return *this; }
        const_iterator operator++(int) { const_iterator old = *this; ++index_; return old; }
        const_iterator& operator--() { --index_; return *this; }
        const_iterator operator--(int) { const_iterator old = *this; --index_; return old; }
        const_iterator& operator+=(difference_type n) { index_ += n; return *this; }
        const_iterator& operator-=(difference_type n) { index_ -= n; return *this; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) { return a.index_ != b.index_; }
        friend bool operator<(const const_iterator& a, const const_iterator& b) { return a.index_ < b.index_; }
        friend bool operator>(const const_iterator& a, const const_iterator& b) { return a.index_ > b.index_; }
        friend bool operator<=(const const_iterator& a, const const_iterator& b) { return a.index_ <= b.index_; }
        friend bool operator>=(const const_iterator& a, const const_iterator& b) { return a.index_ >= b.index_; }

    private:
        friend class CfgLines;
        const_iterator(const CfgLines* lines, std::size_t index) : lines_(lines), index_(index) {}
        const CfgLines* lines_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = std::string_view;
    using const_reference = std::string_view;

    CfgLines() = default;
    // count empty lines.
    explicit CfgLines(std::size_t count);
    CfgLines(std::initializer_list<std::string_view> lines);
    // Lines that are the given parts of a buffer of capacity bytes whose
    // first size bytes are set (each span within them); the list owns it.
    CfgLines(std::unique_ptr<char[]> buffer, std::size_t size, std::size_t capacity, std::vector<Span> spans);
    CfgLines(const CfgLines& other);
    CfgLines(CfgLines&& other) noexcept;
    ~CfgLines();
    CfgLines& operator=(const CfgLines& other);
    CfgLines& operator=(CfgLines&& other) noexcept;

    std::size_t size() const { return spans_.size(); }
    bool empty() const { return spans_.empty(); }
    std::string_view operator[](std::size_t i) const { return {data_.get() + spans_[i].offset, spans_[i].size}; }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[spans_.size() - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, spans_.size()); }

    // Line i becomes text (which may be a view of a line of this list).
    void Set(std::size_t i, std::string_view text);
    // Adds text as a new last line (which may be a view of a line of this list).
    void push_back(std::string_view text);
    void clear();

    // The lines joined: the file's bytes.
    std::string Joined() const;
    // The joined bytes as the fewest pieces of the buffer that follow each
    // other in it (unchanged lines of a file read are one piece): calls
    // put(const char* data, size_t size) for each, in order.
    template <typename Put>
    void ForEachPiece(Put&& put) const
    {
        std::size_t i = 0;
        while (i < spans_.size()) {
            const std::size_t start = spans_[i].offset;
            std::size_t end = start + spans_[i].size;
            for (++i; i < spans_.size() && spans_[i].offset == end; ++i) end += spans_[i].size;
            if (end > start) put(data_.get() + start, end - start);
        }
    }

    // A buffer of at least the given capacity (its capacity is set) and an
    // empty span list for a new list. The buffers of the last large list
    // freed are handed out again: memory the program has not touched yet
    // costs a page fault per 4 KB, about as much as reading the file.
    static std::unique_ptr<char[]> NewBuffer(std::size_t& capacity);
    static std::vector<Span> NewSpans();

    friend bool operator==(const CfgLines& a, const CfgLines& b);
    friend bool operator!=(const CfgLines& a, const CfgLines& b) { return !(a == b); }

private:
    // Appends text to the buffer; answers its offset.
    std::size_t Store(std::string_view text);
    void Reserve(std::size_t capacity);
    // Rewrites the buffer with the live lines only, once replaced texts
    // take more room than the lines themselves.
    void CompactIfWasteful();

    std::unique_ptr<char[]> data_;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
    std::size_t liveBytes_ = 0;  // sum of the lines' sizes
    std::vector<Span> spans_;
};

}  // namespace mOptimize
