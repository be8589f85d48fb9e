#pragma once

#include <cstdint>
#include <string>

// SQLite hands every column to a row callback as text (or null for NULL). These read one column
// text by the rules of the configuration tables.

// Leading blanks, an optional sign, then digits up to the first other character; 0 for null or no
// digits. Values beyond 32 bits saturate rather than wrap.
int readIntColumnSlow(const char* text);
// Inline: every row of every table goes through it. Plain digits of up to nine places, the usual
// column, never overflow and need no further checks.
inline int readIntColumn(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    int value = 0;
    int i = 0;
    for (; i < 9 && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    if (i > 0 && text[i] == '\0') {
        return value;
    }
    return readIntColumnSlow(text);
}

// The text unchanged; empty for null.
std::string readTextColumn(const char* text);

// An integer column widened to float (the tables hold whole numbers there).
float readFloatColumn(const char* text);

// The leading decimal number; a plain integer is read exactly in 64 bits, a number with a fraction
// or exponent through a double and truncated. Negative numbers give 0, numbers beyond 64 bits the
// largest value.
uint64_t readU64Column(const char* text);

// The column texts of one row. Columns past the row's end read as NULL, so a short row cannot be
// read past its end.
class RowColumns {
public:
    RowColumns(char** columns, int count) : columns_(columns), count_(columns ? count : 0) {}

    const char* raw(int index) const { return index >= 0 && index < count_ ? columns_[index] : nullptr; }
    int Int(int index) const { return readIntColumn(raw(index)); }
    std::string Text(int index) const { return readTextColumn(raw(index)); }
    float Float(int index) const { return readFloatColumn(raw(index)); }
    uint64_t U64(int index) const { return readU64Column(raw(index)); }

    // Fills the fields from consecutive columns, the first from column `first`, each read by its
    // field's type.
    template <class... Fields>
    void read(int first, Fields&... fields) const {
        int index = first;
        (readInto(index++, fields), ...);
    }

private:
    void readInto(int index, int& field) const { field = Int(index); }
    void readInto(int index, float& field) const { field = Float(index); }
    void readInto(int index, uint64_t& field) const { field = U64(index); }
    void readInto(int index, std::string& field) const { field = Text(index); }

    char** columns_;
    int count_;
};
