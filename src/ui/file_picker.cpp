// The file picker: the names of the current directory that match a pattern, listed a page at
// a time in the left-side menu, with a "[Next]" item that pages on and wraps to the first page.
// Names are listed as the screen font shows them and returned with their host bytes.
#include "ui/file_picker.h"

#include <array>

#include "platform/disk.h"
#include "platform/graphics.h"
#include "platform/screen_text.h"
#include "text/text_limit.h"
#include "ui/menu_panel.h"
#include "ui/message_box.h"
#include "ui/pointer.h"

namespace clayvane {

namespace {

constexpr int kMaxPageSize = 30;
constexpr std::size_t kItemWidth = 8;

std::string padded(std::string text) {
  text.resize(kItemWidth, ' ');
  return text;
}

void reportSearchFailure(int status, std::string_view pattern) {
  if (status == kSearchNoMoreFiles) {
    messageBox("Can not found file " + std::string(pattern) + " on the active directory !");
  } else {
    messageBox("Failed to read disk.");
  }
}

}  // namespace

std::string filePicker(std::string_view patternText, std::uint8_t attribute) {
  const std::string pattern = capText(patternText);
  const int pageSize = getmaxy() == 199 ? 10 : kMaxPageSize;
  std::array<std::string, kMaxPageSize + 1> entries{};  // 1-based, like the page's items

  SearchRec search;
  int status = findFirst(pattern, attribute, search);
  if (status != kSearchFound) {
    reportSearchFailure(status, pattern);
    return {};
  }
  // The count only decides whether pages get a "[Next]" item; it is not limited to a byte, so
  // any number of names pages correctly.
  long matchCount = 0;
  do {
    ++matchCount;
    status = findNext(search);
  } while (status == kSearchFound);
  if (status != kSearchNoMoreFiles) {
    messageBox("Failed to read disk.");
    return {};
  }

  status = findFirst(pattern, attribute, search);
  std::string chosen;
  bool cancelled = false;
  const bool paged = matchCount > pageSize;
  const std::string title = pointerState.mousePresent ? "RightClick=Cancel" : "Esc=Cancel";
  int slot = 1;
  while (status == kSearchFound && slot <= pageSize && chosen.empty() && !cancelled) {
    entries[static_cast<std::size_t>(slot)] = search.name;
    status = findNext(search);
    if (slot == pageSize || status == kSearchNoMoreFiles) {
      std::string items;
      std::string shownItems;
      for (int i = 1; i <= slot; ++i) {
        const std::string& name = entries[static_cast<std::size_t>(i)];
        const std::string base = name.substr(0, name.size() >= 4 ? name.size() - 4 : 0);
        items += padded(base);
        shownItems += padded(screenText(base));
      }
      const int itemCount = paged ? slot + 1 : slot;
      if (paged) shownItems += padded("[Next]");
      const std::uint8_t result = menuPanel(2, itemCount, shownItems, true, false, title);
      if (result == kMenuBack) {
        cancelled = true;
      } else if (paged && result == slot + 1) {
        slot = 0;
        if (status == kSearchNoMoreFiles) status = findFirst(pattern, attribute, search);
      } else {
        chosen = items.substr(kItemWidth * (result - 1), kItemWidth);
      }
    }
    ++slot;
  }

  if (!chosen.empty()) {
    chosen.erase(chosen.find_last_not_of(' ') + 1);
    // Characters 2 to 5 of the pattern: ".POT" for "*.POT".
    return chosen + (pattern.size() > 1 ? pattern.substr(1, 4) : std::string());
  }
  if (!cancelled) reportSearchFailure(status, pattern);
  return {};
}

}  // namespace clayvane
