#pragma once

#include "platform/progress/drawing.h"

#include <filesystem>

namespace kr {

// A PDF of A4 pages written with cairo, for printing. Coordinates are points from the top left (595 x 842).
class pdf_page : public drawing {
  public:
    static constexpr double width = 595.0;
    static constexpr double height = 842.0;

    explicit pdf_page(const std::filesystem::path& file);
    ~pdf_page();

    // Ends this page; what is drawn next goes on a new one.
    void next_page();
    // Ends the last page and closes the file; false (logged) when cairo could not write it.
    bool finish();

  private:
    std::filesystem::path file_;
};

} // namespace kr
