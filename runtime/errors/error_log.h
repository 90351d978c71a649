// The error log of the data directory: one line per error the user chose to record before
// quitting, with the date, the time and the description.
#pragma once
#include <string>

#include "runtime/fs/fs.h"
#include "runtime/value/date.h"
#include "runtime/value/error.h"

namespace rt {

inline constexpr const char* kErrorLogName = "ERROR.LOG";

// Appends "dd/mm/yyyy hh:mm:ss description: subject" and CR LF to ERROR.LOG in the data
// directory, creating it when missing. False when the file cannot be written.
bool appendErrorLog(const fs::Names& names, const Clock& clock, const Error& error);

}  // namespace rt
