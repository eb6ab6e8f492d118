#include <gtest/gtest.h>

#include <windows.h>

#include "frame/system.h"

// The texts go into log lines and boxes: no line end of the system's own may end them.
TEST(SystemErrorText, TheSystemsTextWithoutItsLineEnd) {
  for (unsigned long code : {ERROR_ACCESS_DENIED, ERROR_FILE_NOT_FOUND, ERROR_SHARING_VIOLATION, ERROR_INVALID_DATA}) {
    const std::string text = system_error_text(code);
    EXPECT_FALSE(text.empty()) << code;
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << code << ": " << text;
    EXPECT_NE(text.back(), ' ') << code;
  }
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(system_error_text(0), system_error_text(ERROR_ACCESS_DENIED));
}
