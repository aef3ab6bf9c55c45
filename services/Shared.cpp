#include "services/Shared.h"

#include <climits>
#include <cmath>
#include <locale>
#include <sstream>

namespace {

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the characters of a number, skipping blanks, tabs and line feeds
// wherever they stand.
class Reader {
public:
    explicit Reader(const std::string& t) : t_(t) {}
    // Moves past skipped characters and returns the next one without taking it, or '\0' at the
    // end. A carriage return is not skipped, so it ends a number.
    char Peek()
    {
        while (i_ < t_.size() && IsSkipped(t_[i_])) ++i_;
        return i_ < t_.size() ? t_[i_] : '\0';
    }
    // The character after the next one that counts, without taking either.
    char PeekSecond()
    {
        Peek();
        size_t j = i_ + 1;
        while (j < t_.size() && IsSkipped(t_[j])) ++j;
        return j < t_.size() ? t_[j] : '\0';
    }
    char Take()
    {
        char c = Peek();
        if (c) ++i_;
        return c;
    }
    size_t Pos() const { return i_; }
    void Rewind(size_t i) { i_ = i; }

private:
    // Only a reference is kept, so the text must outlive the reader.
    const std::string& t_;
    size_t i_ = 0;
};

}  // namespace

double LeadingNumber(const std::string& text) { return ReadLeadingNumber(text).value_or(0.0); }

std::optional<double> ReadLeadingNumber(const std::string& text)
{
    Reader r(text);
    if (r.Peek() == '&' && (r.PeekSecond() == 'H' || r.PeekSecond() == 'h')) {
        r.Take();
        r.Take();
        if (HexDigit(r.Peek()) < 0) return std::nullopt;
        double value = 0;
        while (HexDigit(r.Peek()) >= 0) value = value * 16 + HexDigit(r.Take());
        return value;
    }

    std::string number;
    if (r.Peek() == '+' || r.Peek() == '-') number += r.Take();
    bool digits = false;
    while (IsDigit(r.Peek())) {
        number += r.Take();
        digits = true;
    }
    if (r.Peek() == '.') {
        number += r.Take();
        while (IsDigit(r.Peek())) {
            number += r.Take();
            digits = true;
        }
    }
    if (!digits) return std::nullopt;
    if (r.Peek() == 'E' || r.Peek() == 'e') {
        // The exponent counts only when digits follow it.
        size_t mark = r.Pos();
        std::string exponent(1, 'e');
        r.Take();
        if (r.Peek() == '+' || r.Peek() == '-') exponent += r.Take();
        bool expDigits = false;
        while (IsDigit(r.Peek())) {
            exponent += r.Take();
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
        else
            r.Rewind(mark);
    }

    std::istringstream in(number);
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    if (in.fail()) {
        // Out of range: the stream gives the largest value with its sign.
        return number[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    return value;
}

bool IsNumberText(const std::string& t)
{
    if (t.size() > 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h')) {
        for (size_t i = 2; i < t.size(); ++i)
            if (HexDigit(t[i]) < 0) return false;
        return true;
    }
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < t.size() && IsDigit(t[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == t.size();
}

long long RoundHalfEven(double value)
{
    if (std::isnan(value)) return 0;
    // The bound is 2^63, one above LLONG_MAX; casting it or an infinity to long long would be
    // undefined.
    if (value >= 9.2233720368547758e18) return LLONG_MAX;
    if (value <= -9.2233720368547758e18) return LLONG_MIN;
    double whole = std::floor(value);
    double fraction = value - whole;
    // For -2.5, whole is -3 and fraction 0.5; -3 is odd, so the result is -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return static_cast<long long>(whole);
}
