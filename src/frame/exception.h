// The program's own exception: a message and an application error number.
#pragma once

#include <exception>
#include <string>

// Application error numbers.
enum {
  APPERR_CORRUPT_PACKAGE = 1, // a package file failed its check
  APPERR_IO_ERROR = 2,        // input or output failed
};

class Exception : public std::exception {
public:
  // where names the throwing place for the reader of the code; it is not kept.
  Exception(const char *where, const std::string &message, int app_error_number);
  ~Exception() override = default;
  const char *what() const noexcept override;
  int errNo() const { return app_error_number_; }

private:
  std::string message_;
  int app_error_number_;
};
