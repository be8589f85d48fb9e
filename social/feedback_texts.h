#pragma once

#include <cstddef>
#include <string>

#include "core/util/global_time.h"

// The texts of the support-mail screens that follow from a mail's fields.
namespace feedback {

// The issue types 1..4; 5 is none chosen.
constexpr int kNoIssueType = 5;

// String ids; 0 (an empty text) for any other type or status.
int writeTypeStringOf(int type);   // the write page's drop-down
int listTypeStringOf(int type);    // the replies list
int statusStringOf(int status);

// A mail number: four digits below 1000, as it is from there.
std::string mailNumberText(int fid);

// At most `limit` bytes of `issue` ending on a character boundary, then "..."; the text as it is
// when it fits. Never splits a UTF-8 character, even in invalid text.
constexpr std::size_t kIssueShownBytes = 17;
std::string shortenIssue(const std::string& issue, std::size_t limit = kIssueShownBytes);

// "<month> <day> <year> <hour>:<MM>" with the UTC label after it; the answer window puts a comma
// after the month.
std::string dateText(const GlobalTime& time, bool commaAfterMonth);

}  // namespace feedback
