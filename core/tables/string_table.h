#pragma once

#include <string>

// Texts of the current language's string table, and the filling of their "%s1" to "%s4"
// placeholders.

// The text of string `id`, or an empty text when the table has no such row.
std::string safeGetStringData(int id);

// The template with "%s1" (then "%s2", "%s3", "%s4") replaced by the arguments in turn. Each pass
// works on the text the earlier passes left, replaces every occurrence left to right without
// rescanning what it inserted, and is skipped when its replacement is its own placeholder.
std::string composeStringData(const std::string& text, const std::string& a);
std::string composeStringData(const std::string& text, const std::string& a, const std::string& b);
std::string composeStringData(const std::string& text, const std::string& a, const std::string& b,
                              const std::string& c);
std::string composeStringData(const std::string& text, const std::string& a, const std::string& b,
                              const std::string& c, const std::string& d);

// Every occurrence of `from` replaced by `to`; unchanged when `from` is empty or equals `to`.
std::string replaceStringData(const std::string& text, const std::string& from, const std::string& to);

// Month 1-12, weekday 1 (Monday) to 7 (Sunday), day 1-31 as texts of the string table; empty out of
// range.
std::string getMonthString(int month);
std::string getWeekdayString(int weekday);
std::string getDayString(int day);
// The label written after dates on the support-mail screens.
std::string getUTCString();
