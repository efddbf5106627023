#pragma once

#include <stdexcept>

// What the report layer raises when a value cannot be reported: an hour the clock cannot start
// at, a duration too long to print. A range error, as the formatter's failure has always been;
// what() is the text the user reads (UTF-8).
class ReportError : public std::range_error {
public:
    using std::range_error::range_error;
};
