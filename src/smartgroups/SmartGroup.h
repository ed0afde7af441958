#pragma once

#include "smartgroups/SmartGroupRule.h"

#include <QString>
#include <memory>
#include <vector>

// How a group combines its rules; stored by ordinal.
enum TComparisonType { ctAnd, ctOr };

// A named set of rules that selects samples. The group owns its rules.
class TSmartGroup {
public:
    TSmartGroup() = default;
    // A group of one rule: how the navigator builds the filter of a node.
    TSmartGroup(TRuleItem AItem, TRuleComparison AComparison, const QString& AValue);

    TComparisonType ComparisonType() const { return FComparisonType; }
    void SetComparisonType(TComparisonType AValue) { FComparisonType = AValue; }
    int ID() const { return FID; }
    void SetID(int AValue) { FID = AValue; }
    const QString& Name() const { return FName; }
    void SetName(const QString& AValue) { FName = AValue; }

    void AddRule(TRuleItem AItem, TRuleComparison AComparison, const QString& AValue1,
                 const QString& AValue2);
    void ClearRules() { FRules.clear(); }
    int RuleCount() const { return int(FRules.size()); }
    // Still owned by the group.
    TSmartGroupRule* GetRule(int AIndex) const;

    // The rules' conditions joined by AND or OR, without the word WHERE; empty
    // without rules.
    QString AsWhereClause() const;
    // Whether a rule reads what the background analysis stores.
    bool ReadsContentAnalysis() const;

private:
    TComparisonType FComparisonType = ctAnd;
    int FID = 0;
    QString FName;
    std::vector<std::unique_ptr<TSmartGroupRule>> FRules;
};
