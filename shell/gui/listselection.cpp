/*
 * Makes a list's current row follow its selection. On each selection change, the last newly
 * selected index becomes current with NoUpdate, so the selection stays as it is and the
 * current-row signals still fire.
 */
#include "listselection.h"

#include <QItemSelectionModel>
#include <QListWidget>

namespace bramoli {

void CurrentFollowsSelection(QListWidget* list) {
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list,
                     [list](const QItemSelection& selected) {
                         const QModelIndexList indexes = selected.indexes();
                         // A change that only deselects has no newly selected indexes and leaves
                         // the current row alone.
                         if (indexes.isEmpty())
                             return;
                         // A click or a key made the item current before selecting it.
                         const int row = indexes.last().row();
                         if (row != list->currentRow())
                             list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
                     });
}

} // namespace bramoli
