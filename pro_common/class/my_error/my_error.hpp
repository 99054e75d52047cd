// Internal faults of the updater: my_error composes a five-line report when it is created;
// TransactionError appends a report to the error log and shows it; TransactionUnkownError
// reports the last error code of the platform. None of the three lets an exception escape.
#pragma once

#include <exception>
#include <string>

class my_error : public std::exception {
 public:
  // file: the raiser's source file (its folders are dropped); line: the raiser's line.
  my_error(const std::string& message, const std::string& file, int line);
  ~my_error() override = default;
  const char* what() const noexcept override { return text.c_str(); }

  std::string text;
};

// Flags: 2 = write the log entry, 1 = show a message box. maxLogSize 0 = no size limit.
void TransactionError(const std::exception& e, unsigned flags, int maxLogSize, const char* logFile);
void TransactionUnkownError(unsigned flags, int maxLogSize, const char* logFile);
