#include "frame/exception.h"

Exception::Exception(const char *, const std::string &message, int app_error_number)
    : message_(message), app_error_number_(app_error_number) {}

const char *Exception::what() const noexcept { return message_.c_str(); }
