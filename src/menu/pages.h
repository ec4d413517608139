#pragma once
// Where a run button lives: 25 pages of 15 buttons, each button one record of menustor.dat, and the
// administrator's record after them. Page moves and the main menu's grid of three columns of five.
// Every page size, page count and record base in the program comes from here.
#include <optional>

#include "data/records.h"

namespace menu {

inline constexpr int kPageCount = static_cast<int>(data::kPageCount);          // 25
inline constexpr int kButtonsPerPage = static_cast<int>(data::kButtonsPerPage);  // 15
inline constexpr int kButtonCount = kPageCount * kButtonsPerPage;                // 375
inline constexpr long kAdminRecord = data::kAdminRecord;                         // 376

// The main menu shows a page as three columns of five buttons: slots 1..5 down the first column,
// 6..10 the second, 11..15 the third.
inline constexpr int kGridColumns = 3;
inline constexpr int kGridRows = kButtonsPerPage / kGridColumns;
static_assert(kGridColumns * kGridRows == kButtonsPerPage);

// A run button: page 1..25, slot 1..15 on that page.
struct Address {
  int page = 1;
  int slot = 1;
  bool operator==(const Address&) const = default;
};

bool isPage(int page);
bool isSlot(int slot);
bool isAddress(const Address& a);

// The record before the page's first button: (page - 1) * 15. Slot s of the page is record
// pageBase(page) + s.
int pageBase(int page);
// The page whose base that is (the inverse of pageBase).
int pageOfBase(int base);
// The record of a button, 1..375, and back; a record outside 1..375 is no button.
long recordOf(const Address& a);
std::optional<Address> addressOf(long record);

// The page shown for a stored lastPage: below 1 is page 1, past the last page is the last page.
int pageToShow(int lastPage);
// One page on or back; nothing past the first or the last page (no wrap-around).
std::optional<int> pageStep(int page, bool forward);

// The grid: a slot's column and row (0-based), the slot at a column and row, and the slot that an
// arrow key moves to from `slot` (rows and columns stop at the edges: the same slot at an edge).
int gridColumn(int slot);
int gridRow(int slot);
int slotAt(int column, int row);
int gridMove(int slot, int rowStep, int columnStep);

}  // namespace menu
