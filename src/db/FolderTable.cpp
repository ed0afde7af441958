/*
 * Deletes every Path row whose ID no Sample row's PathID names.
 */
#include "db/FolderTable.h"

void TFolderTable::DeleteUnused() {
    FConnection.Execute("DELETE FROM Path WHERE ID NOT IN (SELECT PathID FROM Sample)");
}
