// Lists whose handlers hang on the current item, also when an accessibility client selects an item
// (which selects it without making it current, as a click or the arrow keys would).
#pragma once

class QListWidget;

namespace bramoli {

/// The item the list's selection last took in becomes the current one (without changing the
/// selection), so currentRowChanged and currentItemChanged follow every way of choosing an item.
void CurrentFollowsSelection(QListWidget* list);

} // namespace bramoli
