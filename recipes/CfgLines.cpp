/*
 * Keeps a list of text lines as offset and size spans over one byte buffer, so changing a line
 * appends its new text and redirects its span while the other lines stay put. Replaced bytes
 * remain as waste until compaction packs the live ones into a fresh buffer. Growth and compaction
 * both move the bytes, so a view of a line taken earlier must not be used after Set or push_back.
 * Large buffers and span lists pass through a process-wide spare slot, guarded by one lock, for
 * later lists to reuse.
 */
#include "recipes/CfgLines.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace mOptimize {

namespace {

// One spare buffer and span list, the largest recently freed; lists are
// made and freed on any thread.
constexpr std::size_t kMinKept = 64 * 1024;
constexpr std::size_t kMaxKept = 32 * 1024 * 1024;
SRWLOCK gSpareLock = SRWLOCK_INIT;
char* gSpareBuffer = nullptr;
// Changes together with gSpareBuffer under the lock: no spare means null and 0, so a first buffer
// of keepable size is larger and gets stored.
std::size_t gSpareCapacity = 0;
std::vector<CfgLines::Span>* gSpareSpans = nullptr;  // made on first use, never freed

}  // namespace

// capacity goes in as the least size needed and comes back as the real size, which a reused spare
// can exceed: a request for 100 KB may return 5 MB. The bytes are uninitialised.
std::unique_ptr<char[]> CfgLines::NewBuffer(std::size_t& capacity)
{
    if (capacity >= kMinKept && capacity <= kMaxKept) {
        AcquireSRWLockExclusive(&gSpareLock);
        if (gSpareBuffer != nullptr && gSpareCapacity >= capacity) {
            std::unique_ptr<char[]> spare(gSpareBuffer);
            capacity = gSpareCapacity;
            // The slot is emptied before the lock opens, so two threads can't be given the same
            // buffer.
            gSpareBuffer = nullptr;
            gSpareCapacity = 0;
            ReleaseSRWLockExclusive(&gSpareLock);
            return spare;
        }
        ReleaseSRWLockExclusive(&gSpareLock);
    }
    return std::unique_ptr<char[]>(new char[capacity]);
}

std::vector<CfgLines::Span> CfgLines::NewSpans()
{
    std::vector<Span> spans;
    AcquireSRWLockExclusive(&gSpareLock);
    if (gSpareSpans != nullptr) spans.swap(*gSpareSpans);
    ReleaseSRWLockExclusive(&gSpareLock);
    // Drops the old spans but keeps their room. No lock is needed, as the list now belongs to this
    // call alone.
    spans.clear();
    return spans;
}

// Buffer and span list are offered separately, and each displaces the spare only when larger: with
// a 1 MB spare, a 3 MB buffer is kept and the 1 MB one is freed after the lock opens. What isn't
// taken is freed with the members.
CfgLines::~CfgLines()
{
    const bool keepBuffer = data_ && capacity_ >= kMinKept && capacity_ <= kMaxKept;
    const bool keepSpans = spans_.capacity() * sizeof(Span) >= kMinKept && spans_.capacity() * sizeof(Span) <= kMaxKept;
    if (!keepBuffer && !keepSpans) return;
    char* freeBuffer = nullptr;
    std::vector<Span> freeSpans;
    AcquireSRWLockExclusive(&gSpareLock);
    if (keepBuffer) {
        if (gSpareCapacity < capacity_) {
            freeBuffer = gSpareBuffer;
            gSpareBuffer = data_.release();
            gSpareCapacity = capacity_;
        }
    }
    if (keepSpans) {
        if (gSpareSpans == nullptr) gSpareSpans = new (std::nothrow) std::vector<Span>();
        if (gSpareSpans != nullptr && gSpareSpans->capacity() < spans_.capacity()) {
            gSpareSpans->swap(spans_);
            freeSpans.swap(spans_);  // the smaller list, freed outside the lock
        }
    }
    ReleaseSRWLockExclusive(&gSpareLock);
    delete[] freeBuffer;
}

CfgLines::CfgLines(std::size_t count) : spans_(count, Span{0, 0}) {}

CfgLines::CfgLines(std::initializer_list<std::string_view> lines)
{
    std::size_t total = 0;
    for (std::string_view line : lines) total += line.size();
    Reserve(total);
    spans_.reserve(lines.size());
    for (std::string_view line : lines) push_back(line);
}

// The spans must lie within the first size bytes and not overlap, since waste is later computed as
// used_ minus the sum of their sizes.
CfgLines::CfgLines(std::unique_ptr<char[]> buffer, std::size_t size, std::size_t capacity, std::vector<Span> spans)
    : data_(std::move(buffer)), used_(size), capacity_(capacity), spans_(std::move(spans))
{
    for (const Span& s : spans_) liveBytes_ += s.size;
}

CfgLines::CfgLines(const CfgLines& other)
{
    // The copy holds the live lines only.
    Reserve(other.liveBytes_);
    spans_.reserve(other.spans_.size());
    for (std::string_view line : other) push_back(line);
}

CfgLines::CfgLines(CfgLines&& other) noexcept
    : data_(std::move(other.data_)), used_(other.used_), capacity_(other.capacity_), liveBytes_(other.liveBytes_),
      spans_(std::move(other.spans_))
{
    // Zeroed so the emptied list can be filled again: with the old capacity left in place, Store
    // would copy into a null buffer.
    other.used_ = other.capacity_ = other.liveBytes_ = 0;
    other.spans_.clear();
}

CfgLines& CfgLines::operator=(const CfgLines& other)
{
    // The copy is complete before this list changes, so a failed allocation leaves the old lines
    // intact.
    if (this != &other) *this = CfgLines(other);
    return *this;
}

CfgLines& CfgLines::operator=(CfgLines&& other) noexcept
{
    if (this != &other) {
        data_ = std::move(other.data_);
        used_ = other.used_;
        capacity_ = other.capacity_;
        liveBytes_ = other.liveBytes_;
        spans_ = std::move(other.spans_);
        other.used_ = other.capacity_ = other.liveBytes_ = 0;
        other.spans_.clear();
    }
    return *this;
}

void CfgLines::Reserve(std::size_t capacity)
{
    if (capacity <= capacity_) return;
    std::unique_ptr<char[]> bigger(new char[capacity]);
    if (used_ > 0) std::memcpy(bigger.get(), data_.get(), used_);
    data_ = std::move(bigger);
    capacity_ = capacity;
}

// Appends text and answers its offset. Growth takes the larger of the exact need and one and a
// half times the capacity plus 256: a full 1000-byte buffer asked for 1 more byte becomes 1756.
// Empty text needs no buffer at all.
std::size_t CfgLines::Store(std::string_view text)
{
    if (text.empty()) return used_;
    if (capacity_ - used_ < text.size()) {
        // text may be a view into the buffer that is about to move.
        const char* old = data_.get();
        const bool inside = old != nullptr && text.data() >= old && text.data() < old + used_;
        const std::size_t from = inside ? static_cast<std::size_t>(text.data() - old) : 0;
        Reserve(std::max(used_ + text.size(), capacity_ + capacity_ / 2 + 256));
        if (inside) text = std::string_view(data_.get() + from, text.size());
    }
    const std::size_t at = used_;
    std::memcpy(data_.get() + at, text.data(), text.size());
    used_ += text.size();
    return at;
}

// i must be below the line count; it isn't checked. The new text is stored before the span
// changes, so text may be a view of the very line it replaces.
void CfgLines::Set(std::size_t i, std::string_view text)
{
    const std::size_t at = Store(text);
    liveBytes_ = liveBytes_ - spans_[i].size + text.size();
    spans_[i] = Span{at, text.size()};
    CompactIfWasteful();
}

void CfgLines::push_back(std::string_view text)
{
    const std::size_t at = Store(text);
    spans_.push_back(Span{at, text.size()});
    liveBytes_ += text.size();
    CompactIfWasteful();
}

void CfgLines::clear()
{
    spans_.clear();
    used_ = 0;
    liveBytes_ = 0;
}

void CfgLines::CompactIfWasteful()
{
    // Replaced texts stay in the buffer until they take more room than the
    // lines (and at least 1 MB): a method that rewrites every line many
    // times then still needs about twice the file's size, and the work of
    // compacting is paid for by the replacements before it.
    const std::size_t waste = used_ - liveBytes_;
    // With 3 MB of lines, 3 MB of waste is still tolerated and one byte more triggers packing;
    // with 200 KB of lines, packing waits for 1 MB of waste.
    if (waste <= liveBytes_ || waste < (1u << 20)) return;
    std::unique_ptr<char[]> packed(new char[liveBytes_ + liveBytes_ / 2 + 256]);
    std::size_t at = 0;
    for (Span& s : spans_) {
        if (s.size > 0) std::memcpy(packed.get() + at, data_.get() + s.offset, s.size);
        s.offset = at;
        at += s.size;
    }
    capacity_ = liveBytes_ + liveBytes_ / 2 + 256;
    data_ = std::move(packed);
    used_ = at;
}

std::string CfgLines::Joined() const
{
    std::string bytes;
    bytes.reserve(liveBytes_);
    ForEachPiece([&](const char* data, std::size_t size) { bytes.append(data, size); });
    return bytes;
}

// Compares line by line, ignoring where the bytes lie in each buffer. Lists that join to the same
// bytes but are split differently are unequal.
bool operator==(const CfgLines& a, const CfgLines& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace mOptimize
