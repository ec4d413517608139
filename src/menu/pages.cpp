#include "menu/pages.h"

#include <algorithm>

namespace menu {

bool isPage(int page) { return page >= 1 && page <= kPageCount; }
bool isSlot(int slot) { return slot >= 1 && slot <= kButtonsPerPage; }
bool isAddress(const Address& a) { return isPage(a.page) && isSlot(a.slot); }

int pageBase(int page) { return (page - 1) * kButtonsPerPage; }
int pageOfBase(int base) { return base / kButtonsPerPage + 1; }

long recordOf(const Address& a) { return pageBase(a.page) + a.slot; }

std::optional<Address> addressOf(long record) {
  if (record < 1 || record > kButtonCount) return std::nullopt;
  const int r = static_cast<int>(record - 1);
  return Address{r / kButtonsPerPage + 1, r % kButtonsPerPage + 1};
}

int pageToShow(int lastPage) { return std::clamp(lastPage, 1, kPageCount); }

std::optional<int> pageStep(int page, bool forward) {
  const int to = forward ? page + 1 : page - 1;
  if (!isPage(to)) return std::nullopt;
  return to;
}

int gridColumn(int slot) { return (slot - 1) / kGridRows; }
int gridRow(int slot) { return (slot - 1) % kGridRows; }
int slotAt(int column, int row) { return column * kGridRows + row + 1; }

int gridMove(int slot, int rowStep, int columnStep) {
  const int column = std::clamp(gridColumn(slot) + columnStep, 0, kGridColumns - 1);
  const int row = std::clamp(gridRow(slot) + rowStep, 0, kGridRows - 1);
  return slotAt(column, row);
}

}  // namespace menu
