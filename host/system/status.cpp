/*
 * Maps each Status to its enumerator's spelling as a string literal, so the result is never null
 * and must not be freed.
 */
#include "host/system/status.hpp"

namespace host {

const char* statusName(Status s) {
  switch (s) {
    case Status::Ok: return "Ok";
    case Status::InvalidObject: return "InvalidObject";
    case Status::InvalidArgument: return "InvalidArgument";
    case Status::NotFound: return "NotFound";
    case Status::AlreadyExists: return "AlreadyExists";
    case Status::AlreadyRunning: return "AlreadyRunning";
    case Status::Failed: return "Failed";
    case Status::OutOfMemory: return "OutOfMemory";
    case Status::Unsupported: return "Unsupported";
    case Status::IoError: return "IoError";
  }
  // Reached only by a value outside the enumerators, such as a cast 99; having no default lets
  // compilers warn of a missing case.
  return "?";
}

}  // namespace host
