#include "platform/trace.h"

#include <cinttypes>
#include <cmath>
#include <cstdlib>

namespace kr {

namespace {

void WriteLine(std::FILE* out, const TraceLine& line) {
    std::fprintf(out, "[%" PRIu64 "] %s\n", line.frame, line.text.c_str());
}

// The significant digits (no trailing zeros) and the decimal exponent of `value` printed with
// `precision` significant digits: value ≈ d.ddd × 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal ToDecimal(double value, int precision, std::string* text) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
    *text = buf;
    Decimal d;
    const char* p = buf;
    if (*p == '-') ++p;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits += *p;
    if (*p == 'e') d.exponent = std::atoi(p + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Plain notation for ordinary magnitudes, so a trace line reads "0.0001" and "250000", never "2.5e+05".
std::string Render(bool negative, const Decimal& d) {
    std::string out = negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent >= -5 && d.exponent <= 15) {
        if (d.exponent >= 0) {
            if (n <= d.exponent + 1) {
                out += d.digits;
                out.append(static_cast<size_t>(d.exponent + 1 - n), '0');
            } else {
                out += d.digits.substr(0, static_cast<size_t>(d.exponent + 1));
                out += '.';
                out += d.digits.substr(static_cast<size_t>(d.exponent + 1));
            }
        } else {
            out += "0.";
            out.append(static_cast<size_t>(-d.exponent - 1), '0');
            out += d.digits;
        }
        return out;
    }
    out += d.digits.substr(0, 1);
    if (n > 1) {
        out += '.';
        out += d.digits.substr(1);
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return out + exp;
}

}  // namespace

void Trace::Emit(std::string text) {
    lines_.push_back({frame_, std::move(text)});
    if (file_) {
        WriteLine(file_, lines_.back());
        // A crashed run must still leave its trace behind.
        std::fflush(file_);
    }
    // Older lines go in one block once twice the limit is reached, so an Emit stays cheap.
    if (keepAtMost_ > 0 && lines_.size() >= 2 * keepAtMost_) {
        const size_t gone = lines_.size() - keepAtMost_;
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(gone));
        mark_ = mark_ > gone ? mark_ - gone : 0;
    }
}

bool Trace::WriteTo(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    if (file_) std::fclose(file_);
    file_ = f;
    for (const auto& line : lines_) WriteLine(file_, line);
    std::fflush(file_);
    return true;
}

void Trace::PrintTail(std::FILE* out, size_t count) const {
    size_t start = lines_.size() > count ? lines_.size() - count : 0;
    for (size_t i = start; i < lines_.size(); ++i) WriteLine(out, lines_[i]);
}

Trace::~Trace() {
    if (file_) std::fclose(file_);
}

std::string Trace::Quote(std::string_view value) {
    bool bare = !value.empty();
    for (char c : value) {
        if (c == ' ' || c == '\t' || c == '"' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            bare = false;
            break;
        }
    }
    if (bare) return std::string(value);
    std::string out;
    out.reserve(value.size() + 2);
    out += '"';
    for (char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string Trace::Number(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return "0";  // -0 too: a trace reader has no use for the sign of zero
    const bool negative = value < 0;
    // Callers pass floats widened to double: a value a float holds exactly is printed with the fewest
    // digits that read back as that float (5.99f → "5.99", not "5.9899997711181641").
    const bool isFloat =
        std::isfinite(static_cast<float>(value)) && static_cast<double>(static_cast<float>(value)) == value;
    const int maxPrecision = isFloat ? 9 : 17;
    std::string text;
    for (int p = 1; p <= maxPrecision; ++p) {
        Decimal d = ToDecimal(value, p, &text);
        bool same = isFloat ? std::strtof(text.c_str(), nullptr) == static_cast<float>(value)
                            : std::strtod(text.c_str(), nullptr) == value;
        if (same || p == maxPrecision) return Render(negative, d);
    }
    return text;  // not reached
}

}  // namespace kr
