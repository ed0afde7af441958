/*
 * Stores a smart group as one SmartGroup row plus one SmartGroupRule row per rule, linked by the
 * group's new row ID. Deletion removes both by that ID.
 */
#include "db/SmartGroupTable.h"

#include "db/RowStatements.h"
#include "smartgroups/SmartGroup.h"

SmartGroupId TSmartGroupTable::Add(TSmartGroup& ASmartGroup) {
    TLibraryStatement group = FConnection.PrepareEx(
        QStringLiteral("INSERT INTO SmartGroup (\n  ID,\n  Name,\n  ComparisonType)\nVALUES\n  (NULL,?,?);"));
    group.BindByIndex(1, ASmartGroup.Name());
    group.BindByIndex(2, int(ASmartGroup.ComparisonType()));
    group.StepAndReset();
    // The row ID is read straight after the group's insert, before any rule insert changes it. It
    // is then written back into the group object and into every rule row.
    const SmartGroupId id(FConnection.LastInsertRowID());
    ASmartGroup.SetID(int(id.Value()));

    TLibraryStatement rule = FConnection.PrepareEx(
        QStringLiteral("INSERT INTO SmartGroupRule (\n  SmartGroupID,\n  SeqNo,\n  Item,\n  Comparison,\n"
                       "  Value1,\n  Value2)\nVALUES\n  (?,?,?,?,?,?);"));
    // One prepared statement serves all rules, rebound and reset for each. SeqNo counts from 1 in
    // the group's rule order, so rules 0, 1, 2 get 1, 2, 3. A group without rules stores only its
    // SmartGroup row.
    for (int index = 0; index < ASmartGroup.RuleCount(); ++index) {
        const TSmartGroupRule* source = ASmartGroup.GetRule(index);
        rule.BindByIndex(1, id);
        rule.BindByIndex(2, index + 1);
        rule.BindByIndex(3, int(source->Item()));
        rule.BindByIndex(4, int(source->Comparison()));
        rule.BindByIndex(5, source->Value1());
        rule.BindByIndex(6, source->Value2());
        rule.StepAndReset();
    }
    return id;
}

// The same ID fills %d in both statements, removing the group and its rules.
void TSmartGroupTable::Delete(SmartGroupId AId) {
    RowStatements::ExecuteForId(
        FConnection,
        {"DELETE FROM SmartGroup WHERE ID = %d", "DELETE FROM SmartGroupRule WHERE SmartGroupID = %d"},
        AId.Value());
}
