/*
 * Keeps the text screen as one flat array of bytes, row after row, with a cursor that says where
 * the next byte goes. Write is the one method that places text; Row, IsBlank and ClipboardText
 * read the array back. Changes to the cells raise revision_, while a bare cursor move does not.
 */
#include "screen/text_layer.h"

#include <algorithm>

#include "screen/text/cp932_bytes.h"

namespace glidebox {

namespace {
constexpr char kBlank = ' ';
constexpr std::size_t kCellCount = static_cast<std::size_t>(TextLayer::kColumns) * TextLayer::kRows;
}  // namespace

TextLayer::TextLayer() : cells_(kCellCount, kBlank) {}

void TextLayer::Clear() {
  std::fill(cells_.begin(), cells_.end(), kBlank);
  cursor_column_ = 0;
  cursor_row_ = 0;
  ++revision_;
}

void TextLayer::Write(std::string_view cp932) {
  auto next_row = [this] {
    cursor_column_ = 0;
    if (cursor_row_ + 1 < kRows) {
      ++cursor_row_;
      return;
    }
    // Past the last row: everything moves up one row and the last row is blank.
    std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kColumns, cells_.end(), kBlank);
    ++revision_;
  };
  // Does not check the column: Write keeps it below kColumns before each character.
  auto put = [this](char byte) {
    cells_[static_cast<std::size_t>(cursor_row_) * kColumns + cursor_column_] = byte;
    ++cursor_column_;
    ++revision_;
  };

  for (std::size_t i = 0; i < cp932.size(); ++i) {
    const char byte = cp932[i];
    if (byte == '\r') {
      cursor_column_ = 0;
      continue;
    }
    if (byte == '\n') {
      const int column = cursor_column_;
      next_row();
      cursor_column_ = column;  // a line feed keeps the column
      continue;
    }
    // At column 79, 79 + 2 exceeds 80, so the pair starts on the next row.
    if (Cp932CharLengthAt(cp932, i) == 2) {
      // A two-byte character never splits across rows: the last cell stays blank.
      if (cursor_column_ + 2 > kColumns) next_row();
      put(byte);
      put(cp932[++i]);
    } else {
      put(byte);
    }
    // Wraps as soon as a row is full, so filling the bottom-right cell scrolls at once.
    if (cursor_column_ >= kColumns) next_row();
  }
}

std::string_view TextLayer::Row(int row) const {
  if (row < 0 || row >= kRows) return {};
  return std::string_view(cells_.data() + static_cast<std::size_t>(row) * kColumns, kColumns);
}

bool TextLayer::IsBlank() const {
  return std::all_of(cells_.begin(), cells_.end(), [](char c) { return c == kBlank; });
}

std::string TextLayer::ClipboardText() const {
  std::string text;
  for (int row = 0; row < kRows; ++row) {
    std::string_view cells = Row(row);
    const std::size_t end = cells.find_last_not_of(kBlank);
    // A row of blanks adds nothing, not even a line end.
    if (end == std::string_view::npos) continue;
    text.append(cells.substr(0, end + 1));
    text.append("\r\n");
  }
  return text;
}

}  // namespace glidebox
