#pragma once

#include <QString>

// A duration or time of day in days, as text in one of eleven layouts (modes 0..10); any other
// mode gives "!FORMAT!". Throws ReportError (a range error) for 65,536 days or more
// and for a value that is not a number. No locale.
QString FormatDuration(int mode, double value);

// x rounded to the nearest integer, a tie going to the even one, whatever the rounding mode.
double RoundHalfEven(double x);
