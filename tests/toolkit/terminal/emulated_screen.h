#pragma once
// A small terminal emulator for the output ncurses sends an xterm: what a user would see, cell by
// cell, with the colours and boldness each cell shows in. A sequence it does not know is noted in
// `unknown`, so a test never passes on output it did not understand.
#include <cstdint>
#include <string>
#include <vector>

namespace termtest {

class EmulatedScreen {
 public:
  struct Cell {
    char32_t ch = U' ';
    int fore = -1, back = -1;  // ANSI colour numbers 0..15; -1 the terminal's own default
    bool bold = false;
  };

  EmulatedScreen(int rows, int cols) : rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows * cols)) {}

  const Cell& at(int row, int col) const { return cells_[static_cast<std::size_t>(row * cols_ + col)]; }
  int cursorRow() const { return row_; }
  int cursorCol() const { return col_; }
  std::vector<std::string> unknown;

  void feed(const std::string& bytes) {
    for (unsigned char b : bytes) byte(b);
  }

 private:
  Cell& cell(int row, int col) { return cells_[static_cast<std::size_t>(row * cols_ + col)]; }

  void byte(unsigned char b) {
    if (state_ == State::Escape) return escape(b);
    if (state_ == State::Osc) return osc(b);
    if (state_ == State::Charset) {
      state_ = State::Text;
      return;
    }
    if (state_ == State::Csi) return csi(b);
    if (utf8Left_ > 0) {
      if ((b & 0xC0) != 0x80) {
        unknown.push_back("broken UTF-8");
        utf8Left_ = 0;
        return;
      }
      cp_ = (cp_ << 6) | (b & 0x3F);
      if (--utf8Left_ == 0) print(cp_);
      return;
    }
    if (b == 0x1B) {
      state_ = State::Escape;
      return;
    }
    if (b >= 0xF0) return startUtf8(b & 0x07, 3);
    if (b >= 0xE0) return startUtf8(b & 0x0F, 2);
    if (b >= 0xC0) return startUtf8(b & 0x1F, 1);
    if (b >= 0x80) return unknown.push_back("stray UTF-8 byte");
    switch (b) {
      case '\r': col_ = 0; wrap_ = false; return;
      case '\n': lineFeed(); return;
      case '\b': if (col_ > 0) --col_; wrap_ = false; return;
      default: break;
    }
    if (b < 0x20 || b == 0x7F) return unknown.push_back("control byte " + std::to_string(b));
    print(b);
  }

  void startUtf8(char32_t first, int left) {
    cp_ = first;
    utf8Left_ = left;
  }

  void escape(unsigned char b) {
    state_ = State::Text;
    if (b == '[') {
      state_ = State::Csi;
      params_.clear();
    } else if (b == '(' || b == ')') {
      state_ = State::Charset;
    } else if (b == ']') {
      state_ = State::Osc;
      params_.clear();
    } else if (b != '=' && b != '>' && b != '7' && b != '8' && b != '\\') {  // ESC \ ends a string
      unknown.push_back(std::string("ESC ") + static_cast<char>(b));
    }
  }

  // An operating system command, up to BEL or ESC \. Only the palette's reset (104, which ncurses
  // sends when it takes the screen back) leaves the cells as they were.
  void osc(unsigned char b) {
    if (b != 0x07 && b != 0x1B) {
      params_ += static_cast<char>(b);
      return;
    }
    state_ = b == 0x1B ? State::Escape : State::Text;
    if (params_ != "104") unknown.push_back("OSC " + params_);
  }

  void csi(unsigned char b) {
    if ((b >= '0' && b <= '9') || b == ';' || b == '?' || b == '>') {
      params_ += static_cast<char>(b);
      return;
    }
    state_ = State::Text;
    const bool priv = !params_.empty() && (params_[0] == '?' || params_[0] == '>');
    std::vector<int> p;
    std::string num;
    for (char ch : priv ? params_.substr(1) : params_) {
      if (ch == ';') {
        p.push_back(num.empty() ? -1 : std::stoi(num));
        num.clear();
      } else {
        num += ch;
      }
    }
    p.push_back(num.empty() ? -1 : std::stoi(num));
    auto arg = [&p](std::size_t i, int dflt) { return i < p.size() && p[i] >= 0 ? p[i] : dflt; };
    if (priv) {
      if (b != 'h' && b != 'l') unknown.push_back("CSI ? " + params_ + static_cast<char>(b));
      return;
    }
    wrap_ = false;
    switch (b) {
      case 'H': case 'f': row_ = clampRow(arg(0, 1) - 1); col_ = clampCol(arg(1, 1) - 1); return;
      case 'G': case '`': col_ = clampCol(arg(0, 1) - 1); return;
      case 'd': row_ = clampRow(arg(0, 1) - 1); return;
      case 'A': row_ = clampRow(row_ - arg(0, 1)); return;
      case 'B': row_ = clampRow(row_ + arg(0, 1)); return;
      case 'C': col_ = clampCol(col_ + arg(0, 1)); return;
      case 'D': col_ = clampCol(col_ - arg(0, 1)); return;
      case 'X': erase(row_, col_, col_ + arg(0, 1)); return;
      case 'K': {
        const int mode = arg(0, 0);
        erase(row_, mode == 0 ? col_ : 0, mode == 1 ? col_ + 1 : cols_);
        return;
      }
      case 'J': {
        const int mode = arg(0, 0);
        if (mode == 2 || mode == 3) {
          for (int r = 0; r < rows_; ++r) erase(r, 0, cols_);
        } else if (mode == 0) {
          erase(row_, col_, cols_);
          for (int r = row_ + 1; r < rows_; ++r) erase(r, 0, cols_);
        } else {
          unknown.push_back("CSI 1 J");
        }
        return;
      }
      case 'b': for (int i = arg(0, 1); i > 0; --i) print(last_); return;
      case 'm': sgr(p); return;
      case 'r': case 't': case 'l': case 'h': return;  // scroll region, window ops, modes
      default: unknown.push_back("CSI " + params_ + static_cast<char>(b));
    }
  }

  void sgr(const std::vector<int>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      const int v = p[i] < 0 ? 0 : p[i];
      if (v == 0) pen_ = Cell{};
      else if (v == 1) pen_.bold = true;
      else if (v == 22) pen_.bold = false;
      else if (v >= 30 && v <= 37) pen_.fore = v - 30;
      else if (v == 39) pen_.fore = -1;
      else if (v >= 40 && v <= 47) pen_.back = v - 40;
      else if (v == 49) pen_.back = -1;
      else if (v >= 90 && v <= 97) pen_.fore = v - 90 + 8;
      else if (v >= 100 && v <= 107) pen_.back = v - 100 + 8;
      else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
        (v == 38 ? pen_.fore : pen_.back) = p[i + 2];
        i += 2;
      } else unknown.push_back("SGR " + std::to_string(v));
    }
  }

  void print(char32_t ch) {
    if (wrap_) {
      col_ = 0;
      lineFeed();
    }
    Cell& c = cell(row_, col_);
    c = pen_;
    c.ch = ch;
    last_ = ch;
    if (col_ + 1 < cols_) ++col_;
    else wrap_ = true;
  }

  void lineFeed() {
    wrap_ = false;
    if (row_ + 1 < rows_) {
      ++row_;
      return;
    }
    cells_.erase(cells_.begin(), cells_.begin() + cols_);
    cells_.resize(static_cast<std::size_t>(rows_ * cols_));
    erase(rows_ - 1, 0, cols_);
  }

  // Erased cells take the current background, as on an xterm.
  void erase(int row, int from, int to) {
    for (int c = from; c < to && c < cols_; ++c) {
      Cell& e = cell(row, c);
      e = Cell{};
      e.fore = pen_.fore;
      e.back = pen_.back;
    }
  }

  int clampRow(int r) const { return r < 0 ? 0 : r >= rows_ ? rows_ - 1 : r; }
  int clampCol(int c) const { return c < 0 ? 0 : c >= cols_ ? cols_ - 1 : c; }

  enum class State { Text, Escape, Charset, Csi, Osc };
  int rows_, cols_;
  std::vector<Cell> cells_;
  State state_ = State::Text;
  std::string params_;
  char32_t cp_ = 0;
  int utf8Left_ = 0;
  int row_ = 0, col_ = 0;
  bool wrap_ = false;
  Cell pen_{};
  char32_t last_ = U' ';
};

}  // namespace termtest
