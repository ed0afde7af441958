/*
 * Keeps a group's rules in the order they were added and builds one SQL condition by joining each
 * rule's own clause with the group's AND or OR.
 */
#include "smartgroups/SmartGroup.h"

#include "core/CclCheck.h"

TSmartGroup::TSmartGroup(TRuleItem AItem, TRuleComparison AComparison, const QString& AValue) {
    AddRule(AItem, AComparison, AValue, QString());
}

void TSmartGroup::AddRule(TRuleItem AItem, TRuleComparison AComparison, const QString& AValue1,
                          const QString& AValue2) {
    FRules.push_back(std::make_unique<TSmartGroupRule>(AItem, AComparison, AValue1, AValue2));
}

TSmartGroupRule* TSmartGroup::GetRule(int AIndex) const {
    TChCheck::IsBetweenOrEqualTo(AIndex, 0, RuleCount() - 1, QStringLiteral("AIndex"), {}, {},
                                 QStringLiteral("TSmartGroup.GetRule"));
    return FRules[size_t(AIndex)].get();
}

QString TSmartGroup::AsWhereClause() const {
    const QString joiner = FComparisonType == ctOr ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
    QString clause;
    for (const auto& rule : FRules) {
        // Each rule is a distinct pointer, so only the first rule gets no joiner: three rules
        // under ctOr give "A OR B OR C".
        if (rule != FRules.front())
            clause += joiner;
        clause += rule->AsWhereClause();
    }
    return clause;
}

bool TSmartGroup::ReadsContentAnalysis() const {
    // True as soon as any one rule's item is an analysis item, from riKey on.
    for (const auto& rule : FRules)
        if (::ReadsContentAnalysis(rule->Item()))
            return true;
    return false;
}
