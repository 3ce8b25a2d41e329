// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace calc {

// What a calculation run needs from a window. Texts are UTF-8; boxes are named "Text1" … "Text62".
class WindowOperations {
  public:
    virtual ~WindowOperations() = default;

    virtual std::string readText(std::string_view box) = 0;
    virtual void writeText(std::string_view box, std::string_view text) = 0;
    // Returns only after the user has dismissed the warning.
    virtual void showWarning(std::string_view text) = 0;

  protected:
    WindowOperations() = default;
    WindowOperations(const WindowOperations&) = default;
    WindowOperations& operator=(const WindowOperations&) = default;
};

} // namespace calc
